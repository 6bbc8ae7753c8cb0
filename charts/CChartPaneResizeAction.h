#pragma once
// 'PnSz': new pane heights and hidden flags, from a dragged pane border (explicit
// sizes) or a pane command (maximize, hide, unhide all, all equal).

#include "charts/CChartActionBase.h"

class CChartPaneResizeAction : public CChartActionBase
{
public:
    enum : int32_t { kMaximize = 1, kHide = 2, kUnhideAll = 4, kAllEqual = 6, kExplicit = 99 };

    // A pane command on pane.
    CChartPaneResizeAction(ChartActionHost* view, int32_t mode = kExplicit, int32_t pane = 0);
    // A dragged border: the sizes before the drag and after it.
    CChartPaneResizeAction(ChartActionHost* view, const BVector<CChartPaneSizeRec>& before,
                           const BVector<CChartPaneSizeRec>& after);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Apply(const BVector<CChartPaneSizeRec>& sizes);
    void ApplyMode();

    int32_t mMode = kExplicit;
    int32_t mPane = 0;
    BVector<CChartPaneSizeRec> mBefore{1};
    BVector<CChartPaneSizeRec> mAfter{1};
};
