#pragma once
// How the chart view makes its undo actions. The chart window installs the factory
// that builds the real actions; until one is installed every Make answers null and
// the commands change nothing. Global (not in vexil) because vexil::ChartActionFactory
// already names the registry's reader of saved actions.

#include "charts/CChartPaneRec.h"
#include "containers/BVector.h"

#include <cstdint>
#include <filesystem>
#include <memory>

class BAction;
class CChartPaneHeadRec;
struct CChartPaneSizeRec;
template <class T>
class BVector;
class CChartSpecsRec;
class CChartTextItem;
class CChartView;
class CChartXAxisRec;
class CChartYAxisRecSpecs;
class CIndicatorSpec;
class CLineStudy;

// What 'SlDa' of an item change points to for a text item edited with its old state.
struct ChartTextItemChange
{
    const CChartTextItem* oldItem = nullptr;
    const CChartTextItem* newItem = nullptr;
};

class ChartActionFactory
{
public:
    virtual ~ChartActionFactory() = default;

    // 'Body'
    virtual std::unique_ptr<BAction> MakeBodyAction(CChartView&, const CChartSpecsRec&) { return nullptr; }
    // 'XAxs': the date axis replaced by axis; kind 0 an edit, 1 zoom in, 2 zoom out,
    // 10 periodicity.
    virtual std::unique_ptr<BAction> MakeXAxisAction(CChartView&, const CChartXAxisRec&, int32_t /*kind*/)
    {
        return nullptr;
    }
    // 'YAxs'
    virtual std::unique_ptr<BAction> MakeYAxisAction(CChartView&, const CChartYAxisRecSpecs&, int32_t /*axisId*/)
    {
        return nullptr;
    }
    // 'PanH'
    virtual std::unique_ptr<BAction> MakePaneHeadingAction(CChartView&, const CChartPaneHeadRec&, int32_t /*pane*/)
    {
        return nullptr;
    }
    // 'PlEd'
    virtual std::unique_ptr<BAction> MakePlotEditAction(CChartView&, const CIndicatorSpec&, int32_t /*specId*/)
    {
        return nullptr;
    }
    // 'LSEd', kind 1 an edit
    virtual std::unique_ptr<BAction> MakeLineStudyEditAction(CChartView&, const CLineStudy&, int32_t /*id*/,
                                                             int32_t /*kind*/)
    {
        return nullptr;
    }
    // 'TxTE', kind 1 an edit; oldItem null when only the new state is known.
    virtual std::unique_ptr<BAction> MakeTextItemEditAction(CChartView&, const CChartTextItem* /*oldItem*/,
                                                            const CChartTextItem& /*newItem*/, int32_t /*kind*/)
    {
        return nullptr;
    }
    // 'PnRm'
    virtual std::unique_ptr<BAction> MakePaneRemoveAction(CChartView&, int32_t /*pane*/) { return nullptr; }
    // 'IndR', 'LSRm', 'TxtR': cut puts the item on the clipboard as well.
    virtual std::unique_ptr<BAction> MakeIndicatorRemoveAction(CChartView&, int32_t /*specId*/, bool /*cut*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<BAction> MakeLineStudyRemoveAction(CChartView&, int32_t /*id*/, bool /*cut*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<BAction> MakeTextItemRemoveAction(CChartView&, int32_t /*id*/, bool /*cut*/)
    {
        return nullptr;
    }
    // 'PnSz': mode 1 maximize the pane, 2 hide it, 4 unhide all, 6 make all equal.
    virtual std::unique_ptr<BAction> MakePaneSizeAction(CChartView&, int32_t /*mode*/, int32_t /*pane*/)
    {
        return nullptr;
    }
    // 'IndA' of a new indicator of that type (a formula document for custom ones);
    // negative pane and axis make new ones.
    virtual std::unique_ptr<BAction> MakeIndicatorAddAction(CChartView&, int32_t /*typeCode*/,
                                                            const std::filesystem::path* /*document*/,
                                                            int32_t /*pane*/, int32_t /*axis*/)
    {
        return nullptr;
    }

    // ---- made by the mouse trackings and paste
    // 'PnSz' of a dragged pane border: the sizes before and after the drag.
    virtual std::unique_ptr<BAction> MakePaneSizesAction(CChartView&, const BVector<CChartPaneSizeRec>& /*before*/,
                                                         const BVector<CChartPaneSizeRec>& /*after*/)
    {
        return nullptr;
    }
    // 'PnOr'
    virtual std::unique_ptr<BAction> MakePaneReorderAction(CChartView&, int32_t /*from*/, int32_t /*to*/)
    {
        return nullptr;
    }
    // 'IndM': to pane and axis index (-1: a new pane or axis).
    virtual std::unique_ptr<BAction> MakeIndicatorMoveAction(CChartView&, int32_t /*specId*/, int32_t /*pane*/,
                                                             int32_t /*axis*/)
    {
        return nullptr;
    }
    // 'IndA' duplicating an indicator of the chart onto pane and axis index.
    virtual std::unique_ptr<BAction> MakeIndicatorDuplicateAction(CChartView&, int32_t /*sourceSpecId*/,
                                                                  int32_t /*pane*/, int32_t /*axis*/)
    {
        return nullptr;
    }
    // 'IndA' of a pasted specification.
    virtual std::unique_ptr<BAction> MakeIndicatorPasteAction(CChartView&, std::shared_ptr<CIndicatorSpec> /*spec*/,
                                                              int32_t /*pane*/, int32_t /*axis*/)
    {
        return nullptr;
    }
    // 'LSAd' and 'TxtA' on the pane's first axis: mode 1 placed, 2 duplicated, 3 pasted.
    virtual std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView&, const CLineStudy&, int32_t /*pane*/,
                                                            int32_t /*mode*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<BAction> MakeTextItemAddAction(CChartView&, const CChartTextItem&, int32_t /*pane*/,
                                                           int32_t /*mode*/)
    {
        return nullptr;
    }
    // 'LSEd' of a drag: kind 2 moved whole, 3 one handle moved.
    virtual std::unique_ptr<BAction> MakeLineStudyDragAction(CChartView&, const CLineStudy&, int32_t /*kind*/)
    {
        return nullptr;
    }
    // 'Tmpl': the template file below the "Templates" folder.
    virtual std::unique_ptr<BAction> MakeApplyTemplateAction(CChartView&, const std::filesystem::path& /*file*/)
    {
        return nullptr;
    }
};

// The factory the chart views of this process use; null uninstalls.
void SetChartActionFactory(std::shared_ptr<ChartActionFactory> factory);
std::shared_ptr<ChartActionFactory> GetChartActionFactory();
