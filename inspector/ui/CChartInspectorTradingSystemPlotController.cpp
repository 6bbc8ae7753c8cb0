/*
 * Supplies the four tabs of a trading-system plot to the shared tabbed controller: for each tab a
 * pane form, a table of bindings and any setup after binding. The base asks for these whenever it
 * builds a tab, so nothing is bound in the constructor. All tabs edit one specification, and each
 * table uses its own indexes into the same flags, colour pairs and display numbers. An index used
 * on two tabs would tie their controls to one setting.
 */
#include "inspector/ui/CChartInspectorTradingSystemPlotController.h"

#include "app/ui/ChartMenuIconPainter.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorPlotRows.h"
#include "ui/BHIView.h"

#include <QColor>

#include <iterator>

using B = InspectorBindings<CIndicatorSpec>;

namespace {

constexpr int32_t kEquityDisplayGroup = 2480;

// A pop-up over display long n: the item whose index is the long's low 16 bits.
B::Row Choice(int32_t id, size_t n)
{
    // A stored 0x10003 shows item 3. Writing stores the bare item number, so the bits above the
    // low 16 become 0.
    return B::MappedPopup(
        id, [n](const CIndicatorSpec& spec) { return spec.displayParams.longs.items[n] & 0xFFFF; },
        [n](CIndicatorSpec& spec, int32_t item) { spec.displayParams.longs.items[n] = item; });
}

vexil::MenuModel MarkerShapeMenu()
{
    // Takes a copy of the menu, so the icons are attached to this pane's menu and not to the one
    // the builder returned.
    vexil::MenuModel shapes = *CTradingSystemIndicatorSpec::BuildMarkerShapeMenu();
    ChartMenuIconPainter::AttachMarkerIcons(shapes, QColor(Qt::black));
    return shapes;
}

std::vector<B::Row> MarkerRows()
{
    std::vector<B::Row> rows{
        B::Check(3000, vexil::inspector::DisplayFlag(0)),
        B::ColorPair(3010, vexil::inspector::Pair(0)),
        Choice(3020, 0).Menu(MarkerShapeMenu),
        B::Check(3100, vexil::inspector::DisplayFlag(1)),
        Choice(3110, 1),
        B::ColorPair(3130, vexil::inspector::Pair(1)),
        B::ColorPair(3150, vexil::inspector::Pair(2)),
        B::Check(3200, vexil::inspector::DisplayFlag(2)),
        Choice(3210, 2),
        B::Check(3220, vexil::inspector::DisplayFlag(3)),
        B::Check(3280, vexil::inspector::DisplayFlag(4)),
        B::Check(3310, vexil::inspector::DisplayFlag(5)),
    };
    // The further caption colours, first and second kind of signal in turn.
    const int32_t captionColors[] = {3260, 3270, 3290, 3300, 3320, 3330};
    // Pairs 0 to 2 are taken by the rows above, so these run on from 3: 3260 gets pair 3 and 3330
    // gets pair 8. The shading tab continues with 9 and 10.
    for (size_t i = 0; i < std::size(captionColors); ++i)
        rows.push_back(B::ColorPair(captionColors[i], vexil::inspector::Pair(3 + i)));
    return rows;
}

std::vector<B::Row> TracingRows()
{
    return {
        B::Color(4010, vexil::inspector::Line(0)),        B::Style(4020, vexil::inspector::Line(0)),
        B::Color(4040, vexil::inspector::Line(1)),        B::Style(4050, vexil::inspector::Line(1)),
        B::Check(4100, vexil::inspector::DisplayFlag(6)), B::Check(4200, vexil::inspector::DisplayFlag(7)),
        B::Check(4300, vexil::inspector::DisplayFlag(8)), Choice(4310, 3),
    };
}

std::vector<B::Row> ShadingRows()
{
    // 5020 and 5050 carry no setting: they show nothing, read nothing, and a choice
    // there sends the copy unchanged.
    return {
        B::ColorPair(5010, vexil::inspector::Pair(9)),       B::MappedPopup(5020, nullptr, nullptr),
        B::ColorPair(5040, vexil::inspector::Pair(10)),      B::MappedPopup(5050, nullptr, nullptr),
        B::Radio(5100, vexil::inspector::DisplayLong(6), 0), B::Check(5200, vexil::inspector::DisplayFlag(9)),
    };
}

} // namespace

CChartInspectorTradingSystemPlotController::CChartInspectorTradingSystemPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorSystemPlotController(window, std::move(spec))
{
    // Only fills the specification. The base binds the rows later, when DefineWidgets builds the
    // first tab.
    SetData(data);
}

int32_t& CChartInspectorTradingSystemPlotController::LastTab()
{
    // The slot is keyed by this class, so another kind of plot does not move its tab. It is
    // returned by reference because the base also assigns the newly chosen tab through it.
    return vexil::ProcessContext::Current().Get<InspectorLastTab<CChartInspectorTradingSystemPlotController>>().tab;
}

BCFString CChartInspectorTradingSystemPlotController::GetTabPaneName(int32_t tab)
{
    switch (tab) {
    case kParamsTab:
        return BCFString("SysTest Params Farm");
    case kMarkersTab:
        return BCFString("SysTest Markers Farm");
    case kTracingTab:
        return BCFString("SysTest Tracing Farm");
    // Values other than the three named tabs get the shading pane. GetTabRows must fall back the
    // same way, because the rows are bound to the controls of the form named here.
    default:
        return BCFString("SysTest Shading Farm");
    }
}

std::vector<CChartInspectorSystemPlotController::Row> CChartInspectorTradingSystemPlotController::GetTabRows(int32_t tab)
{
    switch (tab) {
    case kParamsTab:
        return GetParamRows();
    case kMarkersTab:
        return MarkerRows();
    case kTracingTab:
        return TracingRows();
    default:
        return ShadingRows();
    }
}

void CChartInspectorTradingSystemPlotController::SetUpTab(int32_t tab)
{
    // The shared pane's equity-line display rows have no setting here.
    if (tab == kParamsTab)
        delete BHIView::FindByID(window->GetWindowRef(), kEquityDisplayGroup).GetViewRef();
}
