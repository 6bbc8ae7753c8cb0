/*
 * Puts a picked colour into a line's palettes, then rebuilds the drop line's from the result.
 */
#include "indicators/engine/StoreDualLineColors.h"

#include "indicators/engine/CIndicatorLineRec.h"

void StoreDualLineColors(CIndicatorLineRec& lineRecord, const BRGBAColorRec& color, const BRGBAColorRec& background)
{
    lineRecord.line.colors.SetColorForBackground(color, background);
    lineRecord.line.adornmentColors.SetColorForBackground(color, background);
    // The drop lines always follow the line at half opacity.
    CChartDualRGBARec& follow = lineRecord.dropLine.colors;
    // Runs after the store above, so the copy brings both variants, not just the one set now.
    follow = lineRecord.line.colors;
    follow.dark.alpha = 0.5f;
    follow.light.alpha = 0.5f;
}
