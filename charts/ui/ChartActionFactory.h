#pragma once
// How the chart view makes its undo actions. The chart window installs the factory
// that builds the real actions; until one is installed every Make answers null and
// the commands change nothing. Global (not in vexil) because vexil::ChartActionFactory
// already names the registry's reader of saved actions.

#include <cstdint>
#include <filesystem>
#include <memory>

class BAction;
class CChartView;
class CChartXAxisRec;

class ChartActionFactory
{
public:
    virtual ~ChartActionFactory() = default;

    // 'XAxs': the date axis replaced by axis; kind 1 zoom in, 2 zoom out, 10 periodicity.
    virtual std::unique_ptr<BAction> MakeXAxisAction(CChartView&, const CChartXAxisRec&, int32_t /*kind*/)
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
};

// The factory the chart views of this process use; null uninstalls.
void SetChartActionFactory(std::shared_ptr<ChartActionFactory> factory);
std::shared_ptr<ChartActionFactory> GetChartActionFactory();
