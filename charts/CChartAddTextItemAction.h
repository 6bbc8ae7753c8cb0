#pragma once
// 'TxtA': a text item placed with the mouse, pasted or duplicated; ids as for line
// studies (a duplicate takes a new id on its first application only).

#include "charts/CChartActionBase.h"
#include "charts/CChartTextItem.h"

class CChartAddTextItemAction : public CChartActionBase
{
public:
    enum : int32_t { kAdd = 1, kDuplicate = 2, kPaste = 3 };

    explicit CChartAddTextItemAction(ChartActionHost* view);
    CChartAddTextItemAction(ChartActionHost* view, const CChartTextItem& item, int32_t pane, int32_t axis,
                            int32_t mode);

    BCFString GetName() const override { return mName; }
    int32_t GetItemId() const { return mItem.id; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    CChartTextItem mItem;
    int32_t mPane = 0;
    int32_t mAxis = 0;
    int32_t mIndex = 0;
    int32_t mMode = kAdd;
    BCFString mName;
};
