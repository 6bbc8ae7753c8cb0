#include "portfolio/ui/PortfolioSheetParts.h"

#include "foundation/CommonStrings.h"
#include "ui/BWindow.h"

namespace vexil {

namespace {
constexpr int16_t kContentRegion = 33;
} // namespace

void MoveSheetEdges(BWindowController& sheet, int16_t leftOffset, int16_t rightOffset)
{
    Rect bounds = sheet.GetWindowBounds(kContentRegion);
    const int16_t left = bounds.left;
    bounds.left = int16_t(left + leftOffset);
    bounds.right = int16_t(left + rightOffset);
    sheet.SetWindowRect(bounds, kContentRegion, kContentRegion, false, false);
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
