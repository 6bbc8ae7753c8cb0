#pragma once
// 'PlEd': an indicator's new specification from the inspector. The indicator keeps
// its spec id; an edit that changes nothing is not recorded.

#include "charts/CChartActionBase.h"

#include <memory>

class CChartPlotEditSpecsAction : public CChartActionBase
{
public:
    explicit CChartPlotEditSpecsAction(ChartActionHost* view);
    CChartPlotEditSpecsAction(ChartActionHost* view, const CIndicatorSpec& after, int32_t specId);

    BCFString GetName() const override { return mName; }

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    void Apply(const CIndicatorSpec& spec);

    std::shared_ptr<CIndicatorSpec> mBefore;
    std::shared_ptr<CIndicatorSpec> mAfter;
    int32_t mSpecId = 0;
    BCFString mName;
};
