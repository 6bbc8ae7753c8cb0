#pragma once
// What the panes of the price plot's bars, candlestick and point-and-figure styles
// share: a copy of the plot's specification, a table of switches and pop-ups, and
// colour buttons over colour pairs. A pair is shown and stored for the current chart
// background only; no second colour is derived from it. Every hit commits; these panes
// have no fields and no style buttons.

#include "indicators/engine/CChartDualRGBARec.h"
#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"
#include "ui/BColorButton.h"

#include <functional>
#include <memory>
#include <vector>

class CChartInspectorPricePlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    using Row = InspectorBinding<CIndicatorSpec>;
    using PairRef = std::function<CChartDualRGBARec&(CIndicatorSpec&)>;
    struct PairButton
    {
        int32_t id = 0;
        PairRef pair;
    };

    // data: the selected plot (null keeps the defaults); pane: the pane window's name;
    // pairs: the colour buttons, read first; table: the other controls, read after.
    CChartInspectorPricePlotController(CChartInspectorWindow* window, void* data, const char* pane,
                                       std::vector<PairButton> pairs, std::vector<Row> table);
    ~CChartInspectorPricePlotController() override;

    BCFString GetNibWindowName() override { return BCFString(pane); }
    // The specification, its lists padded to the price plot's layout.
    void SetData(void* data) override;
    void DefineWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // Reads every control back into the copy; sends nothing.
    void PullState();

    // Colour pair n of the plot's settings.
    static PairRef ColorPair(size_t n);
    // The colour pair of line record n's first style.
    static PairRef LineColor(size_t n);
    // Calculation long n and display flag n.
    static std::function<int32_t&(CIndicatorSpec&)> CalcLong(size_t n);
    static std::function<uint8_t&(CIndicatorSpec&)> DisplayFlag(size_t n);

private:
    const char* pane;
    std::vector<PairButton> pairs;
    std::vector<std::unique_ptr<BColorButton>> buttons;   // one per pair, in order
};
