#include "inspector/ui/CChartInspectorYAxisController.h"

#include "foundation/CommonStrings.h"

namespace {

using YAxisB = InspectorBindings<CChartYAxisSelectionRec>;

constexpr int32_t kYRangeMode = 2020;
// The common word "None".
constexpr int32_t kYAxisCommonNone = 110012;

// Item index = location code: 1 left, 2 right, 3 both sides, 5 hidden.
vexil::MenuModel LocationMenu()
{
    vexil::MenuModel menu;
    for (const char* key : {"Left", "Right", "Both Sides"})
        menu.AppendItem(LocalizedString("Charts", key));
    menu.AppendSeparator();
    menu.AppendItem(LocalizedString("Charts", "Hidden"));
    return menu;
}

// Item index = range mode: 1 the visible bars, 2 all the data, 3 the specified range.
vexil::MenuModel RangeMenu()
{
    vexil::MenuModel menu;
    for (const char* key : {"Fit Visible Data", "Fit All Data", "Specified Range"})
        menu.AppendItem(LocalizedString("Charts", key));
    return menu;
}

// Item index = grid frequency: 1 none, 3 major lines, 4 major and minor lines.
vexil::MenuModel YGridMenu()
{
    vexil::MenuModel menu;
    menu.AppendItem(GetCommonString(kYAxisCommonNone));
    menu.AppendSeparator();
    menu.AppendItem(LocalizedString("Charts", "Major Lines"));
    menu.AppendItem(LocalizedString("Charts", "Major and Minor Lines"));
    return menu;
}

// A bound shown with the decimals the axis shows; read only in the specified range.
template <class Ref>
YAxisB::Row Bound(int32_t id, Ref ref, const std::function<bool(const CChartYAxisSelectionRec&)>& specified)
{
    YAxisB::Row row = YAxisB::Field(id, FilterNumberChars, 30);
    row.format = [ref](const CChartYAxisSelectionRec& a) {
        return ref(const_cast<CChartYAxisSelectionRec&>(a)).Format(a.decimals, true, false);
    };
    row.parse = [ref](CChartYAxisSelectionRec& a, const BCFString& text) { ref(a) = BPrice::Parse(text); };
    row.differs = [ref](const CChartYAxisSelectionRec& a, const BCFString& text) {
        return BPrice::Parse(text) != ref(const_cast<CChartYAxisSelectionRec&>(a));
    };
    row.readIf = specified;
    return row;
}

} // namespace

CChartInspectorYAxisController::CChartInspectorYAxisController(CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window)
{
    SetData(data);
    const auto specified = [this](const CChartYAxisSelectionRec&) {
        return bindings.ValueOf(kYRangeMode) == vexil::kYRangeFixed;
    };
    // Typing a bound means the user wants the range as typed.
    const auto selectSpecified = [this] { bindings.ShowValue(kYRangeMode, vexil::kYRangeFixed); };
    bindings.Bind(
        window, axis,
        {
            YAxisB::MappedPopup(
                 2000,
                 [](const CChartYAxisSelectionRec& a) {
                     return int32_t(BPrice::MenuItemFromDecimals(a.specs.decimals, true));
                 },
                 [](CChartYAxisSelectionRec& a, int32_t item) {
                     a.specs.decimals = BPrice::DecimalsFromMenuItem(int16_t(item), true);
                 })
                .Menu([] { return BPrice::MakeDecimalsMenu(true); }),
            YAxisB::Popup(2010, [](CChartYAxisSelectionRec& a) -> auto& { return a.specs.location; }).Menu(LocationMenu),
            YAxisB::Popup(kYRangeMode, [](CChartYAxisSelectionRec& a) -> auto& { return a.specs.rangeMode; })
                .Menu(RangeMenu),
            Bound(2110, [](CChartYAxisSelectionRec& a) -> BPrice& { return a.specs.minimum; }, specified)
                .BeforeCommit(selectSpecified),
            Bound(2120, [](CChartYAxisSelectionRec& a) -> BPrice& { return a.specs.maximum; }, specified)
                .BeforeCommit(selectSpecified),
            YAxisB::Check(2400, [](CChartYAxisSelectionRec& a) -> auto& { return a.specs.logScale; }),
            YAxisB::Popup(2300, [](CChartYAxisSelectionRec& a) -> auto& { return a.specs.gridFrequency; })
                .Menu(YGridMenu),
        },
        &axis.specs);
    // A specified range must run upwards, and a logarithmic scale over it must start
    // above zero: otherwise the chart has no scale to draw with. Only a change of the
    // bounds or the scale is refused, so the range can be chosen before it is typed.
    bindings.RefuseUnless([](const CChartYAxisSelectionRec& before, const CChartYAxisSelectionRec& after) {
        const CChartYAxisRecSpecs& a = after.specs;
        const bool changed = a.minimum != before.specs.minimum || a.maximum != before.specs.maximum ||
                             a.logScale != before.specs.logScale;
        if (!changed || a.rangeMode != vexil::kYRangeFixed)
            return true;
        return a.minimum < a.maximum && (!a.logScale || a.minimum > 0.0);
    });
}

CChartInspectorYAxisController::~CChartInspectorYAxisController() = default;

BCFString CChartInspectorYAxisController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Price (Y) Axis");
}

void CChartInspectorYAxisController::SetData(void* data)
{
    if (data != nullptr)
        axis = *static_cast<const CChartYAxisSelectionRec*>(data);
}
