/*
 * Runs the mapping editor's add, paste, edit and remove actions against a mapping file "M" and
 * checks what the database then holds. Each test makes the file, passes actions to Add, and reads
 * the mappings back through S::Items. The host stands in for the editor window: its selection
 * feeds the remove action, and it records the questions and errors that actions raise. Undo is
 * checked by comparing the mappings before and after.
 */
#include "tests/quotes/EditorActionsFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using MappingActionsTest = EditorActionsTest<MappingEditorKind>;

TEST_F(MappingActionsTest, TwoNewMappingsAreXyzAndXyz1)
{
    MakeFile("M");
    Add(new CAddNewMapRecAction(&mHost, "M"));
    mHost.editing = false;
    Add(new CAddNewMapRecAction(&mHost, "M"));
    const BVector<CTickerMappingRec> mappings = S::Items("M");
    ASSERT_EQ(mappings.GetCount(), 2);
    EXPECT_EQ(mappings[0].GetText().ToUTF8(), "XYZ\tXYZ\tS");
    EXPECT_EQ(mappings[1].GetText().ToUTF8(), "XYZ 1\tXYZ\tS");
    // Takes back the second add alone: "XYZ 1" goes, "XYZ" stays and is selected again.
    mUndoer.Undo(false);
    ASSERT_EQ(S::Items("M").GetCount(), 1);
    EXPECT_EQ(S::Items("M")[0].GetSource().ToUTF8(), "XYZ");
    EXPECT_EQ(mHost.selectedItems[0].GetSource().ToUTF8(), "XYZ");
}

TEST_F(MappingActionsTest, PastedLines)
{
    // Fields may be split by tabs or commas, lines by a carriage return, and symbols come out in
    // upper case. In the third case reading stops at "lone", so the valid xyz line after it is not
    // added.
    struct Case
    {
        const char* text;
        std::vector<std::string> texts;
    } cases[] = {
        {"abc\tABC\tS", {"ABC\tABC\tS"}},
        {"ibm,IBM,S\rspx,$SPX", {"IBM\tIBM\tS", "SPX\t$SPX\tI"}},   // a missing type is inferred
        {"abc\tABC\tS\rlone\rxyz\tXYZ\tS", {"ABC\tABC\tS"}},        // a one-field line ends the text
        {"\tABC\tS\rabc\tABC\tF", {"ABC\tABC\tF"}},                 // a mapping without symbol is skipped
    };
    for (const Case& c : cases) {
        // The cases share one database, so the file left by the case before must go first; the
        // first case finds none.
        if (CTickerMappingDB::GetTickerMappingDB().HasMappingFile("M"))
            CTickerMappingDB::GetTickerMappingDB().RemoveMappingFile("M");
        MakeFile("M");
        PutScrapText(c.text);
        Add(new CPasteMapAction(&mHost, "M"));
        std::vector<std::string> texts;
        for (const CTickerMappingRec& m : S::Items("M"))
            texts.push_back(m.GetText().ToUTF8());
        EXPECT_EQ(texts, c.texts) << c.text;
    }
}

TEST_F(MappingActionsTest, EditingASymbolOntoAnotherAsksAndUndoBringsBothBack)
{
    const CTickerMappingRec ibm("IBMX", "IBM", int16_t(1));
    const CTickerMappingRec spx("SPX", "$SPX", int16_t(3));
    MakeFile("M", {ibm, spx});
    const CTickerMappingRec renamed("IBMX", "$SPX", int16_t(3));
    // Renaming SPX to IBMX meets the existing IBMX. With false the action changes nothing itself:
    // it asks, and the host keeps the pair that the second action carries out with true. Two
    // mappings then become one.
    Add(new CEditMapRecAction(&mHost, "M", spx, renamed, false));
    ASSERT_EQ(mHost.questions.size(), 1u);
    EXPECT_EQ(mHost.questions[0].ToUTF8(), "A mapping entry for IBMX already exists.  Replace it?");
    Add(new CEditMapRecAction(&mHost, "M", mHost.replaceFrom, mHost.replaceTo, true));
    ASSERT_EQ(S::Items("M").GetCount(), 1);
    EXPECT_EQ(S::Items("M")[0].GetText().ToUTF8(), "IBMX\t$SPX\tI");
    mUndoer.Undo(false);
    ASSERT_EQ(S::Items("M").GetCount(), 2);
    EXPECT_EQ(S::Items("M")[0].GetText().ToUTF8(), "IBMX\tIBM\tS");
    EXPECT_EQ(S::Items("M")[1].GetText().ToUTF8(), "SPX\t$SPX\tI");
}

TEST_F(MappingActionsTest, FailuresAreSilentOrReportedUnderTheWindowsTitles)
{
    const CTickerMappingRec a("A", "A", int16_t(1));
    MakeFile("M", {a});

    // Removing a mapping that is no longer there passes silently and is dropped.
    mHost.selectedItems = BVector<CTickerMappingRec>({CTickerMappingRec("GONE", "G", int16_t(1))}, 1);
    Add(new CRemoveSelectedMapRecsAction(&mHost, "M", false));
    EXPECT_EQ(StackSize(), 0);
    EXPECT_TRUE(mHost.errors.empty());
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);

    // A database that cannot save: the edit shows the error sheet under the edit title.
    const std::filesystem::path file = GetDataFolders().utils / "Mappings";
    std::filesystem::remove(file);
    // A directory now stands where the file has to be written, and its content keeps it from being
    // removed as an empty one, so the save fails.
    std::filesystem::create_directories(file / "blocker");
    // (A new target for the same symbol is an edit that replaces its own mapping.)
    Add(new CEditMapRecAction(&mHost, "M", a, CTickerMappingRec("A", "B", int16_t(1)), true));
    ASSERT_EQ(mHost.errors.size(), 1u);
    EXPECT_EQ(mHost.errors[0].context, 1001051);
    // The failed edit leaves nothing to undo, and the mapping still has its old target A, not B.
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(S::Items("M")[0].GetText().ToUTF8(), "A\tA\tS");
}

} // namespace
} // namespace vexil::test
