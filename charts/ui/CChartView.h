#pragma once
// The controller of one chart: it embeds the chart document, holds the ticker's quote
// series in the chart's periodicity, makes and lays out the sub-views that draw the
// chart (per pane: frame, value axes, heading, gridlines, layers of plots, line
// studies and text items), draws the whole chart into an outside painter, keeps the
// selected chart item and announces it. Main thread only; indicators calculate on
// their own tasks and announce their results to the view's event target.

#include "charts/CChartFile.h"
#include "charts/ChartDefaultTemplates.h"
#include "charts/ui/CChartPaneViewsRec.h"
#include "containers/BVector.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

class BAction;
class BColorString;
class BStream;
class CChartBackgroundView;
class CChartDWMQYView;
class CChartLineStudyBaseView;
class CChartMainHeadingView;
class CChartPlotBaseView;
class CChartTextItem;
class CIndicatorSpec;
class CLineStudy;
class CChartTextItemView;
class CChartYAxisRecSpecs;
class CChartXAxisView;
class CQuoteFile;
class ChartActionHost;
class QScrollBar;
class StCGContext;

namespace vexil {
class MenuModel;
struct NibFile;
} // namespace vexil

namespace vexil {
// Selection kinds: the chart item a pair (kind, id) names.
inline constexpr int32_t kChartSelectNone = 0;
inline constexpr int32_t kChartSelectBody = 1;
inline constexpr int32_t kChartSelectDateAxis = 10;
inline constexpr int32_t kChartSelectValueAxis = 100;
inline constexpr int32_t kChartSelectPane = 1000;
inline constexpr int32_t kChartSelectIndicator = 10000;
inline constexpr int32_t kChartSelectLineStudy = 100000;
inline constexpr int32_t kChartSelectTextItem = 1000000;
// How long printing and image output wait for unfinished indicators.
inline constexpr int32_t kChartDrawWaitMilliseconds = 30000;
} // namespace vexil

class CChartView : public BViewController
{
public:
    // Default chart-body and date-axis settings from the user's default sets; no view,
    // no quote file, selection (0, 0), tool mode 1, draw kind 5.
    CChartView();
    ~CChartView() override;

    OSType GetKind() override { return FourCharCode("Chrt"); }

    // The chart's undo list stands in for the view's own.
    bool CanUndo() const override { return mChart.CanUndo(); }
    bool HasActions() const override { return mChart.HasActions(); }
    void DeleteLastAction() override { mChart.DeleteLastAction(); }
    OSType GetViewKind() const override { return FourCharCode("Chrt"); }

    // ---- sources
    // Every pointer may be null (that part stays); the quote file is reopened and the
    // change subscription renewed whatever is given.
    void SetChartSource(int16_t toolMode, int16_t drawKind, const CTickerID* ticker, bool loadSeries,
                        const CChartXAxisRec* dateAxis, const StHandle* systemDocument,
                        const BVector<BPrice>* systemValues, const CSystemTestAcctgRec* equity);
    // Reads a saved chart; a failure leaves an empty chart of the ticker and answers false.
    bool SetChartSourceFromImage(int16_t toolMode, int16_t drawKind, BStream& image, bool applySelection,
                                 const CTickerID* ticker);
    // Applies a template (with the drawings of chart, when given); false on failure.
    bool SetChartSourceFromTemplate(int16_t toolMode, int16_t drawKind, BStream& templateImage, BStream* chart,
                                    bool applySelection, const CTickerID* ticker, const CChartXAxisRec* dateAxis,
                                    const StHandle* systemDocument, const BVector<BPrice>* systemValues,
                                    const CSystemTestAcctgRec* equity);
    // Opens the chart's ticker through the read cache; false (and no file) on failure.
    bool OpenQuoteFile();
    // The quote file's lines in the chart's periodicity, with the bars back appended empty.
    void LoadQuoteSeries();
    // LoadQuoteSeries, hands the new series to every item, then re-lays the chart out.
    void ReloadSeries();
    void SetTicker(const CTickerID& ticker);
    void UpdateChangeSubscription();

