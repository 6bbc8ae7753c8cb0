#pragma once
// 'LSAd': a line study placed with the mouse, pasted or duplicated. The action keeps
// its own copy of the study with its id, so a redo brings back the same id; a
// duplicate takes a new id on its first application only.

#include "charts/CChartActionBase.h"
#include "charts/CLineStudy.h"

class CChartAddLineStudyAction : public CChartActionBase
{
public:
    enum : int32_t { kAdd = 1, kDuplicate = 2, kPaste = 3 };

    explicit CChartAddLineStudyAction(ChartActionHost* view);
    CChartAddLineStudyAction(ChartActionHost* view, const CLineStudy& study, int32_t pane, int32_t axis,
                             int32_t mode);

    BCFString GetName() const override { return mName; }
    int32_t GetStudyId() const { return mStudy->id; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    std::shared_ptr<CLineStudy> mStudy;
    int32_t mPane = 0;
    int32_t mAxis = 0;
    int32_t mIndex = 0;
    int32_t mMode = kAdd;
    BCFString mName;
};
