/*
 * Lays out a pane whose parameter rows are named and counted by the specification itself. The
 * constructor joins the shared rows (headers, five labels, five price fields, the display group)
 * to the line rows it is given and binds them all; the rows carry conditions, so fewer parameters
 * means hidden rows, not a shorter list. DefineWidgets must run before SetWidgets, because it
 * records the group's loaded top, from which SetWidgets works out each position.
 */
#include "inspector/ui/CChartInspectorFormulaPlotController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BEditText.h"
#include "ui/BWindow.h"

#include <algorithm>

namespace {

using B = InspectorBindings<CIndicatorSpec>;
using F = CChartInspectorFormulaPlotController;

constexpr int32_t kParamHeader = 2199;
constexpr int32_t kDisplayHeader = 2198;
// Labels and fields step by 10 from their first id, so parameter 2 (counted from 0) has label 2020
// and field 2120.
constexpr int32_t kFormulaFirstLabel = 2000;
constexpr int32_t kFirstField = 2100;
constexpr int32_t kGroup = 2480;
constexpr int32_t kFieldLength = 10;

// A named document heads its parameters with the template; without a name the
// not-found title stands alone, and shows even when there is nothing under it.
BCFString ParamHeader(const CIndicatorSpec& spec)
{
    return F::WithTitle(F::IsNamed(spec) ? "xx Parameters:" : "xx", spec);
}

std::vector<InspectorBinding<CIndicatorSpec>> SharedRows(InspectorBinding<CIndicatorSpec>::Predicate displayShown)
{
    std::vector<InspectorBinding<CIndicatorSpec>> rows;
    rows.push_back(B::Label(kParamHeader, ParamHeader).ShownIf([](const CIndicatorSpec& spec) {
        return F::GetParamCount(spec) > 0 || !F::IsNamed(spec);
    }));
    rows.push_back(B::Label(kDisplayHeader, [](const CIndicatorSpec& spec) {
                       return F::WithTitle("xx Display:", spec);
                   }).ShownIf(std::move(displayShown)));
    for (int32_t k = 0; k < F::kParamRows; ++k) {
        const auto shown = [k](const CIndicatorSpec& spec) { return k < F::GetParamCount(spec); };
        rows.push_back(B::Label(kFormulaFirstLabel + 10 * k, [k](const CIndicatorSpec& spec) {
                           const BVector<BCFString>& names = spec.docData.texts;
                           // The count and the names are separate lists, so a parameter can be
                           // counted without having a name; it then shows a lone colon instead of
                           // reading past the end of the list.
                           BCFStringMut text(size_t(k) < names.items.size() ? names.items[size_t(k)] : BCFString());
                           return BCFString(text.Append(BCFString(":")));
                       }).ShownIf(shown));
    }
    for (int32_t k = 0; k < F::kParamRows; ++k) {
        // Hidden fields are read back too: they still hold the values shown.
        const auto price = [k](CIndicatorSpec& spec) -> BPrice& { return spec.calcParams.prices.items[size_t(k)]; };
        rows.push_back(B::PriceField(kFirstField + 10 * k, price, BPrice::kFloat, true, FilterNumberChars,
                                     kFieldLength)
                           .ShownIf([k](const CIndicatorSpec& spec) { return k < F::GetParamCount(spec); }));
    }
    rows.push_back(B::Group(kGroup));
    return rows;
}

} // namespace

CChartInspectorFormulaPlotController::CChartInspectorFormulaPlotController(CChartInspectorWindow* window,
                                                                           std::shared_ptr<CIndicatorSpec> spec,
                                                                           Row::Predicate displayHeaderShown,
                                                                           std::vector<Row> lineRows)
    : InspectorBoundController(window, std::move(spec))
{
    std::vector<Row> rows = SharedRows(std::move(displayHeaderShown));
    for (Row& row : lineRows)
        rows.push_back(std::move(row));
    // The parameter spec has been moved into the base and hides the member of the same name, so
    // the member needs this->.
    bindings.Bind(window, *this->spec, std::move(rows));
}

CChartInspectorFormulaPlotController::~CChartInspectorFormulaPlotController() = default;

BCFString CChartInspectorFormulaPlotController::GetObjectTypeString()
{
    const BVector<BCFString>& texts = spec->displayParams.texts;
    return MakePlotTypeString(texts.items.empty() ? BCFString() : texts.items[0]);
}

void CChartInspectorFormulaPlotController::DefineWidgets()
{
    InspectorBoundController::DefineWidgets();
    bindings.SetUp();
    // Read before SetWidgets moves the group. Taken later, it would already hold a shift, and the
    // next placement would add another.
    loadedTop = int16_t(bindings.Control(kGroup).GetFrame().origin.y);
}

void CChartInspectorFormulaPlotController::SetWidgets()
{
    // Placed from the top as loaded, so that refreshes never add up.
    const int32_t count = GetParamCount(*spec);
    BControl& group = bindings.Control(kGroup);
    // With 5 parameters the group stays at its loaded top, with 3 it rises by 2 * 19 = 38. Without
    // parameters the place is counted down from the top of the pane instead.
    const int16_t top = count >= 1 ? int16_t(loadedTop - (kParamRows - count) * kRowPitch)
                                   : int16_t(CChartInspectorWindow::GetPaneTop() + kGroupTopWithoutParams);
    group.MoveTo(int16_t(group.GetFrame().origin.x), top);
}

void CChartInspectorFormulaPlotController::UpdateWidgets()
{
    InspectorBoundController::UpdateWidgets();
    // A refresh while the user is in a field leaves its text ready to be typed over.
    const ControlRef focus = BWindow(window->GetWindowRef()).GetKeyboardFocus();
    // Focus may be nowhere or on another kind of control; the id test comes before BEditText so
    // that only a parameter field is treated as text.
    if (focus != nullptr && IsParamField(ControlID(focus)))
        BEditText(focus).SelectAll();
}

bool CChartInspectorFormulaPlotController::IsParamField(int32_t id) const
{
    // Accepts 2100, 2110, 2120, 2130 and 2140; 2105 fails the remainder test and 2150 the range.
    return id >= kFirstField && id < kFirstField + 10 * kParamRows && (id - kFirstField) % 10 == 0;
}

bool CChartInspectorFormulaPlotController::IsNamed(const CIndicatorSpec& spec)
{
    const BVector<BCFString>& texts = spec.displayParams.texts;
    return !texts.items.empty() && texts.items[0].IsNotEmpty();
}

BCFString CChartInspectorFormulaPlotController::GetDocumentTitle(const CIndicatorSpec& spec)
{
    return spec.GetName(false);
}

int32_t CChartInspectorFormulaPlotController::GetParamCount(const CIndicatorSpec& spec)
{
    const BVector<int32_t>& longs = spec.docData.longs;
    // The stored count is held to 0 to 5, because it decides both the group's position and which
    // of the five rows show; a stored 7 gives 5 and a missing one 0.
    return longs.items.empty() ? 0 : std::clamp(longs.items[0], 0, kParamRows);
}

BCFString CChartInspectorFormulaPlotController::WithTitle(const char* key, const CIndicatorSpec& spec)
{
    BCFStringMut text(LocalizedString("Charts", key));
    return BCFString(text.Replace(BCFString("xx"), GetDocumentTitle(spec)));
}