    // ---- images and templates
    void StreamOutChart(BStream& stream) const;
    // The chart read whole into a fresh chart and swapped in only when it succeeds.
    void StreamInChart(BStream& stream, bool applySelection);
    // withoutDrawings leaves out line studies and text items; templateOptionsZero writes
    // the template options as 0.
    void StreamOutTemplate(BStream& stream, bool withoutDrawings = false, bool templateOptionsZero = false) const;
    // Reads the template into a scratch chart first: a bad template leaves the chart
    // as it was and answers false.
    bool ApplyTemplateImage(BStream& templateImage, bool applySelection, BStream* chart,
                            const CChartXAxisRec* dateAxis, const StHandle* systemDocument,
                            const BVector<BPrice>* systemValues, const CSystemTestAcctgRec* equity,
                            const uint8_t* templateOptions);
    void ApplyTemplateStreams(BStream& templateImage, BStream* chart);
    void RefreshAfterTemplate();
    // Drops the undo actions that add, edit or remove line studies and text items.
    void DropDrawingActions();

    // ---- default templates, one per security type and one for system-test results
    static StHandle GetDefaultTemplate(int16_t securityType, bool testResults)
    {
        return vexil::GetDefaultChartTemplate(securityType, testResults);
    }
    static void SetDefaultTemplate(int16_t securityType, const StHandle& reference, bool testResults)
    {
        vexil::SetDefaultChartTemplate(securityType, reference, testResults);
    }

    // ---- creation (once the view exists)
    void SetUpView() override;
    void FinishSetUp() override;
    OSStatus BoundsChanged(const Rect& previous, const Rect& current) override;
    OSStatus DoViewEvent(BCarbonEvent event, uint32_t kind) override;

    // ---- services for the chart window
    void RemovePaneAt(int32_t pane, bool viewsOnly);
    int32_t FindPaneAtPoint(HIPoint point) const;
    int16_t GetQuoteDecimalPlaces() const;
    const void* GetSelectionData() const;
    // The selected indicator's spec (null for any other selection), held: a calculation
    // ending while it is read installs a new spec instead of changing or freeing this one.
    std::shared_ptr<CIndicatorSpec> GetSelectedSpec() const;
    CIndicatorIdentityRec GetSelectionIdentity() const;

    // ---- sub-view rebuild
    void RebuildViews(int32_t from, int32_t to);
    void CreatePaneViews(int32_t pane);
    void RebuildYAxisViews(int32_t pane, int32_t axis);
    void CreatePlotViews(int32_t pane, int32_t axis, int32_t indicator);
    void CreateLineStudyView(int32_t pane, int32_t axis, int32_t study);
    void CreateTextItemView(int32_t pane, int32_t axis, int32_t item);
    void OrderPlotViews(int32_t pane);
    BVector<CChartPlotBaseView*> GetPlotViews(int32_t specId) const;
    BVector<CChartLineStudyBaseView*> GetLineStudyViews(int32_t id) const;
    BVector<CChartTextItemView*> GetTextItemViews(int32_t id) const;
    std::shared_ptr<CChartYAxisView> FindYAxisView(int32_t axisId) const;
    std::shared_ptr<CChartYAxisView> GetGridAxisView(int32_t pane, int16_t& frequency, int16_t& style) const;
    void SetupPaneAxisViews(int32_t pane);
    void UpdateGridlinesAxis(int32_t pane);
    void UpdatePaneIndexes();
    void PushVisibleRangeToPane(int32_t pane);
    void RefreshYAxis(int32_t axisId);
    void RefreshIndicatorViews(int32_t specId, bool newData, bool newSpec);
    void RefreshLineStudyViews(int32_t id);
    void RefreshTextItemViews(int32_t id);
    void RemoveYAxisViews(int32_t axisId);

