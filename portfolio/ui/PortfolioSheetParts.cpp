/*
 * Grows and shrinks a sheet and loads or disposes the controls of its expandable part. Resizing
 * and loading are separate calls, so a caller pairs them itself.
 */
#include "portfolio/ui/PortfolioSheetParts.h"

#include "foundation/CommonStrings.h"
#include "ui/BWindow.h"

namespace vexil {

namespace {
constexpr int16_t kContentRegion = 33;
} // namespace

void ResizeSheetAroundMiddle(BWindowController& sheet, bool expand, int16_t margin, int16_t collapsedWidth,
                             int16_t expandedWidth)
{
    Rect bounds = sheet.GetWindowBounds(kContentRegion);
    // The old left edge is kept because bounds.left is overwritten first. With margin 20, widths
    // 300 and 340 and left 100, expanding gives 80 to 420 and collapsing again 100 to 400; the
    // middle stays at 250 because 340 is 300 plus twice the margin.
    const int16_t left = bounds.left;
    bounds.left = int16_t(expand ? left - margin : left + margin);
    bounds.right = int16_t(expand ? left - margin + expandedWidth : left + margin + collapsedWidth);
    // Grown at a screen edge, the sheet moves only as far as needed to stay whole on
    // the screen.
    sheet.SetWindowRect(bounds, kContentRegion, kContentRegion, false, true);
}

void EmbedSheetPart(BWindowController& sheet, const BCFString& partName)
{
    BWindow(sheet.GetWindowRef()).LoadControlsFromNib(sheet.GetNibName(), partName);
}

void DisposeSheetPart(BWindowController& sheet, int32_t first, int32_t last)
{
    BWindow(sheet.GetWindowRef()).DisposeControlsInRange(first, last, true);
}

BCFString CustomFieldLabelText(const BCFString& label)
{
    return (label.GetLength() == 0 ? GetCommonString(110001) : label) + BCFString(":");
}

} // namespace vexil
