#pragma once
// The line-style pop-up of the inspector (line thickness, drop-line thickness and
// adornment of a line record), its item arithmetic, the change-unit pop-up, and the
// geometry of the adornment marks that items 14 to 17 show. Item numbers count from 1
// (menu index + 1).

#include <cstdint>
#include <memory>
#include <vector>

class CIndicatorLineRec;

namespace vexil {
class MenuModel;

// One stroke of an adornment mark, in item coordinates (y grows downward); a
// zero-length stroke is a dot.
struct AdornmentSegment
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};
} // namespace vexil

// Items 1..5 always, 6..11 unless lineOnly, 12..17 when withAdornment and not
// lineOnly. Headers are disabled; items 14..17 have the text " ", are drawn by the
// window layer's menu icon painter and carry their adornment code as refCon.
std::shared_ptr<vexil::MenuModel> BuildLineStylePopup(bool withAdornment, bool lineOnly);
// Clears every check, then checks the record's thickness item, its drop-line item
// (menus of 11 items or more) and its adornment item (menus of 17 items or more; 13
// for adornment 0).
void MarkLineStyleItems(const CIndicatorLineRec& line, vexil::MenuModel& menu);
// 2 none (hidden or width 0), 5 fat (>= 3), 4 heavy (>= 2), else 3.
int32_t GetLineThicknessItem(const CIndicatorLineRec& line);
// 7 none (hidden), 11 fill (>= 99), 10 (>= 3), 9 (>= 2), 8 (> 0), else 7.
int32_t GetDropLineItem(const CIndicatorLineRec& line);
// Applies an item: 13 and up the adornment, 7..12 the drop line, 2..6 the line; true
// when the record changed.
bool ApplyLineStyleItem(CIndicatorLineRec& line, int32_t item);
// 2 -> 0, 4 -> 2, 5 -> 3, else 1.
double LineWidthForItem(int32_t item);
// 7 -> 0, 9 -> 2, 10 -> 3, 11 -> 99 (fill), else 1.
double DropLineWidthForItem(int32_t item);
// Two items: the change-unit texts of modes 1 ("%") and 2 ("Pts").
std::shared_ptr<vexil::MenuModel> BuildChangeUnitMenu();
// The strokes of one adornment mark (14..17) at (x, y): 14 a dot, 15 a plus with
// 1-pixel arms, 16 a plus with 2-pixel arms over the 3 by 3 block of 17. None for
// other codes.
std::vector<vexil::AdornmentSegment> AdornmentMarkSegments(int32_t adornment, double x, double y);
// The five marks of adornment item 14..17 in an item of the given bounds (none for
// other items): spaced (right - left - 38) / 5 apart from left + 33, centred
// vertically one pixel up.
std::vector<vexil::AdornmentSegment> AdornmentMenuItemSegments(int32_t item, double left, double top, double right,
                                                               double bottom);
