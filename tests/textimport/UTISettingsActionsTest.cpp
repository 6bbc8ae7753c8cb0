/*
 * Runs the undoable actions on saved import settings and checks what they leave in the settings
 * database, in the editor host and on the undo stack. The action tests put entries in the
 * database, select names in a fake host and hand actions to an undoer, which carries them out. The
 * database is reached through a global accessor, so it is deleted after each test. The last test
 * uses no action and checks the menu built from the same database.
 */
#include "textimport/UTISettingsActions.h"

#include "foundation/AlertSeam.h"
#include "foundation/BActionUndoer.h"
#include "tests/quotes/FakeEditorHost.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

class UTISettingsActionsTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        SetAlertSeam(&mAlerts);
    }
    void TearDown() override
    {
        // The actions hold a pointer to mHost and work on the database, so they go before the
        // database is deleted.
        mUndoer.DeleteActionsFrom(0);
        CUTISpecsDB::DeleteDB();
        SetAlertSeam(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    static void MakeEntry(const char* name, int16_t delimiter = 0)
    {
        CUTISpecsDBRec entry;
        entry.name = BCFString(name);
        entry.settings.delimiter = delimiter;
        CUTISpecsDB::GetDB().AddSettings(entry, false);
    }
    static std::vector<std::string> Names()
    {
        BVector<BCFStringMut> names;
        UTISettingsEditorKind::GetFileNames(names);
        std::vector<std::string> out;
        for (const BCFStringMut& name : names.items)
            out.push_back(name.ToUTF8());
        return out;
    }
    static int16_t DelimiterOf(const char* name) { return CUTISpecsDB::GetDB().GetSettings(BCFString(name)).delimiter; }
    void Select(std::initializer_list<const char*> names)
    {
        // Starts from a fresh vector, so a call replaces the earlier selection and an empty list
        // clears it.
        mHost.selectedFiles = BVector<BCFStringMut>(1);
        for (const char* name : names)
            mHost.selectedFiles.items.emplace_back(name);
    }
    std::string Selected() { return mHost.selectedFiles.items.empty() ? "" : mHost.selectedFiles[0].ToUTF8(); }
    // The undoer carries the action out as it takes it, so results can be checked straight after
    // the call. An action that changes nothing leaves no entry on the stack.
    void Add(BAction* action) { mUndoer.AddAction(action, false, false); }
    int32_t StackSize() { return mUndoer.GetActions().GetCount(); }

    RecordingAlertSeam mAlerts;
    FakeEditorHost<UTISettingsEditorKind> mHost;
    BActionUndoer mUndoer;
};

TEST_F(UTISettingsActionsTest, NewDuplicateRenameAndDeleteFollowTheSharedRules)
{
    Add(new CAddNewUTISettingsFileAction(&mHost));
    EXPECT_TRUE(mHost.editing);
    mHost.editing = false;
    Add(new CAddNewUTISettingsFileAction(&mHost));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Untitled", "Untitled 1"}));

    // Delimiter 1 marks this entry: the later checks follow the value through the copy and the
    // replacement, while the first new entry has 0.
    MakeEntry("Comma", 1);
    Select({"Comma"});
    Add(new CDuplicateUTISettingsFileAction(&mHost));
    EXPECT_EQ(Selected(), "Comma Copy");
    EXPECT_EQ(DelimiterOf("Comma Copy"), 1);

    // Renaming onto another entry asks; OK replaces it, Undo brings both back.
    Add(new CRenameUTISettingsFileAction(&mHost, "Comma Copy", "untitled", false));
    ASSERT_EQ(mHost.questions.size(), 1u);
    EXPECT_EQ(mHost.questions[0].ToUTF8(), "The file untitled already exists.  Replace it?");
    // With false as the last argument the rename only put its question and left both names in the
    // host; the same rename is now repeated with true, the answer OK.
    Add(new CRenameUTISettingsFileAction(&mHost, mHost.renameFrom, mHost.renameTo, true));
    // Four names become three. The match ignores case, so untitled replaces Untitled, and its
    // delimiter 1 shows that the content came from Comma Copy.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Comma", "untitled", "Untitled 1"}));
    EXPECT_EQ(DelimiterOf("untitled"), 1);
    mUndoer.Undo(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Comma", "Comma Copy", "Untitled", "Untitled 1"}));
    EXPECT_EQ(DelimiterOf("Untitled"), 0);

    // Three removed entries come back with their settings and selected.
    Select({"Comma", "Comma Copy", "Untitled"});
    Add(new CRemoveSelectedUTISettingsFilesAction(&mHost));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Untitled 1"}));
    // Cleared so that the three selected names counted below can only come from Undo.
    mHost.selectedFiles = BVector<BCFStringMut>(1);
    mUndoer.Undo(false);
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(DelimiterOf("Comma Copy"), 1);
    EXPECT_EQ(mHost.selectedFiles.GetCount(), 3);
    EXPECT_TRUE(mHost.errors.empty());
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
}

TEST_F(UTISettingsActionsTest, SetDefaultOnTheDefaultClearsItAndUndoRestoresIt)
{
    MakeEntry("Daily");
    MakeEntry("Weekly");
    CUTISpecsDB::GetDB().SetDefaultName(BCFString("Daily"));
    // Lower case on purpose: the name is matched without regard to case, and Undo brings back the
    // stored spelling Daily as default and as selection.
    Select({"daily"});
    Add(new CSetDefaultUTISettingsFileAction(&mHost));
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().ToUTF8(), "");
    EXPECT_EQ(mUndoer.GetUndoMenuText().ToUTF8(), "Undo Make Default");
    mUndoer.Undo(false);
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().ToUTF8(), "Daily");
    EXPECT_EQ(Selected(), "Daily");

    Select({"Weekly"});
    Add(new CSetDefaultUTISettingsFileAction(&mHost));
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().ToUTF8(), "Weekly");
    // Without exactly one selected entry nothing happens and nothing is said.
    Select({"Daily", "Weekly"});
    const int32_t before = StackSize();
    Add(new CSetDefaultUTISettingsFileAction(&mHost));
    EXPECT_EQ(StackSize(), before);
    EXPECT_TRUE(mHost.errors.empty());
}

