#pragma once
// The inspector's pane of the indicators with one period and one line (bull and bear
// power): the period, the line's colour and its style. The colour commits at once,
// the style when the menu changes the line, the period when left holding another
// number.

#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BStaticText.h"

#include <memory>

class CIndicatorSpec;

class CChartInspector1EFController : public CChartInspectorBaseWidgetsController
{
public:
    // spec: the kind's own specification, overwritten by data when given.
    CChartInspector1EFController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data);
    ~CChartInspector1EFController() override;

    BCFString GetNibWindowName() override { return BCFString("1 EF Plot"); }
    // "xx Plot" with the indicator's long name.
    BCFString GetObjectTypeString() override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    void SetData(void* data) override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

    const CIndicatorSpec& GetSpec() const { return *spec; }

private:
    void PullState();
    void Send();

    BStaticText title;         // 2199
    BEditText period;          // 2010
    BColorButton lineColor;    // 2020
    BControl lineStyle;        // 2030, opens the style menu
    std::shared_ptr<CIndicatorSpec> spec;
};
