#pragma once
// The chart window ('VXLc' documents): a suite of charts in the cells of a layout
// over a content list. The suite (charts/CChartSuite) decides which content each
// cell shows and keeps every chart's state; the window makes the chart views,
// places them in the cells of its charts area and reads and writes the suite's
// document. The toolbar runs across the top and the content navigator down the
// left; the charts area is what they leave. Window kind 'ChWn'. Main thread only.

#include "charts/CChartSuite.h"
#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "quotes/CTickerID.h"
#include "charts/ChartPrintGeometry.h"
#include "foundation/EventTarget.h"
#include "ui/BPrintableDocument.h"

#include <QRect>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

class BAction;
class BImageButtonView;
class CBatchTickerSelectionRec;
class BSegmentedControl;
class BSplitterView;
class BStaticText;
class BToolbarHeaderView;
class BToolbarItemView;
class CChartView;
class CIndicatorIdentityRec;
class CIndicatorSpec;
struct CSaveAsDialogDataRec;
template <class T>
class TVectorBrowser;
namespace vexil {
class MenuModel;
}

namespace vexil {
struct PortfolioSuiteRequest;
struct SystemTestChartRequest;
inline constexpr OSType kChartWindowKind = FourCharCode("ChWn");
} // namespace vexil

class CChartWindow : public BPrintableDocument, public ChartSuiteHost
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
    void CurrentChartChanged() override;
    void ContentsChanged() override { RefreshNavigator(); }
    int32_t GetAnchorRowId() const override;

    // With several charts shown the current one carries the cell mark and the others
    // none; either way the current chart announces its selection, so that the
    // inspector edits it.
    void MarkCurrentChart();
    // Every 0.2 s while open: the typed navigator text's expiry, then the quote
    // database's created, deleted and renamed tickers since the last firing (not
    // while pages print: the reload after printing takes them up).
    void RefreshTimerFired();
    OSStatus DoWindowActivated() override;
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
    // The chart views' notices: actions, date axis, selection, the current chart.
    void DoChartSyncEvent(BCarbonEvent event, uint32_t kind);

    // ---- Toolbar and navigator (CChartWindowToolbar.cpp, CChartWindowNavigator.cpp)
    // Makes the toolbar header, its tool control and items, and the navigator's
    // list, title, options button and divider.
    void AttachControls();
    // Toolbar state, navigator and padding of a new or read window, once its cells exist.
    void SetUpWindow();
    // The frame a read suite was saved with, else the size saved as the default for
    // new windows, else the form's width and a new window's height; always on screen.
    void PlaceFrame(bool read);
    void BuildToolbar(bool labels);
    void ShowToolbar(bool show);
    void ShowToolbarText(bool show);
    // The toolbar button's cycle: labels, icons only, hidden, icons only, labels.
    void DoToolbarButton();
    // The name of the step DoToolbarButton takes next (a key of the table "Charts").
    const char* GetToolbarStepText() const;
    // The tool control's pictures; the line segment shows its pop-up mark while chosen.
    void ShowToolSegmentImages();
    // The tool control chose a tool: every chart takes it.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoToolbarSwitchMode(BCarbonEvent event, uint32_t modifiers) override;
    void ShowNavigator(bool show);
    void PlaceNavigator();
    void ShiftNavigator(int16_t distance);
    void ResizeNavigatorList(int32_t distance);
    void UpdateNavigatorTitle();
    void NavigatorSelectionChanged();
    // A click on the navigator's title opens the portfolio the contents come from; a
    // press anywhere else makes the cell under it current and goes on to the control.
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    // Selects the navigator row of the current chart's content, without scrolling.
    void SelectCurrentContentRow();
    // The list shows the content names again.
    void RefreshNavigator();
    void ApplyTypeSelect();
    void DoTypeSelect() override { ApplyTypeSelect(); }
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    // One navigator row: the content's name in the cell, on the row colour.
    void DrawNavigatorRow(uint32_t item, uint32_t column, uint32_t state, const Rect& cell);
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    // 0 while the toolbar is hidden, 40 with icons only, 56 with labels.
    int16_t GetHeaderHeight() const;
    // Where the charts go in the window, between toolbar, navigator and padding.
    QRect GetChartsAreaRect() const;
    // ---- Commands (CChartWindowCommands.cpp)
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // The scroll bar commands 'CSBS' + cell: the chart of that cell, when there is one.
    bool RouteScrollBarCommand(OSType code);
    void SetSyncContents(bool on);
    void SetSyncTimeScales(bool on);
    void SelectLineStudyTool(OSType code);
    void SelectTextTool();
    // One cell for the current chart, and back to the layout and contents it had.
    void ToggleZoomToOne();
    void SetLayoutEndingZoom(uint32_t code);
    // 'Prev' and 'Next': the navigator's neighbouring row, wrapping at the ends.
    void SelectAdjacentRow(bool next);
    void MarkLayoutMenu(vexil::MenuModel& menu) const;
    // 'SvWn': this window's size, list width and toolbar state for new windows.
    void SaveSizePrefs();
    // The documents of the database behind 'CIBs' (custom indicators) or 'TSBs', 'BWBs'
    // and 'ELBs' (trading systems), each item carrying kind and its file.
    static std::shared_ptr<vexil::MenuModel> BuildDocumentKindMenu(OSType code, OSType kind, bool smallFont);
    static std::shared_ptr<vexil::MenuModel> BuildLayoutMenu(bool smallFont, bool withSync, bool withZoom);
    // Window > Show Database: the file browser on the charts database, a saved suite
    // selected in its folder.
    void ShowSuiteInFileBrowser();
    // Items 1 to 6 for the line-study kinds; check (1 to 6) gets the check mark.
    static std::shared_ptr<vexil::MenuModel> BuildLineStudyMenu(int32_t check);
    // "2x2", "1/1x2" ...; empty for a code that is no layout.
    static BCFString GetLayoutName(uint32_t code);
    static BCFString GetContentListMenuText(bool show);

    // ---- Contents and the current chart's other windows (CChartWindowContents.cpp)
    // 'NavT' ... 'Nav[' (security types), 'NvSP' (a portfolio file), 'NvCs' (custom
    // list), 'NavA' (add tickers) and 'NavR' (remove rows, custom lists only).
    void DoNavigatorCommand(OSType code, const std::filesystem::path* file);
    OSStatus AlertSheetOK() override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    void RemoveSelectedContents();
    void AddContents(const std::vector<CTickerID>& tickers);
    // The quotes window of the current chart's ticker, at its marked bar's date.
    void ShowQuotesFile();
    // The formula document of the selected custom indicator or trading system.
    void ShowIndicatorFormula();
    bool SelectionHasFormula() const;
    // ---- The window's own menus (CChartWindowMenus.cpp)
    // The options button's menu: all securities, custom list, the security types
    // (third item) and the portfolios (fourth, 'NavP'), adding and removing tickers.
    static std::shared_ptr<vexil::MenuModel> BuildNavigatorOptionsMenu();
    // The portfolios of the database ('NvSP' with the file); its show item sends 'NaPB'.
    static std::shared_ptr<vexil::MenuModel> BuildPortfoliosMenu();
    static std::shared_ptr<vexil::MenuModel> GetNavigatorContextualMenu();
    // Hide, then icons only (item 3) and icons with labels (item 4), the shown one checked.
    std::shared_ptr<vexil::MenuModel> BuildToolbarContextMenu() const;
    // A press on the chosen line segment of the tool control pops up the line
    // studies, the current kind checked; anything else is left to the control.
    OSStatus DoViewTrack(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t modifiers,
                         ControlPartCode* part) override;
    // Over the toolbar: its contextual menu; elsewhere nothing.
    OSStatus DoControlContextualMenuClick(BCarbonEvent event, HIViewRef view, HIPoint point) override;
    // A right click on the toolbar (its own view) pops up the toolbar's menu.
    OSStatus DoViewContextualMenu(BCarbonEvent event, HIViewRef view, HIPoint point, ControlPartCode part) override;
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;

    // ---- Other windows' announcements (CChartWindowEvents.cpp)
    // 'DocS', 'FBRn' and 'ChDB'; never handled, so that others hear them too.
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;

    // ---- Templates (CChartWindowTemplates.cpp)
    // "Save Current Chart Settings as a Template...", the "Apply Template:" heading and
    // the template files ('FBFi' with the file).
    static std::shared_ptr<vexil::MenuModel> BuildTemplatesMenu(bool smallFont);
    // The current chart takes the template as an undoable action; the window remembers it.
    void ApplyTemplateFile(const std::filesystem::path& file);
    void RunSaveTemplateDialog();
    // 'FBFi' (a template file chosen) and 'SvTm'; false for any other command.
    bool DoTemplateCommand(const HICommand& command);
    // A click on the templates item gives it a fresh menu before it pops up.
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                         uint32_t modifiers, ControlPartCode part) override;

    // ---- Printing (CChartWindowPrinting.cpp): 'prnt' the current chart, 'PrSt' the suite
    OSStatus DoPrint() override;
    // The File menu's print item reads "Print Chart...", enabled.
    OSStatus UpdatePrintStatus(const HICommand& command) override;
    void PrintSuite();
    void SetPrintMode(OSType mode) { mPrintMode = mode; }
    // The title, with the selected row's name when one chart is printed.
    BCFString GetPrintJobName() override;
    int32_t GetPageCount(const PMPageFormat& format) override;
    OSStatus DrawPage(QPainter& context, const QRectF& page, double scaleFactor, int32_t pageNumber) override;
    void PrintingFinished() override;
    // Rebuilds the content list, or after the print run when one is drawing its pages.
    void ReloadContents();
    const vexil::ChartPrintPlacement& GetLastPrintPlacement() const { return mLastPrintPlacement; }
    int32_t GetLastPrintFlags() const { return mLastPrintFlags; }

    // ---- Saving (CChartWindowSaving.cpp)
    // 'save': a portfolio suite writes its file beside the portfolio (an alert when
    // the portfolio has no file); others as any document.
    bool WriteSuite(bool ask);
    // The suite's save-as sheet in the proposed folder (the charts folder when it is gone).
    void RunSaveAsDialog(const BCFString* name, const std::filesystem::path* location) override;
    // Cancelling the suite's save-as sheet also calls off a close or quit waiting for it.
    OSStatus ChildSheetCancel() override;
    // The answer of the suite's ('SvAs') or the template's ('SvAT') save-as sheet.
    void DoSaveSheetResult();
    // Writes the suite as name in folder; false (after an alert) when the name is no
    // plain file name or the write fails.
    bool SaveSuiteAs(const BCFString& name, const std::filesystem::path& folder);
    // The suite file any chart window wrote last in this run.
    Handle GetLastSavedAlias() override;
    // Writes the current chart as the template file name in folder; false (after an
    // alert) when the name is no plain file name or the write fails.
    bool SaveTemplate(const BCFString& name, const std::filesystem::path& folder);
    // The template sheet's two boxes become the current chart's template options.
    void SetTemplateOptions(uint8_t first, uint8_t second);
    static uint8_t TemplateOptionsFromFlags(uint8_t first, uint8_t second);
    // Not empty, no ":", "/" or NUL, not "." or "..".
    static bool IsAcceptableFileName(const BCFString& name);
    // The portfolio file of a portfolio suite; empty when it cannot be found.
    std::filesystem::path GetPortfolioFile() const;

    // ---- Following portfolio windows (CChartWindowPortfolioRows.cpp)
    // A portfolio's tickers: the unsaved portfolio's window rows while it is open, a
    // saved portfolio's open window rows, else its file's.
    void GetPortfolioTickers(const CChartSuiteDocRec& doc, std::vector<CTickerID>& tickers) override;
    // Listens to 'PBLC' (a portfolio's rows changed) and 'PCld' (a portfolio window
    // closed) while the window is open.
    void FollowPortfolioWindows();
    void PortfolioRowsChanged(const void* portfolioWindow);
    // Forgets the unsaved portfolio once its window is gone, and reloads the contents.
    void PortfolioWindowClosed();
    const void* GetFollowedPortfolioWindow() const { return mPortfolioWindow; }

    // ---- Named item settings (CChartWindowItemSettings.cpp)
    void ToggleShowInspectorAfterAdd();
    void SetDefaultItemSetting(const BCFString& name);
    void RemoveItemSetting(const BCFString& name);
    void SaveItemSetting(const BCFString& name);
    // Opens the save-settings sheet for the selected item.
    void RunSaveItemSettingsDialog();
    // The setting of that name (the defaults when none has it) replaces the selected
    // item's data as an undoable change.
    void ApplyItemSetting(const BCFString& name);
    // The specification a setting gives the selected indicator: price plots and
    // document kinds take the setting merged into their own, others take it whole;
    // either way it keeps the selected indicator's id.
    static std::shared_ptr<CIndicatorSpec> MakeIndicatorFromSetting(const CIndicatorSpec& selected,
                                                                    const CIndicatorIdentityRec& identity,
                                                                    const BCFString& name);

    static std::shared_ptr<vexil::MenuModel> BuildPaddingMenu(bool smallFont);
    static int32_t PaddingFromMenuItem(int32_t item);
    static int32_t MenuItemFromPadding(int32_t padding);
    TVectorBrowser<BCFString>& GetNavigatorList() { return *mNavigatorList; }
    BSplitterView& GetDivider() { return *mDivider; }
    BImageButtonView& GetOptionsButton() { return *mOptionsButton; }
    BStaticText& GetNavigatorTitle() { return *mNavigatorTitle; }
    // The tool control's label (control 1071), shown only while the toolbar has labels.
    BStaticText& GetToolLabel() { return *mToolLabel; }
    BSegmentedControl& GetToolControl() { return *mToolControl; }
    BToolbarItemView& GetToolbarItem(int32_t index) { return *mToolbarItems[size_t(index)]; }
    // A new window's height, frame included, when no size was saved as the default.
    static constexpr int16_t kNewWindowHeight = 682;
    // Toolbar items that hold pop-up menus, by index.
    static constexpr int32_t kIndicatorsToolbarItem = 4;
    static constexpr int32_t kTemplatesToolbarItem = 5;
    static constexpr int32_t kLayoutToolbarItem = 8;