    // ---- layout
    bool IsValidPaneIndex(int32_t pane) const;
    int32_t GetLastVisiblePaneIndex() const;
    HIRect GetPlotAreaRect() const;
    bool UpdateAxisWidths();
    void LayoutChartFrame();
    void ComputeVisibleRange();
    void UpdateHeadingQuoteInfo();
    void UpdateScrollBar();
    void ComputePaneHeights();
    void LayoutPaneViews();
    int32_t BarIndexAtX(float x, bool clamp) const;
    // The value under a point of a plot area of that height: a plotted value within a
    // pixel, else rounded down to a step; with clamp kept inside the axis's range.
    BPrice SnapValueAtPoint(float x, float y, float paneHeight, const std::shared_ptr<CChartYAxisRec>& axis,
                            BPrice scale, bool clamp) const;
    // Re-derives the free coordinates of the text items of the pane's first axis.
    void UpdateTextItemPositions(int32_t pane);
    // The date of the bar remembered by the date axis's contextual menu, then forgets it.
    BDate TakeContextBarDate();
    void SetContextBar(int32_t offset) { mContextBar = offset; }
    CIndicatorData MakeSeriesRange() const;

    // ---- drawing into an outside painter
    // Waits (up to the deadline) for unfinished indicators, then draws every sub-view
    // in stacking order with the drawing flags.
    void DrawIntoContext(StCGContext& context, int32_t flags);
    bool AllPlotsReady() const;
    void BuildPaneHeading(int32_t pane);
    void SetBackgroundColors(const BRGBAColorRec& color);
    void ApplyColorsToViews();
    void ApplyFrameColors();
    void ApplyHeadingColors();
    void ApplyGridColors();

    // ---- selection and settings (CChartViewSelection.cpp)
    bool SelectionExists(int32_t kind, int32_t id) const;
    // Selects (kind, id) when it exists, else nothing; hilites the item's views and announces.
    void SetSelection(int32_t kind, int32_t id, bool announce);
    // Asks the window with 'CSlQ' whether this is its current chart, and unless it
    // answers 0 sends 'CVSC' with the selection to the application.
    void AnnounceSelection(bool forceInspector, bool keyboard);
    // The next (or previous) selectable item in Tab order: body, date axis, then per
    // pane the pane, its axes, indicators, line studies and text items.
    void SelectNextItem(bool backwards);
    void HiliteSelection(bool on);
    // Pushes the chart settings and date axis into every sub-view and lays out again.
    void ApplySettingsToViews();
    void SetXAxisSettings(const CChartXAxisRec& axis);

    // ---- commands (CChartViewCommands.cpp); handlers answer 0 or eventNotHandledErr
    OSStatus DoCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus ProcessChartCommand(BCarbonEvent event, const HICommand& command);
    OSStatus GetCommandStatus(BCarbonEvent event, const HICommand& command);
    // One zoom step (with Option 0x0800 the far end), posted as a date-axis action.
    void Zoom(bool in, uint32_t modifiers);
    void ClearChart();
    void RemoveSelection(bool cut);
    // Takes the scroll bar's value as the new first visible bar; no undo step.
    void ScrollBarChanged();
    void ResizeSelectedPane(OSType command);
    // 'CYAL', 'CYAR', 'CYAB', 'CYAH': the selected value axis moves left, right, both, hidden.
    void SetSelectedYAxisLocation(OSType command);
    // 'STLH', 'STLL', 'STLO', 'STLC': the selected trend line's anchors take that price.
    void SnapTrendLine(OSType command);
    void AddIndicatorByType(int32_t typeCode, const std::filesystem::path* document);
    void ChangePeriodicity(int16_t periodicity);
    // Through 1, 2, 3, 4, 5, 7 and round again.
    void StepPeriodicity(bool forward);
    BCFString GetSelectionName() const;
    // Puts an existing indicator, line study or text item on the clipboard: its stream
    // under its own flavour, with its plain text first when it has one.
    void CopySelection(int32_t kind, int32_t id);
    // Whether the clipboard holds an indicator, a line study or a text item.
    static bool ClipboardHasChartItem();
    int32_t GetSelectionPane() const;

