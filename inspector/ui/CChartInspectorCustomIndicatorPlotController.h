#pragma once
// The pane of a custom indicator ('CstI'): the formula's parameters as its document
// names and counts them, and one row of label, colour and style per line the formula
// plots, last line first from the second row; the first row, in the place of the
// display header, only when there are five lines. A formula without lines shows its
// parameters and no line row.

#include "indicators/engine/CIndicatorLineRec.h"
#include "inspector/ui/CChartInspectorFormulaPlotController.h"

class CChartInspectorCustomIndicatorPlotController : public CChartInspectorFormulaPlotController
{
public:
    static constexpr int32_t kLineRows = 5;

    // data: the selected plot's specification; null keeps the defaults.
    CChartInspectorCustomIndicatorPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorCustomIndicatorPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("CustInd Plot"); }
    // The specification, its lists padded to the custom indicator's layout.
    void SetData(void* data) override;
    // A style button of a row without a line opens nothing.
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;

    // The line record that line row (1 to 5) shows with lines lines plotted; -1 for none.
    static int32_t GetLineOfRow(int32_t row, int32_t lines);
    // The number of lines the formula plots (0 to 5).
    static int32_t GetLineCount(const CIndicatorSpec& spec);

private:
    // The line rows; noLine stands for the line of a row that shows none.
    static std::vector<Row> LineRows(CIndicatorLineRec* noLine);

    CIndicatorLineRec noLine;   // what a row without a line refers to; never read back
};
