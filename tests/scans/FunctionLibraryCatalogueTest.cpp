/*
 * Checks the catalogue of formula functions against fixed numbers and texts: row order, category
 * filter, notes, syntax lines and descriptions. The catalogue lives in the program's context, so
 * SetUp builds it after the environment is up, and the last test empties it by recreating that
 * context. Rows are reached by position where order matters and through Row by name elsewhere.
 * Adding or removing a function changes several expectations together: the total of 134, the run
 * sizes, the filter counts and the note tallies.
 */
#include "scans/FunctionLibraryCatalogue.h"

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class FunctionLibraryCatalogueTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // Has to follow the base SetUp, which provides the context that holds the catalogue.
        BuildFunctionLibraryCatalogue();
    }

    // Searches from the first row for an exact name. A missing name records a failure and yields
    // an empty row, so the caller's checks go on and fail without a crash. The reference points
    // into the catalogue and must not be kept across a rebuild.
    const CFunctionLibraryRec& Row(const char* name)
    {
        const BVector<CFunctionLibraryRec>& rows = GetFunctionLibraryCatalogue();
        for (int32_t i = 0; i < rows.GetCount(); ++i)
            if (rows[i].Name.ToUTF8() == name)
                return rows[i];
        ADD_FAILURE() << "no row " << name;
        // Static, so the reference returned for a missing name stays valid after the call.
        static const CFunctionLibraryRec kNone;
        return kNone;
    }
};

TEST_F(FunctionLibraryCatalogueTest, RowsStandInCatalogueOrderByCategory)
{
    const BVector<CFunctionLibraryRec>& rows = GetFunctionLibraryCatalogue();
    // ASSERT, because the checks below index up to row 133 and would run past the end of a shorter
    // catalogue.
    ASSERT_EQ(rows.GetCount(), 134);
    // Category runs in the order 7, 4, 5, 9, 8, 6, 10, 3 with their sizes.
    const std::vector<std::pair<int32_t, int32_t>> runs = {{7, 12}, {4, 4},  {5, 4},   {9, 6},
                                                           {8, 24}, {6, 22}, {10, 19}, {3, 43}};
    // Carries on from one run to the next: category 7 fills rows 0 to 11, category 4 starts at 12,
    // 5 at 16, 9 at 20, 8 at 26, 6 at 50, 10 at 72 and 3 at 91. The sizes add up to 134, so the
    // last run ends on the last row.
    int32_t at = 0;
    for (const auto& [category, count] : runs)
        for (int32_t i = 0; i < count; ++i, ++at)
            EXPECT_EQ(rows[at].Category, category) << "row " << at;
    // Boundaries and the three exceptions to alphabetical order.
    const std::vector<std::pair<int32_t, const char*>> named = {
        {0, "*"},           {11, "OR"},          {12, "DayOfMonth"}, {16, "CustInd"},  {20, "Open"},
        {25, "OpenInterest"}, {26, "BigCandle"}, {49, "Window"},     {50, "AbsoluteValue"}, {71, "Summation"},
        {72, "BarsSince"},  {87, "TroughValue"}, {88, "Alert"},      {89, "ValueWhen"}, {90, "Previous"},
        {91, "AccumulationDistribution"}, {119, "PutVolumeIndicator"}, {133, "ZigZag"}};
    for (const auto& [index, name] : named)
        EXPECT_EQ(rows[index].Name.ToUTF8(), name);
}

TEST_F(FunctionLibraryCatalogueTest, CategoryFilterCounts)
{
    // Category 1 stands for the whole catalogue and 2 yields no rows. The other eight counts
    // repeat the run sizes of the order test and add up to 134.
    const std::map<int32_t, int32_t> expected = {{1, 134}, {2, 0},  {3, 43}, {4, 4},  {5, 4},
                                                 {6, 22},  {7, 12}, {8, 24}, {9, 6},  {10, 19}};
    for (const auto& [category, count] : expected)
        EXPECT_EQ(GetFunctionLibraryRows(category).GetCount(), count) << "category " << category;
}