private:
    void SetToolForAllCharts();
    // Builds the cells of a suite that has none yet.
    void BuildCells();
    // A new window keeps its charts in step, and shows its navigator, as the
    // preferences say.
    void TakeNewWindowPrefs();
    // The chart events of the cells, and the shared state taken from the current chart.
    void SetUpSync();
    void SettleChartAction(BAction* action, const std::weak_ptr<CChartView>& view);
    CChartView* SourceOrCurrent(const CChartView* source) const;
    void NoteSavedSuite(const std::filesystem::path& file);
    void ListenToApplication();
    // The options button's pictures (once loaded) and menu (nullptr: none).
    void SetOptionsButtonFace(std::shared_ptr<vexil::MenuModel> menu);
    // Once the portfolio window a suite follows has gone, the suite follows nothing.
    void ForgetClosedPortfolioWindow();
    static StHandle& LastSavedSuite();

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
    std::unique_ptr<vexil::EventHandler> mPortfolioEvents;   // while the window is open
    QWidget* mChartsArea = nullptr;   // a child of the window
    BCFString mTitle;

    std::unique_ptr<BToolbarHeaderView> mHeader;
    std::unique_ptr<BSegmentedControl> mToolControl;
    std::vector<std::unique_ptr<BToolbarItemView>> mToolbarItems;   // prev ... layout
    std::unique_ptr<TVectorBrowser<BCFString>> mNavigatorList;
    std::unique_ptr<BStaticText> mNavigatorTitle;
    std::unique_ptr<BImageButtonView> mOptionsButton;
    std::unique_ptr<BSplitterView> mDivider;
    std::unique_ptr<BStaticText> mToolLabel;
    bool mReturnAppliesTypeSelect = false;   // typed names wait for Return or Enter
    bool mSelectingRow = false;   // the window itself moves the navigator's selection
    std::unique_ptr<CBatchTickerSelectionRec> mChosenTickers;   // the add sheet's answer
    BCFString mChosenSettingName;   // the save-settings sheet's answer
    std::unique_ptr<CSaveAsDialogDataRec> mSaveAsAnswer;   // a save-as sheet's answer
    OSType mPrintMode = FourCharCode("prnt");
    bool mReloadAfterPrinting = false;
    int32_t mQuoteSubscriberId = 0;   // at the quote-change hub, while open
    uint64_t mRefreshTimer = 0;       // the main loop's timer id; 0 when none
    void StartFollowingQuotes();
    void StopFollowingQuotes();
    vexil::ChartPrintPlacement mLastPrintPlacement;   // of the last page drawn
    int32_t mLastPrintFlags = 0;
};
