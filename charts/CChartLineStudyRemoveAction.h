#pragma once
// 'LSRm': a line study removed or cut. The action keeps the study and its place, so
// the undo puts it back at the same index of the same axis with the same id.

#include "charts/CChartActionBase.h"
#include "charts/CLineStudy.h"

class CChartLineStudyRemoveAction : public CChartActionBase
{
public:
    explicit CChartLineStudyRemoveAction(ChartActionHost* view, int32_t studyId = 0, bool cut = false);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    int32_t mStudyId = 0;
    CLineStudy mStudy;
    int32_t mPane = 0;
    int32_t mAxis = 0;
    int32_t mIndex = 0;
    uint8_t mSelected = 0;
    BCFString mName;
    uint8_t mCut = 0;
};
