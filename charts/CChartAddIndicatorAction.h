#pragma once
// 'IndA': an indicator added by its kind, pasted, or duplicated from one on the
// chart. It draws a new spec id at every application; a redo then gives the
// indicator (and an axis made for it) the ids of the first application, so later
// actions that name it stay valid.

#include "charts/CChartActionBase.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

#include <memory>

class CChartAddIndicatorAction : public CChartActionBase
{
public:
    enum : int32_t { kAdd = 1, kPaste = 3 };

    explicit CChartAddIndicatorAction(ChartActionHost* view);
    // A new indicator of the identity's kind, or (sourceSpecId not -1) a duplicate of
    // that indicator; pane and axis -1 when none is asked for.
    CChartAddIndicatorAction(ChartActionHost* view, const CIndicatorIdentityRec& identity, int32_t pane,
                             int32_t axis, int32_t sourceSpecId);
    // A pasted specification.
    CChartAddIndicatorAction(ChartActionHost* view, std::shared_ptr<CIndicatorSpec> spec, int32_t pane,
                             int32_t axis);

    BCFString GetName() const override { return mName; }
    int32_t GetSpecId() const { return mSpecId; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    CIndicatorIdentityRec mIdentity;
    int32_t mPane = -1;
    int32_t mAxis = -1;
    std::shared_ptr<CIndicatorSpec> mSpec;
    int32_t mSpecId = -1;
    int32_t mAxisId = -1;
    int32_t mUsedPane = -1;
    int32_t mUsedAxis = -1;
    int32_t mIndex = -1;
    int32_t mSelectionKind = 0;
    int32_t mSelectionId = -1;
    BVector<CChartPaneSizeRec> mSizes{1};
    int32_t mMode = kAdd;
    int32_t mSourceSpecId = -1;
    BCFString mName;
};
