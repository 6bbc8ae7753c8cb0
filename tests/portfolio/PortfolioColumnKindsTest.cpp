// The kind catalogue: properties by kind and parameter, header texts, the
// preferences a new column starts from, and the cell texts.
#include "portfolio/CPortfolioCellDataRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/PortfolioColumnPrefs.h"

#include "foundation/BUPrefs.h"
#include "tests/foundation/TestEnvironment.h"

#include "tests/portfolio/PortfolioTestColumn.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


BCFString U(const char* text)
{
    return BCFString::FromUTF8(text);
}

// Plain strings can be compared with literals and are printed readably when a check fails.
std::vector<std::string> Utf8(const std::vector<BCFString>& texts)
{
    std::vector<std::string> out;
    for (const BCFString& text : texts)
        out.push_back(text.ToUTF8());
    return out;
}


TEST(PortfolioKinds, PropertiesTable)
{
    struct Case
    {
        CPortfolioColRec column;
        int32_t format, sort, sum;
    };
    // The first two cases differ only in the third parameter, yet expect formats 40 and 31: the
    // format depends on the parameters as well as on the kind. The kind 200 cases show the same
    // for the field code.
    const Case cases[] = {
        {Column(110, {32, 1, 2}), 40, 3, 2},          // percent change of volume
        {Column(110, {32, 1, 1}), 31, 3, 2},
        {Column(200, {4}), 20, 3, 0},                 // separator field
        {Column(200, {26}), 20, 3, 0},
        {Column(200, {17}), 31, 3, 3},
        {Column(111, {9}), 60, 2, 0x81},
        {Column(112, {4}), 40, 3, 2},
        {Column(12, {4}), 1, 2, 0x83},
        {Column(301, {0, 1}), 2012, 2, 0},
        {Column(0, {}), 20, 3, 0},
    };
    for (const Case& c : cases) {
        // The message gives the kind and first parameter only, so both kind 110 cases print as
        // "110 32"; the expected format tells them apart.
        EXPECT_EQ(PortfolioColumnFormat(c.column), c.format) << c.column.kind << " " << c.column.ints[0];
        EXPECT_EQ(PortfolioColumnSortType(c.column), c.sort) << c.column.kind;
        EXPECT_EQ(PortfolioColumnSummaryFlags(c.column), c.sum) << c.column.kind;
    }
    // A kind outside the catalogue falls into class 1. Kinds 210 and 211 are neighbours on either
    // side of the step from class 1 to class 2.
    EXPECT_EQ(PortfolioKindWorkClass(9999), 1);
    EXPECT_EQ(PortfolioKindWorkClass(210), 1);
    EXPECT_EQ(PortfolioKindWorkClass(211), 2);
    EXPECT_EQ(PortfolioKindWorkClass(500), 3);
    // Menu items and kinds are mapped in both directions, and 0 is the answer when there is no
    // counterpart, as for item 25 and kind 9999.
    EXPECT_EQ(PortfolioKindFromMenuItem(15), 200);
    EXPECT_EQ(PortfolioKindFromMenuItem(25), 0);
    EXPECT_EQ(PortfolioMenuItemFromKind(302), 24);
    EXPECT_EQ(PortfolioMenuItemFromKind(9999), 0);
    EXPECT_EQ(PointChoiceToDateCode(6), 15);
    EXPECT_EQ(PeriodChoiceToDateCode(10), 103);
    EXPECT_EQ(PeriodChoiceToDateCode(7), 0);
    EXPECT_EQ(PortfolioColumnBit(63), uint64_t(1) << 63);
    // Slot 63 is the last that a 64-bit mask can hold. Slot 64 must give an empty mask by an
    // explicit check, since shifting a 64-bit value by 64 is undefined.
    EXPECT_EQ(PortfolioColumnBit(64), 0u);
}

