#pragma once
// 'TxTE': a text item's new state, from the inspector or a drag. Unlike the other
// edits, one that changes nothing is recorded and still announces the item.

#include "charts/CChartActionBase.h"
#include "charts/CChartTextItem.h"

class CChartTextItemEditAction : public CChartActionBase
{
public:
    enum : int32_t { kEdit = 1, kMove = 2 };

    explicit CChartTextItemEditAction(ChartActionHost* view);
    // before null: the first application takes the item's state as it is then.
    CChartTextItemEditAction(ChartActionHost* view, const CChartTextItem* before, const CChartTextItem& after,
                             int32_t itemId, int32_t editKind, bool keepPosition);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Apply(CChartTextItem& state);

    CChartTextItem mBefore;
    CChartTextItem mAfter;
    int32_t mItemId = 0;
    int32_t mEditKind = kEdit;
    uint8_t mBeforeGiven = 0;
    uint8_t mKeepPosition = 0;
    BCFString mName;
};
