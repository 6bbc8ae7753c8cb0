/*
 * Checks that export field codes and one-based menu items translate into each other, and that
 * values without a partner fall back to item 1 or code 0.
 */
#include "textimport/UTIFieldsTable.h"

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class ExportFieldMenuTest : public TestEnvironment
{
};

TEST_F(ExportFieldMenuTest, CodesAndItemsBothWays)
{
    const std::pair<int32_t, int16_t> known[] = {{512, 3}, {1024, 4}, {2048, 5}, {1, 7},   {2, 8},  {4, 9},
                                                 {8, 10},  {16, 11},  {32, 12},  {64, 13}, {0, 1}};
    for (const auto& [code, item] : known)
    {
        EXPECT_EQ(GetExportFieldMenuItem(code), item) << code;
        EXPECT_EQ(GetExportFieldCode(item), code) << item;
    }
    // 3 combines two known codes, yet it is treated like an unknown one.
    for (int32_t code : {128, 3, -1, 4096})
        EXPECT_EQ(GetExportFieldMenuItem(code), 1) << code;
    for (int16_t item : {1, 2, 6, 0, 14, -3})
        EXPECT_EQ(GetExportFieldCode(item), 0) << item;
    // The items name what the codes write.
    const auto& table = GetUTIFieldsTable(UTIMenu::Fields);
    // Items count from 1 and the table from 0: code 512 gives item 3, found at index 2.
    EXPECT_EQ(table[size_t(GetExportFieldMenuItem(512) - 1)], BCFString("Ticker"));
    EXPECT_EQ(table[size_t(GetExportFieldMenuItem(64) - 1)], BCFString("Open Interest"));
}

} // namespace
} // namespace vexil::test
