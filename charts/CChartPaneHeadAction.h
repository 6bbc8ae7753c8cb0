/*
 * Declares an undoable heading change that keeps both versions by value and finds its pane by
 * index.
 */
#pragma once
// 'PanH': a change of one pane's heading (alignment, what it shows, custom text).

#include "charts/CChartActionBase.h"
#include "charts/CChartPaneHeadRec.h"

class CChartPaneHeadAction : public CChartActionBase
{
public:
    // With the defaults an action can be built from the view alone and then filled by
    // StreamInData.
    explicit CChartPaneHeadAction(ChartActionHost* view, const CChartPaneHeadRec& after = CChartPaneHeadRec(),
                                  int32_t pane = 0);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Apply(const CChartPaneHeadRec& heading);

    CChartPaneHeadRec mBefore;
    CChartPaneHeadRec mAfter;
    int32_t mPane = 0;
};
