#pragma once
// 'TxtR': a text item removed or cut; the undo puts it back where it was, id and all.

#include "charts/CChartActionBase.h"
#include "charts/CChartTextItem.h"

class CChartTextItemRemoveAction : public CChartActionBase
{
public:
    explicit CChartTextItemRemoveAction(ChartActionHost* view, int32_t itemId = 0, bool cut = false);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    int32_t mItemId = 0;
    CChartTextItem mItem;
    int32_t mPane = 0;
    int32_t mAxis = 0;
    int32_t mIndex = 0;
    uint8_t mSelected = 0;
    BCFString mName;
    uint8_t mCut = 0;
};
