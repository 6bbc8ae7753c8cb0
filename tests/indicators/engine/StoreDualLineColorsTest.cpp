/*
 * Checks that storing a line colour for a given background changes one slot of a dark/light pair
 * and leaves the other. The sum of the background's red, green and blue picks the slot, and the
 * drop line then takes both line colours at half opacity.
 */
#include "indicators/engine/StoreDualLineColors.h"

#include "indicators/engine/CIndicatorLineRec.h"

#include <gtest/gtest.h>

namespace {

const BRGBAColorRec kStoreRed{1.0f, 0.0f, 0.0f, 1.0f};
const BRGBAColorRec kDarkGrey{0.2f, 0.2f, 0.2f, 1.0f};
const BRGBAColorRec kLightGrey{0.8f, 0.8f, 0.8f, 1.0f};
const BRGBAColorRec kStoreBlue{0.0f, 0.0f, 1.0f, 1.0f};

CIndicatorLineRec MakeLine()
{
    CIndicatorLineRec rec;
    // The dark slot comes first, so the light grey is the colour for dark backgrounds.
    CIndicatorLineRec::SetColors(rec.line, kLightGrey, kDarkGrey);
    CIndicatorLineRec::SetColors(rec.dropLine, kStoreBlue, kStoreBlue);
    return rec;
}

TEST(StoreDualLineColorsTest, WhiteBackgroundChangesOnlyTheLightSlots)
{
    CIndicatorLineRec rec = MakeLine();
    StoreDualLineColors(rec, kStoreRed, BRGBAColorRec{1.0f, 1.0f, 1.0f, 1.0f});

    EXPECT_EQ(rec.line.colors.light, kStoreRed);
    EXPECT_EQ(rec.line.adornmentColors.light, kStoreRed);
    EXPECT_EQ(rec.line.colors.dark, kLightGrey);
    EXPECT_EQ(rec.line.adornmentColors.dark, kLightGrey);

    // The second style follows the first at half opacity.
    EXPECT_EQ(rec.dropLine.colors.light, (BRGBAColorRec{1.0f, 0.0f, 0.0f, 0.5f}));
    // The dark slot was not stored to, yet the drop line still takes it over from the line,
    // replacing its blue.
    EXPECT_EQ(rec.dropLine.colors.dark, (BRGBAColorRec{0.8f, 0.8f, 0.8f, 0.5f}));
    // Its adornment colours are not the line's business.
    EXPECT_EQ(rec.dropLine.adornmentColors.light, kStoreBlue);
}

TEST(StoreDualLineColorsTest, BackgroundSummingToExactlyTheThresholdCountsAsDark)
{
    // 0.4 + 0.5 + 0.5 summed in float is 1.4f, which does not exceed 1.4.
    struct Case
    {
        BRGBAColorRec background;
        bool lightChanged;
    };
    // The last case sums to 1.5 and counts as light despite zero alpha; adding alpha to the first
    // would give 2.4 and wrongly make it light.
    const Case cases[] = {
        {{0.4f, 0.5f, 0.5f, 1.0f}, false},
        {{0.0f, 0.0f, 0.0f, 1.0f}, false},
        {{0.5f, 0.5f, 0.5f, 0.0f}, true},   // alpha plays no part
    };
    for (const Case& c : cases)
    {
        CIndicatorLineRec rec = MakeLine();
        StoreDualLineColors(rec, kStoreRed, c.background);
        EXPECT_EQ(rec.line.colors.light == kStoreRed, c.lightChanged);
        // Checking both slots shows that exactly one received the colour.
        EXPECT_EQ(rec.line.colors.dark == kStoreRed, !c.lightChanged);
        EXPECT_EQ(rec.dropLine.colors.dark.alpha, 0.5f);
    }
}

} // namespace
