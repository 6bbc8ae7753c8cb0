#include "quotes/QuoteMenus.h"

#include "foundation/CommonStrings.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using QuoteMenusTest = vexil::test::TestEnvironment;

TEST_F(QuoteMenusTest, SecTypeMenuWithAllItem)
{
    const vexil::MenuModel menu = BuildSecTypeMenu(false, true, false, true, 100);
    ASSERT_EQ(menu.GetCount(), 9);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(menu.GetItem(i)->command, OSType(101 + i));
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("Stocks"));
    EXPECT_TRUE(menu.GetItem(7)->separator);
    EXPECT_EQ(menu.GetItem(8)->text, GetCommonString(110017));
    EXPECT_EQ(menu.GetItem(8)->command, OSType(100));
    EXPECT_EQ(BuildSecTypeMenu(false, false, false, false, 0).GetItem(6)->command, OSType(0));
    EXPECT_EQ(BuildQuoteFieldMenu(true).GetCount(), 7);
    EXPECT_EQ(BuildQuoteFileKindMenu(true).GetItem(4)->text, BCFString("OHLCVI"));
}

TEST_F(QuoteMenusTest, FileKindMapping)
{
    struct Case { int32_t item; bool withDefault; int16_t bits; };
    const Case toBits[] = {
        {1, true, 0}, {2, true, 30}, {3, true, 30}, {4, true, 62}, {5, true, 126}, {6, true, 30},
        {1, false, 30}, {2, false, 62}, {3, false, 126}, {4, false, 30}, {0, false, 30},
    };
    for (const Case& c : toBits)
        EXPECT_EQ(GetQuoteFileKindColumnBits(c.item, c.withDefault), c.bits) << c.item << c.withDefault;
    const Case toItem[] = {
        {1, true, 0}, {3, true, 30}, {4, true, 62}, {5, true, 126}, {3, true, 14},
        {1, false, 0}, {1, false, 30}, {2, false, 62}, {3, false, 126},
    };
    for (const Case& c : toItem)
        EXPECT_EQ(GetQuoteFileKindMenuIndex(c.bits, c.withDefault), c.item) << c.bits << c.withDefault;
}

} // namespace
