/*
 * Builds the undo actions for changes made in a chart view. The methods take the view's action
 * host, pass it with the wanted state, ids or positions to an action's constructor, and return the
 * new action to the caller, who owns it; they do not perform it. RegisterChartViewActions connects
 * this to the rest: it registers the action kinds, installs the factory, and installs the reader
 * through which a view takes over a shared undo list.
 */
#include "charts/ui/ChartViewActionFactory.h"

#include "charts/ChartActionKinds.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartUndoHistoryReader.h"
#include "foundation/BFile.h"
#include "quotes/CDataFoldersRec.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"

std::unique_ptr<BAction> ChartViewActionFactory::MakeBodyAction(CChartView& view, const CChartSpecsRec& after)
{
    return std::make_unique<CChartBodyAction>(&view.GetActionHost(), after);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeXAxisAction(CChartView& view, const CChartXAxisRec& after,
                                                                 int32_t kind)
{
    return std::make_unique<CChartXAxisAction>(&view.GetActionHost(), after, kind);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeYAxisAction(CChartView& view, const CChartYAxisRecSpecs& after,
                                                                 int32_t axisId)
{
    return std::make_unique<CChartYAxisAction>(&view.GetActionHost(), after, axisId);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakePaneHeadingAction(CChartView& view,
                                                                       const CChartPaneHeadRec& after, int32_t pane)
{
    return std::make_unique<CChartPaneHeadAction>(&view.GetActionHost(), after, pane);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakePaneRemoveAction(CChartView& view, int32_t pane)
{
    return std::make_unique<CChartPaneRemoveAction>(&view.GetActionHost(), pane);
}

// Shares its action class with MakePaneSizesAction but uses another constructor: here the action
// gets a mode and a pane, there the finished lists of sizes.
std::unique_ptr<BAction> ChartViewActionFactory::MakePaneSizeAction(CChartView& view, int32_t mode, int32_t pane)
{
    return std::make_unique<CChartPaneResizeAction>(&view.GetActionHost(), mode, pane);
}

// Takes the sizes from before as well as after, because a live drag has already resized the panes
// by the time the action is made and the old sizes can no longer be read from the chart.
std::unique_ptr<BAction> ChartViewActionFactory::MakePaneSizesAction(CChartView& view,
                                                                     const BVector<CChartPaneSizeRec>& before,
                                                                     const BVector<CChartPaneSizeRec>& after)
{
    return std::make_unique<CChartPaneResizeAction>(&view.GetActionHost(), before, after);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakePaneReorderAction(CChartView& view, int32_t from, int32_t to)
{
    return std::make_unique<CChartPaneReorderAction>(&view.GetActionHost(), from, to);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeLineStudyEditAction(CChartView& view, const CLineStudy& after,
                                                                         int32_t id, int32_t kind)
{
    return std::make_unique<CChartLineStudyEditAction>(&view.GetActionHost(), after, id, kind, false);
}

// Builds the same action as MakeLineStudyEditAction, with the id read from the study itself. The
// dragged working copy must therefore still carry the id of the study it stands for.
std::unique_ptr<BAction> ChartViewActionFactory::MakeLineStudyDragAction(CChartView& view, const CLineStudy& after,
                                                                         int32_t kind)
{
    return std::make_unique<CChartLineStudyEditAction>(&view.GetActionHost(), after, after.id, kind, false);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeTextItemEditAction(CChartView& view,
                                                                        const CChartTextItem* oldItem,
                                                                        const CChartTextItem& newItem, int32_t kind)
{
    // The id comes from newItem, so an edited copy must keep the id of the item it replaces;
    // oldItem is passed on as the pointer received.
    return std::make_unique<CChartTextItemEditAction>(&view.GetActionHost(), oldItem, newItem, newItem.id, kind,
                                                      false);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeLineStudyRemoveAction(CChartView& view, int32_t id, bool cut)
{
    return std::make_unique<CChartLineStudyRemoveAction>(&view.GetActionHost(), id, cut);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeTextItemRemoveAction(CChartView& view, int32_t id, bool cut)
{
    return std::make_unique<CChartTextItemRemoveAction>(&view.GetActionHost(), id, cut);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeLineStudyAddAction(CChartView& view, const CLineStudy& study,
                                                                        int32_t pane, int32_t mode)
{
    // The study goes in by reference and the pane and mode as given; the text item version below
    // passes its arguments in the same order, so keep the two alike.
    return std::make_unique<CChartAddLineStudyAction>(&view.GetActionHost(), study, pane, 0, mode);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeTextItemAddAction(CChartView& view, const CChartTextItem& item,
                                                                       int32_t pane, int32_t mode)
{
    return std::make_unique<CChartAddTextItemAction>(&view.GetActionHost(), item, pane, 0, mode);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakePlotEditAction(CChartView& view, const CIndicatorSpec& after,
                                                                    int32_t specId)
{
    return std::make_unique<CChartPlotEditSpecsAction>(&view.GetActionHost(), after, specId);
}

// Describes the new indicator by an identity: the type code alone when document is null, or the
// type code with a folder selector and a file reference when it is given. Without a document those
// two members keep their defaults.
std::unique_ptr<BAction> ChartViewActionFactory::MakeIndicatorAddAction(CChartView& view, int32_t typeCode,
                                                                        const std::filesystem::path* document,
                                                                        int32_t pane, int32_t axis)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = typeCode;
    if (document != nullptr) {
        // A formula-based kind is named by its document.
        identity.folderSelector = vexil::kFolderCustomIndicator;
        // The identity refers to the document through an alias handle made here, not through the
        // path, so the path need not outlive this call.
        identity.fileRef = BFile(*document).NewAliasHandle();
    }
    // The last argument is the place where MakeIndicatorDuplicateAction passes the spec to copy;
    // -1 stands for no source.
    return std::make_unique<CChartAddIndicatorAction>(&view.GetActionHost(), identity, pane, axis, -1);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeIndicatorDuplicateAction(CChartView& view, int32_t sourceSpecId,
                                                                              int32_t pane, int32_t axis)
{
    // The identity stays blank because the source spec id tells the action what to copy.
    return std::make_unique<CChartAddIndicatorAction>(&view.GetActionHost(), CIndicatorIdentityRec(), pane, axis,
                                                      sourceSpecId);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeIndicatorPasteAction(CChartView& view,
                                                                          std::shared_ptr<CIndicatorSpec> spec,
                                                                          int32_t pane, int32_t axis)
{
    // A null spec yields a null action, so callers must test the result before using it.
    if (spec == nullptr)
        return nullptr;
    // The shared pointer is moved on, and this constructor takes the spec itself in place of an
    // identity and a source id.
    return std::make_unique<CChartAddIndicatorAction>(&view.GetActionHost(), std::move(spec), pane, axis);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeIndicatorRemoveAction(CChartView& view, int32_t specId, bool cut)
{
    return std::make_unique<CChartRemoveIndicatorAction>(&view.GetActionHost(), specId, cut);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeIndicatorMoveAction(CChartView& view, int32_t specId,
                                                                         int32_t pane, int32_t axis)
{
    return std::make_unique<CChartMoveIndicatorAction>(&view.GetActionHost(), specId, pane, axis);
}

std::unique_ptr<BAction> ChartViewActionFactory::MakeApplyTemplateAction(CChartView& view,
                                                                         const std::filesystem::path& file)
{
    // The templates folder is looked up when the action is made, and the action receives it beside
    // the chosen file.
    return std::make_unique<CChartApplyTemplateAction>(&view.GetActionHost(), file, GetDataFolders().templates);
}

namespace vexil {

// Has to run before a view reads a shared undo list: until the reader is in place,
// ReadChartUndoHistory empties the list instead. The reader captures nothing and gets its view at
// the call, so it holds no view alive and serves whichever chart is reading.
void RegisterChartViewActions()
{
    RegisterChartActions();
    SetChartActionFactory(std::make_shared<ChartViewActionFactory>());
    // Charts kept in step share one undo list; each reads it bound to itself.
    SetChartUndoHistoryReader([](CChartView& view, BStream& stream) { view.StreamInUndoHistory(stream); });
}

} // namespace vexil
