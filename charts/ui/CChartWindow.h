#pragma once
// The chart window ('VXLc' documents): a suite of charts in the cells of a layout
// over a content list. The suite (charts/CChartSuite) decides which content each
// cell shows and keeps every chart's state; the window makes the chart views,
// places them in the cells of its charts area and reads and writes the suite's
// document. Until the window has a toolbar and a navigator the charts area is the
// whole window. Window kind 'ChWn'. Main thread only.

#include "charts/CChartSuite.h"
#include "quotes/CTickerID.h"
#include "ui/BDocument.h"

#include <QWidget>

#include <filesystem>
#include <memory>

class CChartView;

namespace vexil {
inline constexpr OSType kChartWindowKind = FourCharCode("ChWn");
} // namespace vexil

class CChartWindow : public BDocument, public ChartSuiteHost
{
public:
    // Not yet open: the caller sets the suite up (or reads a file), then Open.
    CChartWindow();
    ~CChartWindow() override;

    // The chart openers and the file browser's 'FBCM' opener.
    static void Register();
    // Open windows take the new padding between their charts.
    static void PrefsChanged();
    // A new window on ticker (typeFilter: the navigator's type, -1 the ticker's own);
    // nullptr when it could not be built.
    static CChartWindow* OpenForTicker(const CTickerID& ticker, int16_t typeFilter);
    // A new window on the database's first ticker of the preferred type.
    static CChartWindow* OpenNew();
    // Brings the window of file to the front, else opens it; nullptr when it cannot be read.
    static CChartWindow* OpenFile(const std::filesystem::path& file);

    OSType GetKind() override { return vexil::kChartWindowKind; }
    OSType GetFileType() override { return vexil::kChartSuiteFileType; }
    BCFString GetAutosaveName() override { return BCFString("ChartWindow"); }
    BCFString MakeUntitledTitle() override;
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void WindowCreated() override;
    void ReadFromFile(BFile& file) override;
    void WriteToFile(BFile& file) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // ChartSuiteHost
    std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource& source) override;
    void DisposeChart(ChartSuiteChart& chart) override;
    void CellsChanged() override { LayoutCells(); }
    void CurrentChartChanged() override { LayoutCells(); }

    // Puts every chart view at its cell's rectangle in the charts area.
    void LayoutCells();
    // The view of the cell; nullptr for an index out of range.
    CChartView* GetChartView(int32_t cell) const;
    CChartSuite& GetSuite() { return mSuite; }
    QWidget* GetChartsArea() const { return mChartsArea; }

private:
    // Builds the cells of a suite that has none yet.
    void BuildCells();

    CChartSuite mSuite;
    QWidget* mChartsArea = nullptr;   // a child of the window
    BCFString mTitle;
};