TEST_F(FunctionLibraryCatalogueTest, NotesAndShortNames)
{
    const BVector<CFunctionLibraryRec>& rows = GetFunctionLibraryCatalogue();
    std::map<int32_t, int32_t> byNoteCount;
    int32_t ownShortNames = 0;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
        const CFunctionLibraryRec& row = rows[i];
        // A count not met before starts at zero in the map, so the tallies need no setting up. The
        // four expected below, 110 + 10 + 11 + 3, account for the 134 rows.
        ++byNoteCount[row.NoteCount];
        // The note count, not emptiness, says which notes are in use; unused ones are "".
        for (int32_t n = row.NoteCount + 1; n <= 3; ++n)
            EXPECT_FALSE(row.GetNote(n).IsNotEmpty()) << row.Name.ToUTF8();
        for (int32_t n = 1; n <= row.NoteCount; ++n)
            EXPECT_TRUE(row.GetNote(n).IsNotEmpty()) << row.Name.ToUTF8();
        EXPECT_TRUE(row.ShortName.IsNotEmpty());
        // Adds 1 when the short name differs. A function without a short form repeats its full
        // name there, never an empty string, so 68 own short names leave 66 rows that repeat
        // theirs.
        ownShortNames += row.ShortName.ToUTF8() != row.Name.ToUTF8();
    }
    EXPECT_EQ(byNoteCount[0], 110);
    EXPECT_EQ(byNoteCount[1], 10);
    EXPECT_EQ(byNoteCount[2], 11);
    EXPECT_EQ(byNoteCount[3], 3);
    EXPECT_EQ(ownShortNames, 68);
    EXPECT_EQ(Row("Spread").Note3.ToUTF8(), "NormType:  N,  A,  R  (None, Arithmetic, Ratio)");
    EXPECT_EQ(Row("MovingAverage").Note1.ToUTF8(), "TypeCodes:  S,  E,  W  (Simple, Exponential, Weighted)");
    EXPECT_EQ(Row("ZigZag").Note2.ToUTF8(), "ExamineTypes:  HL,  C");
}

TEST_F(FunctionLibraryCatalogueTest, SyntaxLines)
{
    struct Case
    {
        const char* row;
        const char* full;
        const char* brief;
    };
    // The short line swaps the name and keeps the arguments as they are. Operators and quote
    // fields such as "<>" and Close have no parentheses, while a function without arguments, such
    // as Doji, still shows an empty pair.
    const Case cases[] = {
        {"MovingAverage", "MovingAverage(Period, TypeCode, Array)", "MA(Period, TypeCode, Array)"},
        {"<>", "<>", "<>"},
        {"Close", "Close", "C"},
        {"Doji", "Doji()", "Doji()"},
        {"PutVolumeIndicator", "PutVolumeIndicator(Period)", "BPVI(Period)"},
        {"ExternalReference", "ExternalReference(\"TICKER\", SecurityType, FieldType, NormType, \"NormDate\")",
         "XREF(\"TICKER\", SecurityType, FieldType, NormType, \"NormDate\")"},
        {"CustInd", "CustInd(\"Custom Indicator Name\", Param1, Param2, Param3, Param4, Param5)",
         "FN(\"Custom Indicator Name\", Param1, Param2, Param3, Param4, Param5)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Row(c.row).GetSyntaxLine(false).ToUTF8(), c.full);
        EXPECT_EQ(Row(c.row).GetSyntaxLine(true).ToUTF8(), c.brief);
    }
}

TEST_F(FunctionLibraryCatalogueTest, LongSyntaxLinesOpenTheirDescriptionWithAnEmptyLine)
{
    // With no translations every description is its key; 22 keys start with CR,
    // exactly those whose full syntax line passes 42 characters.
    const BVector<CFunctionLibraryRec>& rows = GetFunctionLibraryCatalogue();
    int32_t leading = 0;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
        const std::string text = rows[i].Description.ToUTF8();
        const bool startsWithCR = !text.empty() && text[0] == '\r';
        leading += startsWithCR;
        // Tested in both directions: a long line without the CR fails, and so does a short line
        // with one. "MovingAverage(Period, TypeCode, Array)" has 38 characters and gets none; the
        // ExternalReference line is well past 42 and does. The full form decides, even where the
        // short one would fit.
        EXPECT_EQ(startsWithCR, rows[i].GetSyntaxLine(false).GetLength() > 42) << rows[i].Name.ToUTF8();
    }
    EXPECT_EQ(leading, 22);
}

