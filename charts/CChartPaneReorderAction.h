#pragma once
// 'PnOr': one pane moved to another place in the pane order; a selected pane stays
// selected under its new index.

#include "charts/CChartActionBase.h"

class CChartPaneReorderAction : public CChartActionBase
{
public:
    explicit CChartPaneReorderAction(ChartActionHost* view, int32_t from = 0, int32_t to = 0);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Move(int32_t a, int32_t b);

    int32_t mFrom = 0;
    int32_t mTo = 0;
    int32_t mSelectedPane = -1;
};