    // Reads the clipboard's chart item (indicator before line study before text item)
    // and posts its add action; bytes that do not parse, or an item that fits no
    // pane, beep and change nothing.
    void PasteFromClipboard();
    // Whether the study, or the text item, shows within the pane's visible bars and
    // its first value axis's range; with move the item is first put in the middle.
    bool LineStudyFitsPane(int32_t pane, const CLineStudy& study) const;
    bool TextItemFitsPane(int32_t pane, CChartTextItem& item, bool move) const;

    // ---- menus (CChartViewMenus.cpp); whoever handles the click shows them
    // High, Low and Close for the selected trend line ('STLH', 'STLL', 'STLC').
    static void BuildTrendLineSnapMenu(vexil::MenuModel& menu);
    // Selects (kind, id) without announcing it and answers the contextual menu of
    // that kind of item ("XAxis CM", "MainHeading CM", "Pane CM", "Plot CM",
    // "PLT CM", "YAxis CM") in the small font; null for kinds without one.
    std::shared_ptr<vexil::MenuModel> MakeContextualMenu(int32_t kind, int32_t id);
    // Adds the six contextual menus to the "Chart" interface file, which the chart
    // window registers; a view finds them there, else builds them itself.
    static void AddContextualMenus(vexil::NibFile& file);
    // Maximize, Hide, -, Unhide All, -, All Panes Equal Size for the pane; the
    // item's refCon is the pane-size mode. Null with fewer than two panes.
    std::shared_ptr<vexil::MenuModel> BuildPaneMenu(int32_t pane) const;
    // Posts the pane-size action of the chosen pane-menu item (1, 2, 4 or 6).
    void PaneMenuChosen(int32_t pane, int32_t item);
    // One item per hit item view (plots, then line studies and text items after a
    // separator), named by legend where two share a type; refCon is the index in hits.
    std::shared_ptr<vexil::MenuModel> BuildItemChoiceMenu(const BVector<BViewController*>& hits) const;
    // Selects and announces to the window the hit the choosing menu's item names.
    void ItemChoiceMenuChosen(const BVector<BViewController*>& hits, const vexil::MenuModel& menu,
                              int32_t item);
    static int32_t GetItemKindOfView(const BViewController* view);
    int32_t GetItemViewTypeCode(const BViewController* view) const;
    BCFString GetItemViewName(const BViewController* view) const;
    BCFString GetItemViewDetailedName(const BViewController* view, bool shortName) const;

    // ---- quote changes (CChartViewChanges.cpp)
    // The change timer's callback: drains the view's quote-change events, then checks
    // the plots still waiting for their indicators; re-arms itself for 0.1 s.
    void ProcessChangeNotifications();

