/*
 * Connects a private copy of the chart's x-axis record to the controls of the inspector's axis
 * pane. The constructor copies the record and then hands over one table of bindings, which ties
 * control ids to fields and states when a control is read or shown. Small builders supply the
 * pop-up menus, and their item order is part of the contract, because records store values derived
 * from item positions. The range mode needs a pair of mapping functions, since its stored values
 * do not follow the menu order. A point-and-figure flag decides which of two groups of controls
 * applies.
 */
#include "inspector/ui/CChartInspectorXAxisController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/CommonStrings.h"

#include <algorithm>
#include <vector>

namespace {

using XAxisB = InspectorBindings<CChartXAxisRec>;

// Control id of the range pop-up. It has a name because the date fields also consult this control
// to decide whether they are read.
constexpr int32_t kXRangeMode = 2320;
// The common word "None".
constexpr int32_t kCommonNone = 110012;

bool PointAndFigure(const CChartXAxisRec& axis)
{
    return axis.pointAndFigure != 0;
}

// A null key becomes a separator, which takes up an item position and so shifts the numbers of the
// items after it.
vexil::MenuModel TextMenu(const char* table, std::initializer_list<const char*> keys)
{
    vexil::MenuModel menu;
    for (const char* key : keys) {
        if (key == nullptr)
            menu.AppendSeparator();
        else
            menu.AppendItem(LocalizedString(table, key));
    }
    return menu;
}

vexil::MenuModel PeriodicityMenu()
{
    vexil::MenuModel menu;
    BuildPeriodicityMenu(menu);
    return menu;
}

// Three sample dates, so the user sees the format rather than its name.
vexil::MenuModel DateLabelMenu()
{
    // The preferences are looked up at each build, so a menu made after a change of date format
    // shows the new one.
    const BDatePrefs& prefs = BDatePrefs::Get();
    BCFStringMut numeric;
    // All three days are above 12, so the user can tell day from month in either order, as in 1/31
    // against 31/1.
    const int32_t days[] = {31, 28, 31};
    for (int32_t month = 1; month <= 3; ++month) {
        BDate date;
        date.SetDate(2000, month, days[month - 1]);
        if (month > 1)
            numeric.Append(BCFString("   "));
        numeric.Append(date.FormatMonthDay(prefs.zeroPadding, prefs.intlDateOrdering, prefs.separator));
    }
    vexil::MenuModel menu;
    menu.AppendItem(numeric);
    // The numeric form is item 1 and the month names are item 2. Swapping them would change what a
    // stored dateLabelChoice means.
    menu.AppendItem(LocalizedString("BDate", "Jan") + BCFString("   ") + LocalizedString("BDate", "Feb") +
                    BCFString("   ") + LocalizedString("BDate", "Mar"));
    return menu;
}

// Item index = grid-line interval: 1 none, 3 weekly ... 6 yearly.
vexil::MenuModel XGridMenu()
{
    vexil::MenuModel menu;
    menu.AppendItem(GetCommonString(kCommonNone));
    menu.AppendSeparator();
    // The separator above holds position 2, which is why weekly is 3 and quarterly 5. Removing it
    // would renumber the intervals of existing records.
    for (const char* key : {"Weekly", "Monthly", "Quarterly", "Yearly"})
        menu.AppendItem(LocalizedString("Charts", key));
    return menu;
}

} // namespace

