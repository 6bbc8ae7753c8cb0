#pragma once
// What the panes of the two plots whose calculation lives in a document of the user's
// share (the binary wave over a trading system, the custom indicator over a formula):
// up to five parameter rows named and counted by the document, the headers, and the
// display group that closes up under the last parameter row shown. The layout is
// rebuilt on every refresh, because the document may have changed since; the group
// is always placed from where the pane put it, so refreshes never move it further.
// Parameter fields commit when left holding another price; colour buttons on a hit.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

#include <memory>
#include <vector>

class CChartInspectorFormulaPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    using Row = InspectorBinding<CIndicatorSpec>;

    static constexpr int32_t kParamRows = 5;
    // Parameter rows lie this far apart in the panes.
    static constexpr int16_t kRowPitch = 19;
    // Where the group goes without parameters, from the top of the pane.
    static constexpr int16_t kGroupTopWithoutParams = 57;

    // spec: the kind's own default specification, which the kind then sets from the
    // selected plot's; displayHeaderShown: when the display header shows; lineRows:
    // the pane's rows beyond the shared ones (headers, parameter rows, display group).
    CChartInspectorFormulaPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                         Row::Predicate displayHeaderShown, std::vector<Row> lineRows);
    ~CChartInspectorFormulaPlotController() override;

    // "xx Plot" with the document's name as stored (possibly empty).
    BCFString GetObjectTypeString() override;
    // Binds the controls, gives the parameter fields their key filter and takes the
    // display group's top as loaded.
    void DefineWidgets() override;
    // Key filters are set once, in DefineWidgets; this places the display group.
    void SetWidgets() override;
    // The values, the labels and which rows show, all from the copy.
    void UpdateWidgets() override;

    // Whether the indicator's settings name its formula document.
    static bool IsNamed(const CIndicatorSpec& spec);
    // The document's name, or the kind's not-found text.
    static BCFString GetDocumentTitle(const CIndicatorSpec& spec);
    // The number of parameters (0 to 5).
    static int32_t GetParamCount(const CIndicatorSpec& spec);
    // The text of key in the table "Charts" with "xx" replaced by the document title.
    static BCFString WithTitle(const char* key, const CIndicatorSpec& spec);

private:
    bool IsParamField(int32_t id) const;

    int16_t loadedTop = 0;   // the display group's, in window coordinates
};
