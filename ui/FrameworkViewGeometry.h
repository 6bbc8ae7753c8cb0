#pragma once
// The arithmetic of the framework's own views (splitter, toolbar items, toolbar
// header dividers, image buttons), apart from any widget so that it is testable on
// its own. Coordinates are view coordinates with y growing downwards.

#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <utility>

namespace vexil {

// 1 when point lies in bounds (left and top edges included, right and bottom
// excluded), else 0: the hit test of the views made of one part.
ControlPartCode PartInBounds(HIPoint point, const HIRect& bounds);

// ---- Splitter

// Where a splitter may be dragged: its leading edge (frame x, or y) stays at or above
// minimum, at least farMargin before the far edge of the superview, and at or below
// maximum.
struct SplitterLimits
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t farMargin = 0;
};

// The leading edge for a drag of delta from leadingEdge: first taken to 16 bits, then
// raised to the minimum, or else lowered to superviewExtent - farMargin, and finally
// capped at the maximum (which wins over the others).
int32_t ClampSplitterPosition(float leadingEdge, int32_t delta, const SplitterLimits& limits, float superviewExtent);

// ---- Toolbar items

// The icon of a toolbar item is a 32 x 32 square.
constexpr int16_t kToolbarIconSize = 32;
// Distance between the two lines of a toolbar item's label.
constexpr int16_t kToolbarLabelLineStep = 11;
// Height of the rectangle one label line is drawn in.
constexpr int16_t kToolbarLabelLineHeight = 14;

// The label's lines: the text before the first carriage return (the whole label when
// there is none), and the text after it (empty when there is none).
std::pair<BCFString, BCFString> SplitToolbarLabel(const BCFString& label);
// A label with a carriage return has two lines.
bool IsTwoLineToolbarLabel(const BCFString& label);

// What sizes and places a toolbar item.
struct ToolbarItemPlacement
{
    int32_t labelWidth = 0;        // image width of the label's wider line, pixels
    bool twoLines = false;         // the label has two lines
    int16_t sideMargin = 0;        // left and right of the wider of icon and label
    int16_t labelGap = 0;          // added between icon and label
    int16_t top = 0;               // frame y below the header's top
    int16_t height = 0;            // > 0: that height; 0: fill the header below top; < 0: natural
    float headerHeight = 0;
    float headerX = 0;             // the header's frame x
    float headerY = 0;             // the header's frame y (under a menu bar, its height)
    float headerWidth = 0;
    bool anchoredToItem = false;   // placed next to another item (anchorFrame) rather than the header
    HIRect anchorFrame;
    int16_t horizontalOffset = 0;
    bool leftAnchored = true;      // false: placed from the right edge of the anchor (or header)
};

// The item's frame: width = 2 x side margin + max(32, label width + 1); height as the
// placement says (natural: 58 for two lines, else 47, + label gap + 12); x after the
// anchor's right edge (left-anchored) or before its left edge, plus the offset; without
// an item anchor, from the header's left (frame x) or right edge (its width).
HIRect ToolbarItemFrame(const ToolbarItemPlacement& placement);

// The horizontal offset of an item placed next to another: 1, or 15 with the wide
// gap, negative when the item is placed from the right.
int16_t ToolbarItemNeighbourOffset(bool leftAnchored, bool wideGap);

// The icon's top-left in an item of that size: centred across plus the horizontal
// offset; down from the top by icon top offset + 6 in items at most 56 high, else
// centred with the label's reserved height, + 2. Both truncated to 16 bits.
HIPoint ToolbarIconOrigin(float width, float height, int16_t iconHorizontalOffset, int16_t iconTopOffset,
                          int16_t labelGap, bool twoLines);
// The top of the label's first line: just below the icon, plus the label gap.
int16_t ToolbarLabelTop(float iconY, int16_t labelGap);

// The icon transform of a toolbar item: selected while its menu shows; when active,
// selected while hilited on part 1, else none; disabled when inactive.
int16_t ToolbarIconTransform(bool menuShowing, bool active, ControlPartCode hilitedPart);

// The x of a toolbar header's divider next to an item whose frame (in header
// coordinates) starts at itemX: from its left edge or from its right edge, plus offset.
float ToolbarDividerX(float itemX, float itemWidth, int16_t offset, bool atLeftEdge);

// ---- Image buttons

enum class ImageButtonFace
{
    Normal,
    Pressed,
    Inactive,
};

// Pressed while the menu shows; inactive when the view is inactive; pressed while
// hilited on part 1; normal otherwise.
ImageButtonFace ChooseImageButtonFace(bool menuShowing, bool active, ControlPartCode hilitedPart);

// Where an image button pops its menu up (v = top, h = left, truncated to 16 bits).
// global: the button in screen coordinates; content: the button in the window's
// content; screenBottom: the bottom of the window's usable screen area. Under the
// button (3 below it) when there is more room below it in the window than above;
// otherwise, near the screen's bottom (less than 94 from the button's top), at the
// button's top + 4 and left - 1; otherwise under it too.
Point ImageButtonMenuOrigin(const HIRect& global, const HIRect& content, float contentHeight, float screenBottom);

} // namespace vexil
