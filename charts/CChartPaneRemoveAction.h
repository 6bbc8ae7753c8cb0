#pragma once
// 'PnRm': one pane removed with everything in it. The pane is kept as its stream,
// so the undo brings back its axes, indicators, line studies and text items with
// their ids, and the pane heights as they were.

#include "charts/CChartActionBase.h"

class CChartPaneRemoveAction : public CChartActionBase
{
public:
    explicit CChartPaneRemoveAction(ChartActionHost* view, int32_t pane = 0);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    int32_t mPane = 0;
    BVectorStream mPaneData;
    BVector<CChartPaneSizeRec> mSizes{1};
    int32_t mSelectionKind = 0;
    int32_t mSelectionId = -1;
};
