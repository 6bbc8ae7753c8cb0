// Parameter choices: names, menus and the mapping between menu items and codes.
#include "indicators/engine/IndicatorParamChoices.h"

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The menu as one line per item: "-" for a separator, else the text, with "#c" for a
// command other than 0; every item must show its text literally.
std::vector<std::string> Describe(const vexil::MenuModel& menu)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < menu.GetCount(); ++i)
    {
        // Item indexes start at 0 here, while the menu item numbers used by the mapping functions
        // start at 1.
        const vexil::MenuItem& item = *menu.GetItem(i);
        if (item.separator)
        {
            // A separator ends up as a bare "-", so neither its text nor its command takes part in
            // the comparison.
            lines.push_back("-");
            continue;
        }
        EXPECT_TRUE(item.showLiterally) << item.text.ToUTF8();
        lines.push_back(item.text.ToUTF8() + (item.command != 0 ? "#" + std::to_string(item.command) : ""));
    }
    return lines;
}

using ParamChoicesTest = vexil::test::TestEnvironment;

TEST_F(ParamChoicesTest, PriceFieldMenus)
{
    using Lines = std::vector<std::string>;
    // The first flag leaves out volumes and open interests; the second adds the separator and the
    // four change and range entries at the end. The base fields carry command 1, the derived ones
    // command 0.
    const Lines ohlc = {"Opens#1", "Highs#1", "Lows#1", "Closes#1", "-", "Median Price", "Typical HLC",
                        "Typical OHLC", "Weighted Close", "-", "Change", "% Change", "Range", "Adjusted Range"};
    EXPECT_EQ(Describe(BuildPriceFieldMenu(true, true)), ohlc);
    const Lines all = {"Opens#1", "Highs#1", "Lows#1", "Closes#1", "Volumes#1", "Open Interests#1", "-",
                       "Median Price", "Typical HLC", "Typical OHLC", "Weighted Close"};
    EXPECT_EQ(Describe(BuildPriceFieldMenu(false, false)), all);

    // Without the flag item and code agree, separators at 7 and 12 included; with it
    // every code's item holds that code's name and maps back to the code.
    const vexil::MenuModel menu = BuildPriceFieldMenu(true, true);
    for (int32_t code = 1; code <= 16; ++code)
    {
        EXPECT_EQ(PriceFieldToMenuItem(code, false), code);
        EXPECT_EQ(MenuItemToPriceField(code, false), code);
        // Volume and open interest (5 and 6) have no item in this shorter menu, and 7 and 12 are
        // separators without a name to compare.
        if (code == 5 || code == 6 || code == 7 || code == 12)
            continue;
        const int32_t item = PriceFieldToMenuItem(code, true);
        // The mapping yields an item number counted from 1, hence the step down by one for the
        // index.
        EXPECT_EQ(menu.GetItem(item - 1)->text.ToUTF8(), GetPriceFieldName(code, true).ToUTF8());
        EXPECT_EQ(MenuItemToPriceField(item, true), code);
    }
    // Indexes 6 and 11 are items 7 and 12, the two codes that stand for separators in the full
    // menu.
    EXPECT_TRUE(BuildPriceFieldMenu(false, true).GetItem(6)->separator);
    EXPECT_TRUE(BuildPriceFieldMenu(false, true).GetItem(11)->separator);
    // Dropping codes 5 and 6 moves the later entries up by two places: code 8 becomes item 6 and
    // code 13 becomes item 11.
    EXPECT_EQ(MenuItemToPriceField(6, true), 8);
    EXPECT_EQ(PriceFieldToMenuItem(13, true), 11);
}

TEST_F(ParamChoicesTest, NamesAndScaleGroups)
{
    struct Case
    {
        int32_t code;
        const char* singular;
        const char* plural;
        int32_t scaleGroup;
    };
    // Separator codes 7 and 12 and the out-of-range codes 0 and 17 have empty names but still fall
    // into group 100, like the prices. Volume and open interest have groups of their own, and the
    // change and range codes tested give 0.
    const Case cases[] = {
        {0, "", "", 100},          {1, "Open", "Opens", 100},  {5, "Volume", "Volumes", 110},
        {6, "Open Interest", "Open Interests", 120},           {7, "", "", 100},
        {8, "Median Price", "Median Price", 100},              {12, "", "", 100},
        {14, "% Change", "% Change", 0},                       {16, "Adjusted Range", "Adjusted Range", 0},
        {17, "", "", 100},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPriceFieldName(c.code, false).ToUTF8(), c.singular);
        EXPECT_EQ(GetPriceFieldName(c.code, true).ToUTF8(), c.plural);
        EXPECT_EQ(GetScaleGroupForPriceField(c.code), c.scaleGroup) << c.code;
    }
    EXPECT_EQ(GetMATypeName(3).ToUTF8(), "Weighted");
    // Type 9 has no name although MovingAverageByType accepts it; the menu of average types offers
    // just the first three.
    EXPECT_EQ(GetMATypeName(9).ToUTF8(), "");
    // Code 2 is the separator's position in the normalization menu, so it has no name.
    EXPECT_EQ(GetNormalizationName(2).ToUTF8(), "");
    EXPECT_EQ(GetHighLowModeName(2).ToUTF8(), "Highs & Lows");
    EXPECT_EQ(GetChangeUnitText(2).ToUTF8(), "Pts");
    EXPECT_EQ(GetChangeUnitText(0).ToUTF8(), "%");
}

TEST_F(ParamChoicesTest, SmallMenus)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Describe(BuildMATypeMenu()), (Lines{"Simple", "Exponential", "Weighted"}));
    // The separator occupies position 2, which keeps positions equal to the display type codes: 3
    // is the form with an average line, 4 the oscillator.
    EXPECT_EQ(Describe(BuildDisplayTypeMenu()),
              (Lines{"Indicator", "-", "Indicator with MA Line", "Oscillator (Indicator - MA)"}));
    EXPECT_EQ(Describe(BuildNormalizationMenu()), (Lines{"None", "-", "Arithmetic", "Ratio"}));
    EXPECT_EQ(Describe(BuildHighLowModeMenu()), (Lines{"Closes", "Highs & Lows"}));
}

TEST_F(ParamChoicesTest, AmountWithUnit)
{
    // A blank stands before "Pts" but not before "%"; shift texts, by contrast, write "+1.5Pts"
    // without one.
    EXPECT_EQ(FormatAmountWithUnit(2, BPrice::FromDouble(1234.5), 2).ToUTF8(), "1,234.50 Pts");
    EXPECT_EQ(FormatAmountWithUnit(1, BPrice::FromDouble(-2.5), 1).ToUTF8(), "-2.5%");
}

} // namespace
