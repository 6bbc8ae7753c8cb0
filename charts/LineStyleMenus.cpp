/*
 * Builds the line-style and change-unit pop-ups, translates between a line record and menu item
 * numbers, and computes the strokes of the adornment marks. The item number is the shared key: the
 * append order in the builder fixes it, the getters derive it from widths and shown flags, and
 * applying an item writes those fields back. Adding, removing or reordering an item therefore
 * means changing the number-based functions as well.
 */
#include "charts/LineStyleMenus.h"

#include "charts/ChartStrings.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "indicators/engine/IndicatorParamChoices.h"

namespace {

void AppendHeader(vexil::MenuModel& menu, const char* key)
{
    const int32_t index = menu.AppendItem(LocalizedString(vexil::kChartsTable, key));
    menu.SetItemEnabled(index, false);
}

void AppendChoice(vexil::MenuModel& menu, const char* key)
{
    menu.AppendItem(LocalizedString(vexil::kChartsTable, key));
}

} // namespace

std::shared_ptr<vexil::MenuModel> BuildLineStylePopup(bool withAdornment, bool lineOnly)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    AppendHeader(*menu, "Line Thickness:");
    for (const char* key : {"  None", "  Normal", "  Heavy", "  Fat"})
        AppendChoice(*menu, key);
    // The early returns only cut sections off the end, so an item that is present has the same
    // number in all three menu forms.
    if (lineOnly)
        return menu;
    AppendHeader(*menu, "Drop Line Thickness:");
    for (const char* key : {"  None", "  Normal", "  Heavy", "  Fat", "  Fill"})
        AppendChoice(*menu, key);
    if (!withAdornment)
        return menu;
    AppendHeader(*menu, "Adornment:");
    AppendChoice(*menu, "  None");
    // Twelve headers and choices plus "None" precede the first mark, so the dot lands on item 14
    // and each mark's code equals its item number.
    for (int32_t adornment = vexil::kAdornmentDot; adornment <= vexil::kAdornmentSquare; ++adornment)
    {
        const int32_t index = menu->AppendItem(BCFString(" "));
        menu->GetItem(index)->refCon = uint32_t(adornment);
    }
    return menu;
}

void MarkLineStyleItems(const CIndicatorLineRec& line, vexil::MenuModel& menu)
{
    for (int32_t i = 0; i < menu.GetCount(); ++i)
        menu.SetItemChecked(i, false);
    // Item numbers count from 1 and menu indexes from 0, hence the subtraction here and below.
    menu.SetItemChecked(GetLineThicknessItem(line) - 1, true);
    // The item count tells which form was built: 5, 11 or 17 items.
    if (menu.GetCount() >= 11)
        menu.SetItemChecked(GetDropLineItem(line) - 1, true);
    if (menu.GetCount() >= 17)
    {
        const int32_t adornment = line.line.adornment == 0 ? vexil::kAdornmentNone : line.line.adornment;
        menu.SetItemChecked(adornment - 1, true);
    }
}

int32_t GetLineThicknessItem(const CIndicatorLineRec& line)
{
    const BPrice width = line.line.width;
    if (!line.lineShown || width == 0.0)
        return 2;
    // The tests run from the widest down, so in-between widths round down to a choice: 2.5 gives
    // 4, and 0.5 falls through to 3.
    if (width >= 3.0)
        return 5;
    if (width >= 2.0)
        return 4;
    return 3;
}

int32_t GetDropLineItem(const CIndicatorLineRec& line)
{
    const BPrice width = line.dropLine.width;
    if (!line.dropLinesShown)
        return 7;
    // Fill must be tested first, because its width also passes the tests below.
    if (width >= vexil::kDropLineFillWidth)
        return 11;
    if (width >= 3.0)
        return 10;
    if (width >= 2.0)
        return 9;
    if (width > 0.0)
        return 8;
    return 7;
}

bool ApplyLineStyleItem(CIndicatorLineRec& line, int32_t item)
{
    // The copy lets the final comparison report false when the item picked leaves the record as it
    // was.
    const CIndicatorLineRec before = line;
    if (item >= 13)
    {
        // The item number is stored unchanged as the adornment code, which works only while the
        // two numberings agree.
        line.line.adornment = item;
    }
    else if (item >= 7)
    {
        line.dropLine.width = BPrice::FromDouble(DropLineWidthForItem(item));
        // Width and shown flag are set together so that the getter maps the record back to the
        // same item: item 9 stores 2.0 and shown, which reads as 9.
        line.dropLinesShown = item != 7 ? 1 : 0;
    }
    else if (item >= 2)
    {
        line.line.width = BPrice::FromDouble(LineWidthForItem(item));
        line.lineShown = item != 2 ? 1 : 0;
    }
    return !line.IsEqual(before);
}

double LineWidthForItem(int32_t item)
{
    switch (item)
    {
    case 2: return 0.0;
    case 4: return 2.0;
    case 5: return 3.0;
    default: return 1.0;
    }
}

double DropLineWidthForItem(int32_t item)
{
    switch (item)
    {
    case 7: return 0.0;
    case 9: return 2.0;
    case 10: return 3.0;
    case 11: return vexil::kDropLineFillWidth;
    default: return 1.0;
    }
}

std::shared_ptr<vexil::MenuModel> BuildChangeUnitMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(GetChangeUnitText(1));
    menu->AppendItem(GetChangeUnitText(2));
    return menu;
}

std::vector<vexil::AdornmentSegment> AdornmentMarkSegments(int32_t adornment, double x, double y)
{
    std::vector<vexil::AdornmentSegment> segments;
    auto add = [&](double x1, double y1, double x2, double y2) { segments.push_back({x1, y1, x2, y2}); };
    switch (adornment)
    {
    case vexil::kAdornmentDot:
        add(x, y, x, y);
        break;
    case vexil::kAdornmentSmallCross:
        add(x - 1, y, x + 1, y);
        add(x, y - 1, x, y + 1);
        break;
    case vexil::kAdornmentLargeCross:
        add(x - 2, y, x + 2, y);
        add(x, y - 2, x, y + 2);
        // The large cross goes on to add the three rows of the square, five strokes in all.
        [[fallthrough]];
    case vexil::kAdornmentSquare:
        for (double row = -1; row <= 1; ++row)
            add(x - 1, y + row, x + 1, y + row);
        break;
    default:
        break;
    }
    return segments;
}

std::vector<vexil::AdornmentSegment> AdornmentMenuItemSegments(int32_t item, double left, double top, double right,
                                                               double bottom)
{
    std::vector<vexil::AdornmentSegment> segments;
    if (item < vexil::kAdornmentDot || item > vexil::kAdornmentSquare)
        return segments;
    // With left 0 and right 138 the step is 20, putting the marks at 33, 53, 73, 93 and 113.
    const double step = (right - left - 38.0) / 5.0;
    const double y = (bottom - top) * 0.5 - 1.0 + top;
    for (int32_t i = 0; i < 5; ++i)
    {
        const std::vector<vexil::AdornmentSegment> mark = AdornmentMarkSegments(item, left + 33.0 + i * step, y);
        segments.insert(segments.end(), mark.begin(), mark.end());
    }
    return segments;
}