CChartInspectorXAxisController::CChartInspectorXAxisController(CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window)
{
    // The record is filled before Bind receives it.
    SetData(data);
    // Makes a condition that holds while the range pop-up shows one of the given items. It asks
    // the control, not the record, so the numbers are menu items from 1 to 5 and not stored range
    // modes. The list is copied into a vector because the array behind an initializer_list is gone
    // by the time the condition runs.
    const auto inRangeItems = [this](std::initializer_list<int32_t> items) {
        return [this, items = std::vector<int32_t>(items)](const CChartXAxisRec&) {
            const int32_t item = bindings.ValueOf(kXRangeMode);
            return std::find(items.begin(), items.end(), item) != items.end();
        };
    };
    const auto pnf = [](const CChartXAxisRec& a) { return PointAndFigure(a); };
    const auto normal = [](const CChartXAxisRec& a) { return !PointAndFigure(a); };
    // The order of the table matters. When the flag is 0 and the user ticks check box 2090, the
    // date label and grid are still read and the point-and-figure fields skipped; only then does
    // the flag become 1. Groups 2790 and 2792 use opposite conditions, so just one of them shows
    // at a time.
    bindings.Bind(
        window, axis,
        {
            // Read first: each group under the flag as it stood before this read.
            XAxisB::Popup(2610, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.boxMethod; }, 1)
                .Menu([] { return TextMenu("Charts", {"Fixed", "Automatic", "Price Level"}); })
                .ReadIf(pnf),
            XAxisB::Popup(2670, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.priceBasis; })
                .Menu([] { return TextMenu("Charts", {"Closes", "Highs & Lows"}); })
                .ReadIf(pnf),
            XAxisB::PriceField(2620, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.boxSize; }, BPrice::kFloat,
                          false, FilterUnsignedNumberChars, 7)
                .ReadIf(pnf)
                .ShownIf([](const CChartXAxisRec& a) { return a.pointFigure.boxMethod == 0; }),
            XAxisB::IntField(2650, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.reversalBoxes; }, FilterDigits,
                        3)
                .ReadIf(pnf),
            XAxisB::PriceField(2660, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.reversalPercent; },
                          BPrice::kFloat, false, FilterUnsignedNumberChars, 5)
                .ReadIf(pnf),
            XAxisB::Radio(2640, [](CChartXAxisRec& a) -> auto& { return a.pointFigure.reversalMethod; }).ReadIf(pnf),
            XAxisB::Popup(2020, [](CChartXAxisRec& a) -> auto& { return a.dateLabelChoice; })
                .Menu(DateLabelMenu)
                .ReadIf(normal),
            XAxisB::Popup(2300, [](CChartXAxisRec& a) -> auto& { return a.gridChoice; }).Menu(XGridMenu).ReadIf(normal),
            XAxisB::IntField(2000, [](CChartXAxisRec& a) -> auto& { return a.barSpacing; }, FilterDigits, 3,
                        XAxisB::ClampTo(vexil::kMinBarSpacing, vexil::kMaxBarSpacing)),
            XAxisB::MappedPopup(
                 2010, [](const CChartXAxisRec& a) { return int32_t(MenuItemFromPeriodicity(a.periodicity)); },
                 [](CChartXAxisRec& a, int32_t item) { a.periodicity = PeriodicityFromMenuItem(item); })
                .Menu(PeriodicityMenu),
            XAxisB::Check(2090, [](CChartXAxisRec& a) -> auto& { return a.pointAndFigure; }),
            XAxisB::MappedPopup(
                 kXRangeMode, [](const CChartXAxisRec& a) { return MenuItemFromRangeMode(a.rangeMode); },
                 [](CChartXAxisRec& a, int32_t item) {
                     // A mode of 0 means the item is not one of the five, and the record then
                     // keeps the mode it had.
                     if (const int16_t mode = RangeModeFromMenuItem(item); mode != 0)
                         a.rangeMode = mode;
                 })
                .Menu([] {
                    // This order is fixed by the two mapping functions and by the item lists of
                    // the date fields. Item 4 stores mode 1 and reads the begin date, item 2 reads
                    // the end date, item 5 reads both, and items 1 and 3 read neither.
                    return TextMenu("Charts", {"End with last date", "End with specified date",
                                               "Begin with first date", "Begin with specified date",
                                               "Auto fit specified range"});
                }),
            // A date is read only for the modes that use it.
            XAxisB::DateField(2130, [](CChartXAxisRec& a) -> auto& { return a.beginDate; }).ReadIf(inRangeItems({4, 5})),
            XAxisB::DateField(2140, [](CChartXAxisRec& a) -> auto& { return a.endDate; }).ReadIf(inRangeItems({2, 5})),
            XAxisB::IntField(2200, [](CChartXAxisRec& a) -> auto& { return a.barsBack; }, FilterDigits, 3,
                        XAxisB::ClampTo(0, 999)),
            XAxisB::Label(2630).ShownIf([](const CChartXAxisRec& a) {
                return a.pointFigure.boxMethod == vexil::kPnFBoxPriceScale;
            }),
            XAxisB::Group(2790).ShownIf(normal),
            XAxisB::Group(2792).ShownIf(pnf),
        });
}

CChartInspectorXAxisController::~CChartInspectorXAxisController() = default;

// The pointer is untyped, so the caller must pass a CChartXAxisRec. It is copied whole, which
// keeps edits in the pane away from the caller's record; null leaves the present copy as it is.
void CChartInspectorXAxisController::SetData(void* data)
{
    if (data != nullptr)
        axis = *static_cast<const CChartXAxisRec*>(data);
}

BCFString CChartInspectorXAxisController::GetTimeAxisTypeString()
{
    return LocalizedString("Charts", "Time (X) Axis");
}

// Mode -2 has no case of its own and reaches item 1 through the default, as does any unknown mode.
// A stored 0 thus shows as "End with last date" and becomes -2 once the pop-up is read back.
int32_t CChartInspectorXAxisController::MenuItemFromRangeMode(int32_t mode)
{
    switch (mode) {
    case -1: return 3;
    case 1: return 4;
    case 2: return 2;
    case 3: return 5;
    default: return 1;
    }
}

// The inverse of MenuItemFromRangeMode for the five items: -1 gives item 3, and item 3 gives -1
// again. A new mode needs a case in both functions and an item in the menu. 0 is free to mean "no
// such item" because no item maps to it.
int16_t CChartInspectorXAxisController::RangeModeFromMenuItem(int32_t item)
{
    switch (item) {
    case 1: return -2;
    case 2: return 2;
    case 3: return -1;
    case 4: return 1;
    case 5: return 3;
    default: return 0;
    }
}