    // ---- messages (CChartViewMessages.cpp)
    // Posts the undo action of an inspector edit of the item (kind, id); a live text
    // edit is applied without entering the undo list.
    void PostItemChange(int32_t kind, int32_t id, const void* data, bool live, bool oldAndNew);
    // Tells the chart window with 'CXAS' that the date axis changed outside the undo list.
    void PostXAxisChanged();
    // Tells the chart window with 'CCAP' that the action was done or undone.
    void PostActionDone(BAction* action);
    // Tells the application with 'CBCC' the chart's background colour.
    void AnnounceBackgroundColor();
    // Hilites (1) or unhilites (0) every view of the item (kind, id); nothing when gone.
    void HiliteItem(int32_t kind, int32_t id, int16_t hilite);
    // Tells the chart window with 'CSSl' which item a click or key selected.
    void NotifyWindowOfSelection();
    // The display preferences: 'CDPl' decimal places, 'BPri' prices, 'BDat' dates.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // The views of the item at that place are dropped and the item erased from the
    // chart's list (the undo actions that remove and move items call them).
    void RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t indicator);
    void RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t study);
    void RemoveTextItemViews(int32_t pane, int32_t axis, int32_t item);
    // The scroll bar spans the view, less the grow box when the chart sits in the
    // window's bottom right corner.
    void SetScrollBarWidth(bool leaveGrowBox);
    // Posts the template action of the file, which applies it.
    void ApplyTemplateFile(const std::filesystem::path& file);

    // ---- documents (CChartViewDocuments.cpp)
    // Application events: 'DocS', 'FBRn', 'InDB', 'SyDB'; answered as not handled so
    // that every other listener hears them too.
    OSStatus DoApplicationEvent(BCarbonEvent event, uint32_t kind) override;
    // Every indicator whose document still resolves takes the document's name and
    // formula texts, keeping the chart's settings; every indicator whose formula or
    // system rules call documents is calculated again.
    void RefreshDocumentIndicators();
    // The indicators of that document take its new name, and unless nameOnly its new
    // contents (a trading system or equity line recalculates).
    void ReloadIndicatorsOfDocument(const StHandle& alias, bool nameOnly);
    // Switches indicators off tickers gone from the database to their successors;
    // true when any changed.
    bool CheckTickerChanges();

    // ---- mouse (CChartViewMouse.cpp): hits, the tracking a mouse-down starts and
    // what its result becomes; the trackings come from ChartTrackingFactory.
    // A double click on the main heading sends 'CZm1'; always not handled.
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                         uint32_t modifiers, ControlPartCode part) override;
    // 0 when handled, not handled for a view of no pane.
    OSStatus DoViewTrack(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t modifiers,
                         ControlPartCode* part) override;
    // Selects the date axis, the chart body or a value axis that was clicked.
    OSStatus DoViewHit(BCarbonEvent event, HIViewRef view, uint32_t modifiers, ControlPartCode part) override;
    // ---- menus opened by clicks (CChartViewMenuClicks.cpp)
    // Makes the item the mouse is on the selection (without announcing it) and shows
    // its contextual menu; the chosen command goes to the window. Always 0.
    OSStatus DoViewContextualMenu(BCarbonEvent event, HIViewRef view, HIPoint point, ControlPartCode part) override;
    // The pane menu of the pane holding the value axis of view (two panes or more).
    void ShowPaneMenu(HIPoint point, HIViewRef view);
    // The periodicity menu; a periodicity other than the chart's is applied.
    void ShowPeriodicityMenu(HIPoint point, HIViewRef view);
    // Registers the "Chart" interface file with the six contextual menus.
    static void RegisterInterfaceFile();
    bool IsCornerView(HIViewRef view) const;
    // The offset from the first visible bar of the bar nearest the point's x; -1 none.
    int32_t ContextBarAtPoint(HIPoint point, HIViewRef view) const;
    // The cursor over a pane body: resize, the tool's, a hand over an item, else the arrow.
    void UpdateCursor(HIViewRef view, HIPoint point);
    // The bottom 9 pixels of a pane above the last visible one (point in its click view).
    bool IsInPaneResizeZone(int32_t pane, HIPoint point) const;
    int32_t FindPaneOfHeadingView(HIViewRef view) const;
    int32_t FindPaneOfClickView(HIViewRef view) const;
    std::shared_ptr<CChartYAxisRec> FindYAxisOfAxisView(HIViewRef view) const;
    // The plot, line-study and text-item views hit at a point of the pane's click view,
    // layer by layer, one per item.
    BVector<BViewController*> GetItemViewsAtPoint(HIPoint point, int32_t pane) const;
    bool IsNewItemView(BViewController* view, const BVector<BViewController*>& hits) const;
    int32_t GetItemViewTypeCode(BViewController* view) const;
    // The hit to track: the only one, or the selected one; else a menu lets the user
    // select one and the answer is -1.
    int32_t ChooseItemView(const BVector<BViewController*>& hits, HIPoint point, HIViewRef view);
    void ChooseItemFromMenu(HIPoint point, HIViewRef view, const BVector<BViewController*>& hits);
    // The choosing menu's entries in order; a null view stands for a separator.
    std::vector<std::pair<BViewController*, BCFString>> GetItemMenuEntries(
        const BVector<BViewController*>& hits) const;
    BCFString GetItemViewName(BViewController* view) const;
    BCFString GetItemViewDetailedName(BViewController* view, bool shortName) const;
    void DrawNewLineStudy(HIPoint point, int32_t pane);
    void DrawNewTextItem(HIPoint point, int32_t pane);
    void TrackLineStudy(HIPoint point, HIViewRef view, int32_t pane, CChartLineStudyBaseView& studyView,
                        uint32_t modifiers);
    void TrackTextItem(HIPoint point, HIViewRef view, int32_t pane, CChartTextItemView& itemView,
                       uint32_t modifiers);
    // 'CTMC' to the chart window when a placement ended.
    void PostToolDone();
    // Whether a point in window coordinates lies on the chart view.
    bool IsRootPointInChart(HIPoint root) const;
    QWidget* GetPaneClickWidget(int32_t pane) const;
    // Lays the panes out again after their relative heights changed.
    void RelayoutAfterPaneSizes();

    // ---- readouts in pane headings while a tracking runs (CChartViewReadouts.cpp);
    // the next BuildPaneHeading puts the legends back.
    // The date of the bar (an offset from the first visible bar) and the value of
    // every indicator of the pane at it.
    void ShowCrosshairReadout(int32_t barOffset, int32_t pane);
    // The study's legend, with the decimals of the pane's first value axis.
    void ShowLineStudyReadout(int32_t pane, const CLineStudy& study);
    // The text as the heading's long text, without heading elements; its short text
    // is shortText (the text itself when none), shortened to fit the heading.
    void SetPaneHeadingOverride(int32_t pane, const BColorString& text, const BColorString* shortText = nullptr);

    // ---- undo actions (CChartViewActionHost.cpp)
    // The view as the chart undo actions reach it.
    ChartActionHost& GetActionHost();
    // Replaces the chart's undo history by a saved one and binds its actions to this
    // view; a history that cannot be read leaves it empty.
    void StreamInUndoHistory(BStream& stream);
    // Writes the chart's undo history; one that cannot be written whole is logged and
    // written empty, never cut short.
    void StreamOutUndoHistory(BStream& stream) const;

    // ---- state
    CChartFile& GetChart() { return mChart; }
    const CChartFile& GetChart() const { return mChart; }
    const CQuoteLineSeries& GetQuoteSeries() const { return mSeries; }
    const CQuoteFile* GetQuoteFile() const { return mQuoteFile; }
    int32_t GetChangeSubscriberId() const { return mSubscriberId; }
    int16_t GetToolMode() const { return mToolMode; }
    // The window's tool and line-study kind, which the mouse handling reads.
    void SetToolMode(int16_t mode, int16_t drawKind) { mToolMode = mode; mDrawKind = drawKind; }
    int16_t GetDrawKind() const { return mDrawKind; }
    // The chart window's tool: 1 select, 2 draw the line study of drawKind, 3 text.
    void SetTool(int16_t toolMode, int16_t drawKind)
    {
        mToolMode = toolMode;
        mDrawKind = drawKind;
    }
    int32_t GetSelectionKind() const { return mSelectionKind; }
    int32_t GetSelectionId() const { return mSelectionId; }
    int32_t GetFirstVisibleBar() const { return mFirstVisible; }
    int32_t GetLastVisibleBar() const { return mLastVisible; }
    int16_t GetRightMargin() const { return mRightMargin; }
    int16_t GetLeftColumnWidth() const { return mLeftColumn; }
    int16_t GetRightColumnWidth() const { return mRightColumn; }
    const BVector<float>& GetXPositions() const { return mXPositions; }
    const BVector<CChartPaneViewsRec>& GetPaneViews() const { return mPaneViews; }
    CChartXAxisView* GetDateAxisView() const { return mDateAxis.get(); }
    CChartMainHeadingView* GetMainHeadingView() const { return mMainHeading.get(); }
    CChartDWMQYView* GetCornerView(bool right) const { return right ? mRightCorner.get() : mLeftCorner.get(); }
    CChartBackgroundView* GetBackgroundView() const { return mBackground.get(); }
    QScrollBar* GetScrollBar() const { return mScrollBar; }
    float GetScrollBarWidth() const;
    // The current-cell mark (the arrow of the main heading) on or off.
    void SetCellMark(bool on);
    bool HasCellMark() const;
    // The command the scroll bar sends while it moves ('SBTr' until a window tags it).
    void SetScrollBarCommand(OSType command);

