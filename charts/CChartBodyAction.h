#pragma once
// 'Body': a change of the chart-wide settings (colours, template options, heading
// switches and text). Named by what changed; refreshes only the colours and heading
// that differ.

#include "charts/CChartActionBase.h"
#include "charts/CChartSpecsRec.h"

class CChartBodyAction : public CChartActionBase
{
public:
    // 0 colours and heading changed, 1 only colours, 2 the heading or neither.
    enum : int32_t { kBodyChange = 0, kColorsChange = 1, kHeadingChange = 2 };

    explicit CChartBodyAction(ChartActionHost* view, const CChartSpecsRec& after = CChartSpecsRec());

    BCFString GetName() const override;
    int32_t GetChangeKind() const { return mChangeKind; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Refresh();

    CChartSpecsRec mBefore;
    CChartSpecsRec mAfter;
    int32_t mChangeKind = kHeadingChange;
};
