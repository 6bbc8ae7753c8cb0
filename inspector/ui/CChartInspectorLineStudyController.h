#pragma once
// What the panes of the six line studies share: the private copy of the selected
// study (an object of the study's own kind, with no event target, so it never
// announces itself), the study's own name as the item kind, and the binding of the
// pane's table to that copy. Edits go to the chart view as the whole study.

#include "charts/CLineStudy.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/InspectorBoundController.h"

#include <memory>
#include <vector>

class CChartInspectorLineStudyController
    : public InspectorBoundController<CChartInspectorBaseWidgetsController, CLineStudy>
{
public:
    using Row = InspectorBinding<CLineStudy>;

    // typeCode: the study kind of the copy; data: the selected study (null keeps the
    // kind's defaults); pane: the pane window's name; table: the pane's controls.
    CChartInspectorLineStudyController(CChartInspectorWindow* window, int32_t typeCode, void* data, const char* pane,
                                       std::vector<Row> table);
    ~CChartInspectorLineStudyController() override;

    BCFString GetNibWindowName() override { return BCFString(pane); }
    // The study's own name ("Trendline").
    BCFString GetObjectTypeString() override;
    // Copies every member of the study; a study whose lists are shorter than its
    // kind uses gets the kind's default entries appended, so no row reads past them.
    void SetData(void* data) override;

    const CLineStudy& GetStudy() const { return *study; }

    // Rows every study pane uses.
    static Row DateField(int32_t id, size_t index);
    static Row PriceField(int32_t id, size_t index);
    static Row LineColor(int32_t id, size_t line);
    // The thickness-only style menu of a line.
    static Row LineThickness(int32_t id, size_t line);
    // Whether a line is drawn: its record's shown flag.
    static Row LineShown(int32_t id, size_t line);
    // The option switch, flag 0.
    static Row OptionFlag(int32_t id);

private:
    std::shared_ptr<CLineStudy> study;
    std::shared_ptr<const CLineStudy> defaults;   // the kind's default lists
    const char* pane;
};
