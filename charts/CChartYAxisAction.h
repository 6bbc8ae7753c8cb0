#pragma once
// 'YAxs': a change of one value axis's settings. The first application keeps the
// sides of every axis of the pane, since moving one axis to a side moves the others
// off it; the undo puts them all back.

#include "charts/CChartActionBase.h"
#include "charts/CChartYAxisRecSpecs.h"

class CChartYAxisAction : public CChartActionBase
{
public:
    explicit CChartYAxisAction(ChartActionHost* view, const CChartYAxisRecSpecs& after = CChartYAxisRecSpecs(),
                               int32_t axisId = 0);

    BCFString GetName() const override;

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    // Copies the settings an edit may change (not the side, not the pads) and refreshes.
    void Apply(const CChartYAxisRecSpecs& specs, const CChartYAxisRecSpecs& other, bool restoreSides);

    CChartYAxisRecSpecs mBefore;
    CChartYAxisRecSpecs mAfter;
    BVector<int16_t> mSides{1};
    int32_t mAxisId = 0;
};
