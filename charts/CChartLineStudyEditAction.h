#pragma once
// 'LSEd': a line study's new state, from the inspector, a snap command or a drag.
// An edit that leaves the study as it was is not recorded.

#include "charts/CChartActionBase.h"
#include "charts/CLineStudy.h"

class CChartLineStudyEditAction : public CChartActionBase
{
public:
    enum : int32_t { kEdit = 1, kMove = 2, kAdjust = 3 };

    explicit CChartLineStudyEditAction(ChartActionHost* view);
    CChartLineStudyEditAction(ChartActionHost* view, const CLineStudy& after, int32_t studyId, int32_t editKind,
                              bool keepAnchors);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Apply(CLineStudy& state);

    CLineStudy mBefore;
    CLineStudy mAfter;
    int32_t mStudyId = 0;
    int32_t mEditKind = kEdit;
    uint8_t mKeepAnchors = 0;
    BCFString mName;
};
