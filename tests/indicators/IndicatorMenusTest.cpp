// The indicator menu: its items, commands, separators, literal texts and fonts.
#include "indicators/IndicatorMenus.h"

#include "indicators/AllIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the indicator menus by flattening each one into text rows and comparing them with literal
// lists, so that order, commands, separators and wording are tested together. The kinds are
// registered first, before any menu is built. A separate recursive check covers the flags and the
// font, which the rows do not show. Longer submenus are sampled by their size and a few rows
// instead of being listed in full.
class IndicatorMenusTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        vexil::RegisterAllIndicatorKinds();
    }
};

std::string MenuCodeText(OSType code)
{
    // Takes the bytes from the highest down, so 0x4D6F7641 gives "MovA". Zero is handled apart,
    // since it would otherwise yield four null characters.
    return code == 0 ? "0" : std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// "-" for a separator, else "CODE text" ("0 text" for a title), in order.
std::vector<std::string> Rows(const vexil::MenuModel& menu)
{
    // Submenus are not entered; an item that opens one appears only as its title row, and its
    // contents need a call of their own.
    std::vector<std::string> rows;
    for (int32_t i = 0; i < menu.GetCount(); ++i)
    {
        const vexil::MenuItem& item = *menu.GetItem(i);
        // The conditional binds more loosely than the additions, so the code, space and text all
        // belong to the second branch and a separator yields "-" alone.
        rows.push_back(item.separator ? "-" : MenuCodeText(item.command) + " " + item.text.ToUTF8());
    }
    return rows;
}

// Every item but the separators shows literally and takes the font asked for.
void ExpectItemFlags(const vexil::MenuModel& menu, bool smallFont)
{
    // Tested at every level reached by the recursion, so the font choice has to be passed on to
    // the submenus and not just to the top menu.
    EXPECT_EQ(menu.UsesSmallFont(), smallFont);
    for (int32_t i = 0; i < menu.GetCount(); ++i)
    {
        const vexil::MenuItem& item = *menu.GetItem(i);
        // Texts such as "Put/Call Ratio" and "TRIN (Arms Index)" contain punctuation that has to
        // appear as typed. Separators must have this flag and the enabled flag off.
        EXPECT_EQ(item.showLiterally, !item.separator) << i;
        EXPECT_EQ(item.enabled, !item.separator) << i;
        EXPECT_FALSE(item.checked);
        if (item.submenu)
            ExpectItemFlags(*item.submenu, smallFont);
    }
}

TEST_F(IndicatorMenusTest, TopMenu)
{
    const vexil::MenuModel menu = BuildIndicatorMenus(false);
    const std::vector<std::string> expected = {"Bars Bars",
                                               "Cand Candlesticks",
                                               "Clos Closes",
                                               "-",
                                               "BBnd Bollinger Bands",
                                               "Data Data Line",
                                               "LRFo Linear Regression Forecast",
                                               "MovA Moving Average",
                                               "Para Parabolic SAR",
                                               "ZZag Zig Zag",
                                               "-",
                                               "0 Price Oscillators",
                                               "0 Volatility Studies",
                                               "0 Volume Studies",
                                               "-",
                                               "0 General Market",
                                               "0 Comparison Overlays",
                                               "-",
                                               "CIBs Custom Indicator",
                                               "-",
                                               "TSBs Trading System",
                                               "BWBs Binary Wave",
                                               "ELBs Equity Line"};
    EXPECT_EQ(Rows(menu), expected);
    // Zero-based rows, separators counted: 11 to 13 are the three study groups, 15 General Market
    // and 16 Comparison Overlays. These are the rows with code 0, and adding a row above them
    // moves these numbers.
    for (int32_t i : {11, 12, 13, 15, 16})
        EXPECT_NE(menu.GetItem(i)->submenu, nullptr) << i;
    // The result -1 means that the command was not found; this code must stay out of the menu.
    EXPECT_EQ(menu.FindCommand(FourCharCode("PntF")), -1);
    ExpectItemFlags(menu, false);
    // The same tree is built again with the small font, because the flag is fixed by the argument
    // given when building.
    ExpectItemFlags(BuildIndicatorMenus(true), true);
}

TEST_F(IndicatorMenusTest, Submenus)
{
    const vexil::MenuModel menu = BuildIndicatorMenus(false);
    const std::vector<std::string> general = {"ADLi Advance Decline Line",
                                              "McOs McClellan Oscillator",
                                              "HiLo Net New Highs-Lows",
                                              "TRIN TRIN (Arms Index)",
                                              "UpDn Exchange Up-Down Volume",
                                              "-",
                                              "BPVI Bollinger Put Volume Indicator",
                                              "PutC Put/Call Ratio"};
    // Reached through row 15 of the top menu, which also proves that the right submenu hangs
    // there; the submenus below come from their own builders.
    EXPECT_EQ(Rows(*menu.GetItem(15)->submenu), general);
    // Rows are ordered by their text and not by code, which is why ATRa stands before ADXR.
    const std::vector<std::string> volatility = {"ATRa Average True Range", "ADXR Directional Movement",
                                                 "StdD Standard Deviations", "VolC Volatility (Chaikin's)"};
    EXPECT_EQ(Rows(BuildVolatilityStudiesMenu(false)), volatility);
    const std::vector<std::string> comparison = {"PrcO Price Overlay", "RelP Relative Performance", "Sprd Spread"};
    EXPECT_EQ(Rows(BuildComparisonOverlaysMenu(false)), comparison);
    const std::vector<std::string> oscillators = Rows(BuildPriceOscillatorsMenu(false));
    // Fatal on a wrong size, because front and back on an empty list would be undefined.
    ASSERT_EQ(oscillators.size(), 12u);
    EXPECT_EQ(oscillators.front(), "BerP Bear Power");
    EXPECT_EQ(oscillators.back(), "WilR Williams' %R");
    const std::vector<std::string> volume = Rows(BuildVolumeStudiesMenu(false));
    ASSERT_EQ(volume.size(), 12u);
    EXPECT_EQ(volume.front(), "AcDi Accumulation/Distribution (Chaikin's)");
    // The fifth row is checked as well because its code, WMFI, does not start like its text and
    // would sort elsewhere.
    EXPECT_EQ(volume[4], "WMFI Market Facilitation Index");
    EXPECT_EQ(volume.back(), "Volu Volume");
}

} // namespace
