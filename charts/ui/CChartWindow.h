#pragma once
// The chart window ('VXLc' documents): a suite of charts in the cells of a layout
// over a content list. The suite (charts/CChartSuite) decides which content each
// cell shows and keeps every chart's state; the window makes the chart views,
// places them in the cells of its charts area and reads and writes the suite's
// document. Until the window has a toolbar and a navigator the charts area is the
// whole window. Window kind 'ChWn'. Main thread only.

#include "charts/CChartSuite.h"
#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "quotes/CTickerID.h"
#include "ui/BDocument.h"

#include <QWidget>

#include <filesystem>
#include <memory>

class BAction;
class CChartView;

namespace vexil {
struct PortfolioSuiteRequest;
struct SystemTestChartRequest;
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
    // A new window over a tested item's tickers showing its ticker, every chart with the
    // tested trading system at its settings, kept in step when a system is given
    // (CChartWindowSystemTest.cpp); nullptr when it could not be built.
    static CChartWindow* OpenForSystemTest(const vexil::SystemTestChartRequest& request);
    // Brings the open suite of the portfolio to the front (a saved portfolio's by its
    // file, an unsaved one's by its window), else opens one, reading the suite saved
    // beside the portfolio when there is one (CChartWindowPortfolio.cpp).
    static bool OpenPortfolioSuite(const vexil::PortfolioSuiteRequest& request);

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

    // ---- Wheel and keys (CChartWindowInput.cpp)
    // A horizontal wheel over a cell scrolls its chart (five bar steps a notch,
    // one with a modifier key); a vertical one over a cell is swallowed.
    OSStatus DoMouseWheelMoved(BCarbonEvent event, int32_t delta, bool horizontal, uint32_t modifiers,
                               HIPoint windowPoint) override;
    // The window's keys: paging, stepping and moving charts, the current chart's
    // scrolling, zoom, periodicity and selection; nothing with the command key down.
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // The cell under a window point; -1 for none, and for the grow box while the
    // cells reach the window's corner.
    int32_t FindCellAtPoint(float x, float y) const;
    // Moves the chart of cell by steps bars of its scroll bar (negative: back).
    void ScrollChart(int32_t cell, int32_t steps);

    // ---- Synchronised charts (CChartWindowSync.cpp); a null source is the current chart
    int32_t FindChartViewIndexByView(const QWidget* view) const;
    void CaptureSyncXAxis(const CChartView* source);
    // The shared time scale into every chart but source.
    void ApplySyncXAxis(const CChartView* source);
    // The source chart's template without its drawings, and its selection.
    void CaptureSyncTemplate(const CChartView* source);
    void CaptureSyncUndoHistory(const CChartView* source);
    // Shared template and undo history into every chart but source (null: all);
    // a chart that fails keeps what it had.
    void ApplySyncTemplate(const CChartView* source);
    // A chart added, undid or redid action: shares it once the chart's undo list
    // has settled (see the source file).
    void ChartActionPosted(BAction* action, CChartView& view);
    void SyncSelection(int32_t kind, int32_t id, const CChartView* source);
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;

private:
    // Builds the cells of a suite that has none yet.
    void BuildCells();
    // A new window keeps its charts in step as the preferences say.
    void TakeSyncPrefs();
    // The type-select rules of the preferences.
    void SetUpInput();
    // The chart events of the cells, and the shared state taken from the current chart.
    void SetUpSync();
    void SettleChartAction(BAction* action, const std::weak_ptr<CChartView>& view);
    CChartView* SourceOrCurrent(const CChartView* source) const;

    // The trading system of a system-test window, given to its charts; the rest of
    // the time a null document.
    struct TradingSystem
    {
        StHandle document;
        BVector<BPrice> values{uint8_t(1)};
        CSystemTestAcctgRec acctg;
    };
    const TradingSystem* TradingSystemFor(const ChartSource& source) const;

    void BringToFront();
    // A portfolio suite opens with the portfolio's chosen row in its first cell.
    void ShowPortfolioRow();

    CChartSuite mSuite;
    TradingSystem mTradingSystem;
    // The unsaved portfolio a portfolio suite follows, as an identity, and its title
    // when the suite was made.
    const void* mPortfolioWindow = nullptr;
    BCFString mPortfolioWindowTitle;
    QWidget* mChartsArea = nullptr;   // a child of the window
    BCFString mTitle;
};
