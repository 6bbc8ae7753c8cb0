#pragma once
// 'IndM': an indicator dragged to another pane or value axis. Dropped on its own
// pane when it is alone there, it only switches its axis to the other side.

#include "charts/CChartActionBase.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

class CChartMoveIndicatorAction : public CChartActionBase
{
public:
    // pane -1: a new pane; axis -1: a new axis in the pane.
    explicit CChartMoveIndicatorAction(ChartActionHost* view, int32_t specId = 0, int32_t pane = -1,
                                       int32_t axis = -1);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    int32_t mSpecId = 0;
    int32_t mTargetPane = -1;
    int32_t mTargetAxis = -1;
    int32_t mResolvedPane = -1;
    int32_t mResolvedAxis = -1;
    int32_t mNewIndex = -1;
    CIndicatorIdentityRec mIdentity;
    ChartIndicatorSource mSource;
    uint8_t mSideSwitch = 0;
    int16_t mPreviousSide = 0;
    BCFString mName;
};
