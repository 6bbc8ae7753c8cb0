#pragma once
// One chart view as a chart suite sees it: the suite keeps, stores and swaps its
// charts through this, the chart window owns the view's widget. Main thread only.

#include "charts/ChartSuiteHost.h"

#include <memory>

class CChartView;

class CChartWindowChart : public ChartSuiteChart
{
public:
    explicit CChartWindowChart(std::shared_ptr<CChartView> view);

    CChartView& GetView() const { return *mView; }
    const std::shared_ptr<CChartView>& GetViewRef() const { return mView; }

    CTickerID GetTicker() const override;
    CChartXAxisRec GetXAxis() const override;
    void SetXAxis(const CChartXAxisRec& axis) override;
    bool HasOwnTimeScale() const override { return true; }
    bool HasUndoActions() const override;
    bool HasDrawings() const override;
    void WriteImage(BStream& stream) const override;
    void WriteUndoHistory(BStream& stream) const override;
    void SetSelection(int32_t kind, int32_t id) override;
    void ChangeTicker(const CTickerID& ticker) override;

private:
    std::shared_ptr<CChartView> mView;
};
