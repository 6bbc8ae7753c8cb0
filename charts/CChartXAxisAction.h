#pragma once
// 'XAxs': a change of the date axis, from the inspector, a zoom step or a periodicity
// change. The refresh does no more than the change needs: a redraw for a zoom or a
// display change, a new layout for a range change, a reload for new data.

#include "charts/CChartActionBase.h"
#include "charts/CChartXAxisRec.h"

class CChartXAxisAction : public CChartActionBase
{
public:
    enum : int32_t { kEdit = 0, kZoomIn = 1, kZoomOut = 2, kPeriodicity = 10 };

    explicit CChartXAxisAction(ChartActionHost* view, const CChartXAxisRec& after = CChartXAxisRec(),
                               int32_t changeKind = kEdit);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    // from was in the chart, to has just been written into it.
    void Refresh(const CChartXAxisRec& from, const CChartXAxisRec& to, bool applying);

    CChartXAxisRec mBefore;
    CChartXAxisRec mAfter;
    int32_t mChangeKind = kEdit;
};
