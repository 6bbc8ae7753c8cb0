/*
 * Turns frames, margins and flags given by the caller into hit-test results, positions and
 * appearance choices for splitters, toolbar items and image buttons. Nothing here keeps state, so
 * the functions can be called in any order, but the toolbar ones have to agree with each other.
 * The natural item height and the centring of the icon share ContentHeight, and the icon's y is
 * what ToolbarLabelTop builds on. Several results are cut to 16 bits part-way through, so moving a
 * truncation changes the pixel a view lands on.
 */
#include "ui/FrameworkViewGeometry.h"

#include "ui/DrawingGeometry.h"
#include "ui/StCGContext.h"

#include <algorithm>

namespace vexil {

namespace {

constexpr UniChar kCarriageReturn = 13;
// Height reserved for the icon and a one- or two-line label, before the label gap.
constexpr int16_t kOneLineContentHeight = 47;
// The 11 more than the one-line height equals kToolbarLabelLineStep, so a change to either affects
// how the second line fits.
constexpr int16_t kTwoLineContentHeight = 58;
// Items up to this height are short: their icon hangs from the top.
constexpr float kShortItemHeight = 56;

int16_t ContentHeight(bool twoLines)
{
    return twoLines ? kTwoLineContentHeight : kOneLineContentHeight;
}

} // namespace

ControlPartCode PartInBounds(HIPoint point, const HIRect& bounds)
{
    const HIPoint& o = bounds.origin;
    // With x 10 and width 20, a point at 10 hits and one at 30 misses. Two views that share an
    // edge therefore do not both claim a point, and a zero width or height matches nothing.
    const bool inside = point.x >= o.x && point.y >= o.y && point.x < o.x + bounds.size.width &&
                        point.y < o.y + bounds.size.height;
    return inside ? 1 : 0;
}

int32_t ClampSplitterPosition(float leadingEdge, int32_t delta, const SplitterLimits& limits, float superviewExtent)
{
    // The fraction goes before any limit is tested: 100.7 dragged by -30 becomes 70.
    int32_t p = TruncToInt16(leadingEdge + float(delta));
    const float farLimit = superviewExtent - float(limits.farMargin);
    // The far limit is tested only when the minimum did not apply. With minimum 100 and far limit
    // 70, a position of 80 becomes 100 and stays there.
    if (p < limits.minimum)
        p = limits.minimum;
    else if (float(p) > farLimit)
        p = TruncToInt16(farLimit);
    // A default SplitterLimits has maximum 0, which would hold every position at 0 or less, so
    // callers must set it.
    return std::min(p, limits.maximum);
}

std::pair<BCFString, BCFString> SplitToolbarLabel(const BCFString& label)
{
    const std::u16string_view units = label.View();
    // Only the first return splits; later ones stay in the second part. For "Open", return, "File"
    // the cut is 4, and cut + 1 skips the return itself.
    const size_t cut = units.find(char16_t(kCarriageReturn));
    if (cut == std::u16string_view::npos)
        return {label, BCFString("")};
    return {label.Left(int32_t(cut)), label.Mid(int32_t(cut) + 1, label.GetLength())};
}

bool IsTwoLineToolbarLabel(const BCFString& label)
{
    return label.ContainsCharacter(kCarriageReturn);
}

HIRect ToolbarItemFrame(const ToolbarItemPlacement& p)
{
    // With side margin 5, a label 40 wide gives 10 + 41 = 51, while one 20 wide gives 10 + 32 = 42
    // because the icon is wider.
    const float width = float(2 * int32_t(p.sideMargin) + std::max<int32_t>(kToolbarIconSize, p.labelWidth + 1));
    float height = 0;
    if (p.height > 0)
        height = p.height;
    else if (p.height == 0)
        height = p.headerHeight - float(p.top) - 1;
    else
        height = float(ContentHeight(p.twoLines) + p.labelGap + 12);

    // Placing from the right subtracts the width, so the width must be known first. An anchor at x
    // 200, width 51 and offset -1 give 148; the offset is added on both sides, so its sign decides
    // the direction.
    float x = 0;
    if (p.anchoredToItem)
        x = p.leftAnchored ? p.anchorFrame.origin.x + p.anchorFrame.size.width + p.horizontalOffset
                           : p.anchorFrame.origin.x - width + p.horizontalOffset;
    else
        x = p.leftAnchored ? p.headerX + p.horizontalOffset : p.headerWidth - width + p.horizontalOffset;
    return HIRect{HIPoint{x, p.headerY + float(p.top)}, HISize{width, height}};
}

int16_t ToolbarItemNeighbourOffset(bool leftAnchored, bool wideGap)
{
    const int16_t offset = wideGap ? 15 : 1;
    return leftAnchored ? offset : int16_t(-offset);
}

HIPoint ToolbarIconOrigin(float width, float height, int16_t iconHorizontalOffset, int16_t iconTopOffset,
                          int16_t labelGap, bool twoLines)
{
    // The added 1 rounds an odd remainder up before the cut: width 51 gives 10, width 42 gives 5.
    const int16_t x = TruncToInt16((width - kToolbarIconSize + 1) * 0.5f + float(iconHorizontalOffset));
    int16_t y = 0;
    // The icon top offset counts only for short items. A taller item, say 61 high with one line
    // and gap 2, gives (61 - 49) / 2 + 2 = 8.
    if (height <= kShortItemHeight)
        y = int16_t(iconTopOffset + 6);
    else
        y = int16_t(TruncToInt16((height - float(ContentHeight(twoLines) + labelGap)) * 0.5f) + 2);
    return HIPoint{float(x), float(y)};
}

int16_t ToolbarLabelTop(float iconY, int16_t labelGap)
{
    return TruncToInt16(iconY + kToolbarIconSize + 1 + labelGap);
}

int16_t ToolbarIconTransform(bool menuShowing, bool active, ControlPartCode hilitedPart)
{
    // The order matters: a showing menu wins even over an inactive view. ChooseImageButtonFace
    // tests in the same order.
    if (menuShowing)
        return kTransformSelected;
    if (!active)
        return kTransformDisabled;
    return hilitedPart == 1 ? kTransformSelected : kTransformNone;
}

float ToolbarDividerX(float itemX, float itemWidth, int16_t offset, bool atLeftEdge)
{
    return (atLeftEdge ? itemX : itemX + itemWidth) + offset;
}

ImageButtonFace ChooseImageButtonFace(bool menuShowing, bool active, ControlPartCode hilitedPart)
{
    if (menuShowing)
        return ImageButtonFace::Pressed;
    if (!active)
        return ImageButtonFace::Inactive;
    return hilitedPart == 1 ? ImageButtonFace::Pressed : ImageButtonFace::Normal;
}

Point ImageButtonMenuOrigin(const HIRect& global, const HIRect& content, float contentHeight, float screenBottom)
{
    const Point under{TruncToInt16(global.origin.y + global.size.height + 3), TruncToInt16(global.origin.x)};
    const float below = contentHeight - (content.origin.y + content.size.height);
    // The content's origin y is the room above the button. In a content 400 high, a button at y
    // 100 and 20 high has 280 below and 100 above, so the screen's bottom is not looked at.
    if (below > content.origin.y)
        return under;
    // Too close to the screen's bottom for the menu to hang under the button.
    if (screenBottom - global.origin.y < 94)
        return Point{TruncToInt16(global.origin.y + 4), TruncToInt16(global.origin.x - 1)};
    return under;
}

} // namespace vexil