TEST_F(FunctionLibraryCatalogueTest, TellingRowsAreByteExact)
{
    // Line breaks are bare CRs, and the double spaces and column padding count too, so an edit
    // that merely tidies the spacing of a description breaks this test.
    const std::map<std::string, std::string> expected = {
        {"Open", "Returns the values from the Open field of the quote file."},
        {"Doji", "Returns TRUE (1) when a Doji formation is detected, otherwise FALSE (0)."},
        {"RateOfChange", "Calculates the built-in Vexil indicator Rate Of Change.\r\r\rArray:  Defaults to Closes if omitted."},
        {"<", "Less Than is used to compare two values.  Returns TRUE (1) if LeftHandSide is less than RightHandSide, "
              "otherwise returns FALSE (0).\r\rLeftHandSide < RightHandSide\r\rClose < Open\r\rMA(21) < Close"},
        {"ArcTangent", "Returns the ArcTangent where Array1 is the y-coordinate and Array2 is the x-coordinate.\r\r"
                       "The values returned are in degrees from 0 to 359.  0 is the right x-axis, 90 is the upper "
                       "y-axis, 180 is the left x-axis, 270 is the lower y-axis."},
        {"Reference", "Returns a previous (or subsequent) value in Array.  A negative Period looks back in time, a "
                      "positive Period looks ahead.\r\rREF( Close, -1 ) returns yesterday's Close.  This has the "
                      "effect of shifting Array 1 period forward in time.\r\rPeriod:  Can be a computed array of "
                      "values."},
        {"DayOfWeek", "Returns the numerical day of week from the quote file.\r\r1 = Monday,  7 = Sunday.\r\rWhen "
                      "plotted in a chart, the value for\rThursday, March 9, 2006 is 4."},
        {"Position", "\rReturns the trade position held by the specified saved Trading System.\r\r  1 = Long\r-1 = "
                     "Short\r  0 = Flat\r\rUp to 5 optional parameter values can be passed to the Trading System."},
        {"TradeTaken", "\rReturns the trade taken by the specified saved Trading System.\r\r  1 = Enter Long          "
                       "2 = Exit Long\r-1 = Enter Short        -2 = Exit Short\r  0 = No Trade Taken\r\rUp to 5 "
                       "optional parameter values can be passed to the Trading System."},
        {"Previous", "Returns the previous value of the current line of computation.\r\rPREV() + 1 returns a value "
                     "of 1 on the first date, 2 on the second date, 3 on the third, etc.\r\rPlease note:  The PREV() "
                     "function can require substantial computational resources.  Depending upon the complexity of "
                     "the overall formula and the size of the underlying quotes data file, calculation times will "
                     "grow exponentially."},
        {"ExternalReference", "\rReturns the values from another quote file.  This function is identical to "
                              "Vexil's built-in Price Overlay indicator."},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(Row(name.c_str()).Description.ToUTF8(), text) << name;
}

TEST_F(FunctionLibraryCatalogueTest, EnsureBuildsOnlyAnEmptyCatalogue)
{
    // Called on a catalogue that SetUp has already filled: a second build would show as 268 rows.
    EnsureFunctionLibraryCatalogue();
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
    // Gives a fresh context with an empty catalogue, the one state in which Ensure has to build.
    Environment().RecreateContext();
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 0);
    EnsureFunctionLibraryCatalogue();
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
}

} // namespace
} // namespace vexil::test