TEST(PortfolioKinds, HeaderTexts)
{
    const CPortfolioTradeDataLabels labels = CPortfolioHeaderRec().labels;
    CPortfolioColRec pnl = Column(220, {1, 2, 2}, {1});
    // The list holds alternative headings for one column, not one for each of several columns, and
    // their order is part of what is checked.
    EXPECT_EQ(Utf8(GetPortfolioHeaderTexts(pnl, labels)),
              (std::vector<std::string>{"P&L Per Share", "P&L Per Share (One Week)", "P&L Per Share (One Week/Net)",
                                        "P&L"}));
    // The second parameter supplies the 26 in the text and the third the kind of average: with 2
    // there is an "Exponential" form, besides the short one.
    EXPECT_EQ(Utf8(GetPortfolioHeaderTexts(Column(112, {1, 26, 2}), labels)),
              (std::vector<std::string>{"MA 26", "Exponential MA 26"}));
    EXPECT_EQ(Utf8(GetPortfolioHeaderTexts(Column(100, {16, 1}), labels)),
              (std::vector<std::string>{"Close", "Close (Latest)"}));
    // An unknown kind gives no headings at all, so callers cannot count on a first element.
    EXPECT_TRUE(GetPortfolioHeaderTexts(Column(9999, {}), labels).empty());
    CPortfolioTradeDataLabels custom = labels;
    // Label 9 belongs to field code 25, while the menu test below ties label 0 to item 17. The
    // distance is 16 in one case and 17 in the other, so a code cannot be had from a label index
    // by adding a constant.
    custom[9] = U("Broker");
    EXPECT_EQ(Utf8(GetPortfolioHeaderTexts(Column(200, {25}), custom)), (std::vector<std::string>{"Broker"}));
}

TEST(PortfolioKinds, TradeDataMenuKeepsItemNumbersAsCodes)
{
    CPortfolioTradeDataLabels labels = CPortfolioHeaderRec().labels;
    // An ampersand normally marks a keyboard shortcut in menu text. A label typed by the user must
    // show it as it is, hence the showLiterally check.
    labels[0] = U("A&B");
    const MenuModel menu = MakeTradeDataFieldMenu(labels);
    // GetItem counts from 0 and item numbers from 1. The separator takes up number 23, so the
    // items after it keep numbers equal to their field codes.
    ASSERT_EQ(menu.GetCount(), 25);
    EXPECT_EQ(menu.GetItem(16)->text.ToUTF8(), "A&B");    // item 17
    EXPECT_TRUE(menu.GetItem(16)->showLiterally);
    EXPECT_TRUE(menu.GetItem(22)->separator);             // item 23
    EXPECT_EQ(MakePointChoiceMenu().GetCount(), 15);
    EXPECT_EQ(MakeRangeChoiceMenu().GetCount(), 9);
}

// Loading and saving go through the preference store, so these tests run inside the test
// environment, unlike the plain ones above.
class PortfolioColumnPrefsTest : public TestEnvironment
{
protected:
    const CPortfolioTradeDataLabels labels = CPortfolioHeaderRec().labels;
};

TEST_F(PortfolioColumnPrefsTest, EmptyPreferencesGiveTheDefaults)
{
    struct Case
    {
        int32_t kind;
        std::array<int32_t, 3> ints;
        std::array<uint8_t, 2> flags;
        const char* name;
    };
    const Case cases[] = {
        {100, {16, 1, 0}, {0, 0}, "Close"},
        {112, {1, 26, 1}, {0, 0}, "MA 26"},
        {113, {50, 0, 0}, {0, 0}, "Vol vs Avg (50)"},
        {111, {1, 6, 0}, {0, 0}, "Range"},
        {220, {1, 13, 1}, {1, 0}, "P&L"},
        {221, {1, 13, 0}, {1, 1}, "Annualized ROI"},
        {12, {4, 0, 0}, {0, 0}, "Records"},
    };
    for (const Case& c : cases) {
        // The old name and the stray 9 are there to be overwritten. Starting from a clean column,
        // a load that left fields untouched could pass unnoticed.
        CPortfolioColRec column(c.kind, U("old"));
        column.ints[5] = 9;
        PortfolioColumnPrefs(column, true, labels);
        EXPECT_EQ((std::array<int32_t, 3>{column.ints[0], column.ints[1], column.ints[2]}), c.ints) << c.kind;
        EXPECT_EQ((std::array<uint8_t, 2>{column.flags[0], column.flags[1]}), c.flags) << c.kind;
        EXPECT_EQ(column.ints[5], 0);
        EXPECT_EQ(column.name.ToUTF8(), c.name) << c.kind;
    }
}

