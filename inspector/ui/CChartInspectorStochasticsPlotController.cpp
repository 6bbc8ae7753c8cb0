/*
 * Binds a stochastics plot's controls to its specification, with special handling for a reference
 * value that does not apply to every display. The constructor takes in the data, then builds the
 * rows in the order they are read. One test on the display parameter decides what the reference
 * field shows, whether it is read back and whether it is active, so these three stay in step.
 */
#include "inspector/ui/CChartInspectorStochasticsPlotController.h"

#include "foundation/CommonStrings.h"
#include "inspector/ui/InspectorPlotRows.h"
#include "ui/BControl.h"

using B = InspectorBindings<CIndicatorSpec>;

namespace {

constexpr int32_t kRefValue = 2710;
constexpr int32_t kDisplay = 2510;
constexpr size_t kDisplayParam = 4;
// From this display on the plot is the oscillator, which has no reference value.
constexpr int32_t kOscillatorDisplay = 4;

// Display 3 passes and display 4 does not. On a change from 3 to 4 the reference row is read while
// the copy still says 3, so a level just typed is kept. From 4 to 3 the copy still says 4, so the
// 0 on show is not stored.
bool RefApplies(const CIndicatorSpec& spec)
{
    return spec.calcParams.longs.items[kDisplayParam] < kOscillatorDisplay;
}

CIndicatorLineRec& RefLine(CIndicatorSpec& spec)
{
    return spec.horzLines.items[0].line;
}

// The oscillator shows 0 without touching the stored value, which comes back with
// the other displays; the field is read only while it showed the value.
B::Row RefValueField()
{
    B::Row row = B::Field(kRefValue, FilterNumberChars, 30);
    row.format = [](const CIndicatorSpec& spec) {
        return vexil::FormatPlainPrice(RefApplies(spec) ? spec.horzLines.items[0].level : BPrice(), true);
    };
    row.parse = [](CIndicatorSpec& spec, const BCFString& text) { spec.horzLines.items[0].level = BPrice::Parse(text); };
    // Compares parsed prices, not characters, so another spelling of the same number is no
    // difference.
    row.differs = [](const CIndicatorSpec& spec, const BCFString& text) {
        return BPrice::Parse(text) != spec.horzLines.items[0].level;
    };
    return std::move(row).ReadIf(RefApplies);
}

} // namespace

CChartInspectorStochasticsPlotController::CChartInspectorStochasticsPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    std::vector<B::Row> rows;
    rows.push_back(B::IntField(2010, vexil::inspector::CalcLong(0), FilterDigits, 5));
    rows.push_back(B::IntField(2110, vexil::inspector::CalcLong(1), FilterDigits, 5));
    rows.push_back(B::Color(2020, vexil::inspector::Line(0)));
    rows.push_back(B::Style(2030, vexil::inspector::Line(0)));
    rows.push_back(B::IntField(2210, vexil::inspector::CalcLong(2), FilterDigits, 5));
    rows.push_back(B::Color(2220, vexil::inspector::Line(1)));
    rows.push_back(B::Style(2230, vexil::inspector::Line(1)));
    rows.push_back(B::Popup(2410, vexil::inspector::CalcLong(3)).Menu(BuildMATypeMenu));
    // Before the display's row: read while the copy holds the display that was shown.
    rows.push_back(RefValueField());
    rows.push_back(B::Popup(kDisplay, vexil::inspector::CalcLong(kDisplayParam)));
    rows.push_back(B::Check(2700, [](CIndicatorSpec& s) -> auto& { return s.horzLines.items[0].shown; }));
    rows.push_back(B::Color(2720, RefLine));
    rows.push_back(B::Style(2730, RefLine, false, false));
    bindings.Bind(window, *this->spec, std::move(rows));
}

BCFString CChartInspectorStochasticsPlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Stochastics Plot");
}

void CChartInspectorStochasticsPlotController::UpdateWidgets()
{
    // The base refreshes the rows first. The field's active state is then set again at each
    // refresh, because the display may have changed since the last one.
    InspectorBoundController::UpdateWidgets();
    bindings.Control(kRefValue).SetActive(RefApplies(*spec));
}
