/*
 * Checks that FourCharCode puts the first character in the highest byte.
 */
#include "foundation/MacTypes.h"

#include <gtest/gtest.h>

TEST(MacTypes, FourCharCodeIsBigEndianText)
{
    EXPECT_EQ(FourCharCode("VXLa"), 0x56584C61u);
}
