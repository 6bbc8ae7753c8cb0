#pragma once
// How the chart view makes its undo actions. The chart window installs the factory
// that builds the real actions; until one is installed every Make answers null and
// the commands change nothing. Global (not in vexil) because vexil::ChartActionFactory
// already names the registry's reader of saved actions.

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
    // 'IndA' of a pasted specification (its id is new).
    virtual std::unique_ptr<BAction> MakeIndicatorSpecAddAction(CChartView&, const CIndicatorSpec&,
                                                                int32_t /*pane*/, int32_t /*axis*/)
    {
        return nullptr;
    }
    // ---- the results of mouse gestures
    // 'PnSz' of a pane resize: the sizes before and after.
    virtual std::unique_ptr<BAction> MakePaneResizeAction(CChartView&, const BVector<CChartPaneSizeRec>& /*before*/,
                                                          const BVector<CChartPaneSizeRec>& /*after*/)
    {
        return nullptr;
    }
    // 'PnOr': the pane moves to the index of another.
    virtual std::unique_ptr<BAction> MakePaneOrderAction(CChartView&, int32_t /*pane*/, int32_t /*toIndex*/)
    {
        return nullptr;
    }
    // 'IndA' of a copy of an existing indicator; 'IndM' moves it. A negative pane
    // makes a new pane, axis -1 a new axis.
    virtual std::unique_ptr<BAction> MakeIndicatorCopyAction(CChartView&, int32_t /*specId*/, int32_t /*pane*/,
                                                             int32_t /*axis*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<BAction> MakeIndicatorMoveAction(CChartView&, int32_t /*specId*/, int32_t /*pane*/,
                                                             int32_t /*axis*/)
    {
        return nullptr;
    }
    // 'LSAd' and 'TxtA': how 1 adds ("Add xx"), 2 duplicates ("Duplicate xx"), 3 pastes.
    virtual std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView&, const CLineStudy&, int32_t /*pane*/,
                                                            int32_t /*axis*/, int32_t /*how*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<BAction> MakeTextItemAddAction(CChartView&, const CChartTextItem&, int32_t /*pane*/,
                                                           int32_t /*axis*/, int32_t /*how*/)
    {
        return nullptr;
    }
    // 'Tmpl' of a template file.
    virtual std::unique_ptr<BAction> MakeTemplateAction(CChartView&, const std::filesystem::path& /*file*/)
    {
        return nullptr;
    }
};

// The factory the chart views of this process use; null uninstalls.
void SetChartActionFactory(std::shared_ptr<ChartActionFactory> factory);
std::shared_ptr<ChartActionFactory> GetChartActionFactory();
