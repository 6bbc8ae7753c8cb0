#pragma once
// 'IndR': an indicator removed or cut, with its axis or pane when it was the last
// one there; the undo brings everything back with its ids.

#include "charts/CChartActionBase.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

class CChartRemoveIndicatorAction : public CChartActionBase
{
public:
    explicit CChartRemoveIndicatorAction(ChartActionHost* view, int32_t specId = 0, bool cut = false);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    int32_t mSpecId = 0;
    CIndicatorIdentityRec mIdentity;
    ChartIndicatorSource mSource;
    BCFString mName;
    uint8_t mCut = 0;
};