TEST_F(UTISettingsActionsTest, AnEditIsOneStepAndAnUnchangedEditNone)
{
    MakeEntry("Daily");
    CUTISettingsRec changed = CUTISpecsDB::GetDB().GetSettings(BCFString("Daily"));
    changed.filterWeekends = true;
    Add(new CEditUTISettingsAction(&mHost, "Daily", changed));
    EXPECT_EQ(StackSize(), 1);
    EXPECT_EQ(mUndoer.GetUndoMenuText().ToUTF8(), "Undo Edit UTI Settings");
    Add(new CEditUTISettingsAction(&mHost, "Daily", changed));
    EXPECT_EQ(StackSize(), 1);
    EXPECT_TRUE(mHost.errors.empty());

    // Moves the selection away, so that finding Daily selected again proves that Undo set it; the
    // empty selection before Redo does the same.
    Select({"Other"});
    mUndoer.Undo(false);
    EXPECT_FALSE(CUTISpecsDB::GetDB().GetSettings(BCFString("Daily")).filterWeekends);
    EXPECT_EQ(Selected(), "Daily");
    Select({});
    mUndoer.Redo(false, false);
    EXPECT_TRUE(CUTISpecsDB::GetDB().GetSettings(BCFString("Daily")).filterWeekends);
    EXPECT_EQ(Selected(), "Daily");
}

TEST_F(UTISettingsActionsTest, FilesMenuOffersCustomNamesAndTheWindow)
{
    struct Item
    {
        std::string text;
        OSType command;
    };
    // Flattens a menu to text: a separator becomes a dash, and an item with a nonzero command gets
    // a [cmd] suffix.
    const auto items = [](const MenuModel& menu) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < menu.GetCount(); ++i)
        {
            const MenuItem* item = menu.GetItem(i);
            out.push_back(item->separator ? "-" : item->text.ToUTF8() + (item->command ? " [cmd]" : ""));
        }
        return out;
    };
    // With nothing saved the menu still offers Custom, although both arguments are false; once
    // names exist the same call leaves it out.
    EXPECT_EQ(items(BuildUTISettingsFilesMenu(false, false)), (std::vector<std::string>{"Custom"}));
    MakeEntry("Daily");
    MakeEntry("A&B");
    EXPECT_EQ(items(BuildUTISettingsFilesMenu(false, false)), (std::vector<std::string>{"A&B", "Daily"}));
    const MenuModel full = BuildUTISettingsFilesMenu(true, true);
    EXPECT_EQ(items(full), (std::vector<std::string>{"Custom", "-", "A&B", "Daily", "-",
                                                     "Show UTI Settings Window [cmd]"}));
    // Items count from 0 here, so 2 is A&B. Shown literally, its ampersand isn't taken as the mark
    // of a shortcut letter.
    EXPECT_TRUE(full.GetItem(2)->showLiterally);
    EXPECT_EQ(full.GetItem(5)->command, FourCharCode("UTIS"));
}

} // namespace
} // namespace vexil::test
