/*
 * Declares the factory that answers the ChartActionFactory interface with the chart's undo
 * actions, and the function that installs it. An edit is described by the state wanted afterwards,
 * while a removal or a move is described by ids and positions. The caller receives the action as a
 * unique_ptr and decides what happens to it.
 */
#pragma once
// The chart view's factory of the real chart undo actions, and its installation.

#include "charts/ui/ChartActionFactory.h"

// Has no fields, so the single instance made at registration can serve many views; what differs
// between calls comes in through the arguments. State added here would be shared by those views.
class ChartViewActionFactory : public ChartActionFactory
{
public:
    std::unique_ptr<BAction> MakeBodyAction(CChartView& view, const CChartSpecsRec& after) override;
    // The kind is passed through to the action unchanged, as it is in the line study and text item
    // edits.
    std::unique_ptr<BAction> MakeXAxisAction(CChartView& view, const CChartXAxisRec& after, int32_t kind) override;
    std::unique_ptr<BAction> MakeYAxisAction(CChartView& view, const CChartYAxisRecSpecs& after,
                                             int32_t axisId) override;
    std::unique_ptr<BAction> MakePaneHeadingAction(CChartView& view, const CChartPaneHeadRec& after,
                                                   int32_t pane) override;
    std::unique_ptr<BAction> MakePaneRemoveAction(CChartView& view, int32_t pane) override;
    std::unique_ptr<BAction> MakePaneSizeAction(CChartView& view, int32_t mode, int32_t pane) override;
    // For sizes that are already settled, such as after a live drag; before must be saved by the
    // caller ahead of the first change.
    std::unique_ptr<BAction> MakePaneSizesAction(CChartView& view, const BVector<CChartPaneSizeRec>& before,
                                                 const BVector<CChartPaneSizeRec>& after) override;
    std::unique_ptr<BAction> MakePaneReorderAction(CChartView& view, int32_t from, int32_t to) override;
    std::unique_ptr<BAction> MakeLineStudyEditAction(CChartView& view, const CLineStudy& after, int32_t id,
                                                     int32_t kind) override;
    // Has no id parameter: the id is read from after.
    std::unique_ptr<BAction> MakeLineStudyDragAction(CChartView& view, const CLineStudy& after, int32_t kind) override;
    // The id is read from newItem, not from oldItem.
    std::unique_ptr<BAction> MakeTextItemEditAction(CChartView& view, const CChartTextItem* oldItem,
                                                    const CChartTextItem& newItem, int32_t kind) override;
    std::unique_ptr<BAction> MakeLineStudyRemoveAction(CChartView& view, int32_t id, bool cut) override;
    std::unique_ptr<BAction> MakeTextItemRemoveAction(CChartView& view, int32_t id, bool cut) override;
    std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView& view, const CLineStudy& study, int32_t pane,
                                                    int32_t mode) override;
    std::unique_ptr<BAction> MakeTextItemAddAction(CChartView& view, const CChartTextItem& item, int32_t pane,
                                                   int32_t mode) override;
    std::unique_ptr<BAction> MakePlotEditAction(CChartView& view, const CIndicatorSpec& after,
                                                int32_t specId) override;
    // A null document means that typeCode alone names the indicator; otherwise document points to
    // the file of a formula-based one and is read during the call.
    std::unique_ptr<BAction> MakeIndicatorAddAction(CChartView& view, int32_t typeCode,
                                                    const std::filesystem::path* document, int32_t pane,
                                                    int32_t axis) override;
    // Copies a spec already known by its id, whereas pasting brings the spec object along.
    std::unique_ptr<BAction> MakeIndicatorDuplicateAction(CChartView& view, int32_t sourceSpecId, int32_t pane,
                                                          int32_t axis) override;
    // Returns null when spec is null, unlike the other methods here.
    std::unique_ptr<BAction> MakeIndicatorPasteAction(CChartView& view, std::shared_ptr<CIndicatorSpec> spec,
                                                      int32_t pane, int32_t axis) override;
    std::unique_ptr<BAction> MakeIndicatorRemoveAction(CChartView& view, int32_t specId, bool cut) override;
    std::unique_ptr<BAction> MakeIndicatorMoveAction(CChartView& view, int32_t specId, int32_t pane,
                                                     int32_t axis) override;
    std::unique_ptr<BAction> MakeApplyTemplateAction(CChartView& view, const std::filesystem::path& file) override;
};

namespace vexil {
// Installs the factory for every chart view of the process, and enters the actions
// into the chart model's registry so saved undo histories can be read.
void RegisterChartViewActions();
} // namespace vexil