private:
    vexil::EventTarget* GetItemTarget() const;
    int16_t PriceDecimals() const;
    void ReleaseQuoteFile();
    void InsertDefaultPlots();
    void DrawPane(StCGContext& context, const CChartPaneViewsRec& record, int32_t flags) const;
    void WaitForIndicators();
    void PostAction(std::unique_ptr<BAction> action);
    void PostItemChangeMessage(BCarbonEvent& event);
    void StartChangeTimer();
    void StopChangeTimer();
    void DrainQuoteChanges();
    void CheckPlotWaits();
    void StartListeningToDisplayPrefs();
    void AnnounceIfSelected(int32_t specId);
    void FollowNewDocumentContents();
    // The settings of the pane's first value axis while bars are visible; else null.
    const CChartYAxisRecSpecs* GetFirstAxisRange(int32_t pane) const;
    void TrackPaneSlider(HIPoint point, HIViewRef view, int32_t pane);
    void TrackPaneHeading(HIPoint point, HIViewRef view, int32_t pane);
    void TrackPlot(HIPoint point, HIViewRef view, int32_t pane, CChartPlotBaseView& plot, uint32_t modifiers);
    void SendWindowNotice(uint32_t kind);

    CChartFile mChart;
    const CQuoteFile* mQuoteFile = nullptr;   // a read-cache entry while open
    CQuoteLineSeries mSeries;
    int16_t mToolMode = 1;
    int16_t mDrawKind = 5;
    int32_t mSelectionKind = 0;
    int32_t mSelectionId = 0;
    int32_t mPlacedTextItemId = 0;   // the text tool's new item until its selection is announced
    int32_t mSubscriberId = 0;
    uint64_t mChangeTimer = 0;   // the main loop's timer id; 0 when none
    int16_t mRightMargin = 0;
    int32_t mFirstVisible = -1;
    int32_t mLastVisible = -2;
    BVector<float> mXPositions{1};
    BCFString mHeadingName;
    BDate mHeadingFirstDate;
    BDate mHeadingLastDate;
    BPrice mHeadingClose;
    BPrice mHeadingChange;
    int16_t mLeftColumn = 1;
    int16_t mRightColumn = 1;
    int32_t mLastScrollValue = 0;
    // The decimals the open quote file's prices need, for the file and line count
    // they were worked out on.
    struct LineDecimals
    {
        const void* file = nullptr;
        int32_t count = -1;
        int16_t decimals = 0;
    };
    mutable LineDecimals mLineDecimals;
    int32_t mContextBar = -1;
    StHandle mSystemDocument;
    BVector<BPrice> mSystemValues{1};
    CSystemTestAcctgRec mEquity;

    BVector<CChartPaneViewsRec> mPaneViews{1};
    std::shared_ptr<CChartBackgroundView> mBackground;
    std::shared_ptr<CChartMainHeadingView> mMainHeading;
    std::shared_ptr<CChartXAxisView> mDateAxis;
    std::shared_ptr<CChartDWMQYView> mLeftCorner;
    std::shared_ptr<CChartDWMQYView> mRightCorner;
    QScrollBar* mScrollBar = nullptr;   // a child of the view's widget
    std::shared_ptr<ChartActionHost> mActionHost;
};
