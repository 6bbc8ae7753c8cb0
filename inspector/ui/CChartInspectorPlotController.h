#pragma once
// What every indicator plot's pane shares: the private copy of the selected
// indicator's specification (of the indicator's own kind), the "xx Plot" name, and
// sending the copy to the chart view.

#include "inspector/ui/CChartInspectorBaseWidgetsController.h"

#include <memory>

class CIndicatorLineRec;
class CIndicatorSpec;

class CChartInspectorPlotController : public CChartInspectorBaseWidgetsController
{
public:
    // spec: a specification of the indicator's kind, overwritten by data when given.
    CChartInspectorPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec);
    ~CChartInspectorPlotController() override;

    // "xx Plot" with the indicator's long name.
    BCFString GetObjectTypeString() override;
    // Assigns the given specification into the copy; null leaves it.
    void SetData(void* data) override;

    const CIndicatorSpec& GetSpec() const { return *spec; }

protected:
    // The text of key in the table "Indicators" with "xx" replaced by the long name.
    BCFString WithIndicatorName(const char* key) const;
    // The copy as a committed edit.
    void Send();
    // Pops the line-style menu under button for line (with adornments or not) and
    // sends the copy when the choice changed the line; answers 0 (handled).
    OSStatus PopupStyleAndSend(CIndicatorLineRec& line, ControlRef button, bool withAdornment);

    std::shared_ptr<CIndicatorSpec> spec;
};