TEST_F(PortfolioColumnPrefsTest, EachKindRoundTripsAndFileDatesUsesItsOwnKey)
{
    for (int32_t kind : {1, 10, 11, 12, 100, 110, 111, 112, 113, 114, 120, 200, 210, 211, 212, 220, 221, 300,
                         301, 302}) {
        CPortfolioColRec column(kind, U("Title"));
        // The flag is the direction: true fills the column from the preferences, false stores it.
        PortfolioColumnPrefs(column, true, labels);
        column.name = U("Mine");
        // The defaults are changed before saving. If they were stored as they are, the check below
        // would pass even when nothing had been written.
        for (size_t i = 0; i < 3; ++i)
            column.ints[i] += 7;
        column.flags[0] = uint8_t(!column.flags[0]);
        column.dates[0] = BDate(86400 * 3);
        column.strings[0] = U("file");
        // Copied before the call, which takes the column by a reference it can modify, so the
        // comparison is with what was meant to be stored.
        CPortfolioColRec saved = column;
        PortfolioColumnPrefs(column, false, labels);
        // A new column with none of the changed values, so whatever matches has come from the
        // preferences.
        CPortfolioColRec back(kind, BCFString());
        PortfolioColumnPrefs(back, true, labels);
        EXPECT_TRUE(back.IsSameComputation(saved, false)) << kind;
    }
    // Written directly under its literal key, because a round trip passes with any key that
    // loading and saving share. The kind 12 column must pick the 2 up as its first parameter.
    BUPrefs::SaveLong(U("PortfolioColSecNameDisplayType"), 2);
    CPortfolioColRec dates(12, BCFString());
    PortfolioColumnPrefs(dates, true, labels);
    EXPECT_EQ(dates.ints[0], 2);
}

TEST(PortfolioCellText, StatusOrderAndRedRules)
{
    CPortfolioHeaderRec formats;
    formats.priceFormat.negativeInRed = 1;
    const CPortfolioColRec percent = Column(113, {50});
    const CPortfolioColRec price = Column(100, {16, 1});
    CPortfolioCellDataRec cell;
    cell.computed = 1;
    // Negative on purpose, so that every copy of this cell would be red in the price column if
    // nothing overruled the value.
    cell.value = BPrice::FromDouble(-0.5);

    CPortfolioCellDataRec unknown = cell;
    unknown.status = kPortfolioUnknownTickerStatus;
    EXPECT_EQ(FormatPortfolioCell(unknown, price, formats).text.ToUTF8(), "???");
    unknown.status = 1;
    EXPECT_EQ(FormatPortfolioCell(unknown, price, formats).text.ToUTF8(), "!!!");
    // A default cell has not been computed, which shows as a dash and not as a blank; blank is
    // kept for cells computed as empty.
    CPortfolioCellDataRec pending;
    EXPECT_EQ(FormatPortfolioCell(pending, price, formats).text.ToUTF8(), "   -   ");
    CPortfolioCellDataRec empty = cell;
    empty.empty = 1;
    // The value is still -0.5, but an empty cell has no text and must not be flagged red either.
    const PortfolioCellText blank = FormatPortfolioCell(empty, price, formats);
    EXPECT_EQ(blank.text.ToUTF8(), "");
    EXPECT_FALSE(blank.red);

    EXPECT_TRUE(FormatPortfolioCell(cell, price, formats).red);
    // The same value in both columns: each follows the negativeInRed of its own format, and so far
    // only the price format has it set.
    EXPECT_FALSE(FormatPortfolioCell(cell, percent, formats).red);    // percent format's red is off
    formats.percentFormat.negativeInRed = 1;
    EXPECT_TRUE(FormatPortfolioCell(cell, percent, formats).red);

    CPortfolioCellDataRec signal;
    signal.computed = 1;
    // Signals are read from intValue, not from value. The column's second parameter differs
    // between the two checks: -2 reads "Exit Short" with 1, and -1 reads "Short" with 2.
    signal.intValue = -2;
    EXPECT_EQ(FormatPortfolioCell(signal, Column(301, {0, 1}), formats).text.ToUTF8(), "Exit Short");
    signal.intValue = -1;
    EXPECT_EQ(FormatPortfolioCell(signal, Column(301, {0, 2}), formats).text.ToUTF8(), "Short");
}

} // namespace
} // namespace vexil::test
