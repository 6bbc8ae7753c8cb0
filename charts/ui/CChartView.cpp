/*
 * Runs one chart from its sources to its sub-views: it opens the ticker's quote file, turns the
 * file's lines into a series, reads and writes charts and templates, creates the fixed views and
 * answers view events. Data goes from ticker to quote file, from file to mSeries, from there to
 * indicators and line studies, and last to the views. A change early in that path therefore needs
 * the later steps after it, as in SetTicker and RefreshAfterTemplate. Sources can be set before
 * the view exists; SetUpView then hands the series to the items, and FinishSetUp builds the pane
 * views. The chart document, the quote file and the selection pair are shared state throughout.
 */
#include "charts/ui/CChartView.h"

#include "quotes/PriceDecimals.h"

#include "charts/CChartItemPrefs.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/CChartTextItem.h"
#include "charts/ui/CChartBackgroundView.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartGridlinesView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartXAxisView.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/Periodicity.h"
#include "quotes/CQFileRec.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBEvents.h"
#include "ui/BHIView.h"
#include "ui/BScrollbar.h"
#include "ui/DrawingGeometry.h"
#include "ui/QtEventTarget.h"
#include "charts/ChartPaneLayout.h"
#include "charts/ChartValueScale.h"

#include <QScrollBar>

#include <algorithm>
#include <array>

namespace {

constexpr float kScrollBarWidth = 15.0f;

// The undo actions that add, edit or remove drawings.
constexpr std::array<int32_t, 6> kDrawingActionCodes = {
    FourCharCode("LSAd"), FourCharCode("LSEd"), FourCharCode("LSRm"),
    FourCharCode("TxTE"), FourCharCode("TxtA"), FourCharCode("TxtR"),
};

CIndicatorIdentityRec Identity(int32_t code, int32_t folder, const StHandle* document)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    identity.folderSelector = folder;
    // With a null document the file reference stays as constructed, as for the built-in bars.
    if (document != nullptr)
        identity.fileRef = *document;
    return identity;
}

} // namespace

CChartView::CChartView()
{
    // The id is taken once and used for each later subscription until the destructor gives it up.
    mSubscriberId = QuotesDBEvents::GetQuotesDBEvents().NewSubscriberID();
    const CIndicatorIdentityRec none;
    // When the lookup yields nothing, the chart keeps the settings it was constructed with; the
    // date axis below works the same way.
    if (const auto specs = CChartItemPrefs::GetChartSpecsSetting(GetDefaultSettingName(vexil::kChartSelectBody, none)))
        mChart.specs = *specs;
    if (const auto axis = CChartItemPrefs::GetXAxisSetting(GetDefaultSettingName(vexil::kChartSelectDateAxis, none)))
        mChart.xAxis = *axis;
    StartChangeTimer();
}

CChartView::~CChartView()
{
    // The timer goes first because its callback works with the subscription and the chart data
    // that are taken down next.
    StopChangeTimer();
    QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriberId);
    ReleaseQuoteFile();
    // Lets go of the pane views while the chart document and the other members still exist.
    mPaneViews.items.clear();
}

vexil::EventTarget* CChartView::GetItemTarget() const { return GetEventTarget(); }

int16_t CChartView::PriceDecimals() const
{
    // Without an open file there are no prices to judge by, so 3 is the fallback.
    if (mQuoteFile == nullptr)
        return 3;
    return vexil::ShownPriceDecimals(mQuoteFile->spec.GetDecimalPlaces(),
                                     mQuoteFile->spec.decimalPlaces == vexil::kDefaultDecimalPlaces, [this](int16_t) {
                                         // Worked out again only when the file's lines changed.
                                         const int32_t count = mQuoteFile->lines.GetCount();
                                         // The record starts with a null file and a count of -1,
                                         // which match no open file, so the first call works the
                                         // decimals out. It is mutable because this method is
                                         // const.
                                         if (mLineDecimals.file != mQuoteFile || mLineDecimals.count != count) {
                                             mLineDecimals.file = mQuoteFile;
                                             mLineDecimals.count = count;
                                             mLineDecimals.decimals = vexil::DecimalsPricesNeed(mQuoteFile->lines, 5);
                                         }
                                         return mLineDecimals.decimals;
                                     });
}

int16_t CChartView::GetQuoteDecimalPlaces() const { return PriceDecimals(); }

float CChartView::GetScrollBarWidth() const { return kScrollBarWidth; }

void CChartView::SetCellMark(bool on)
{
    // The heading exists only after SetUpView; an earlier call has no effect and is not
    // remembered.
    if (mMainHeading != nullptr)
        mMainHeading->SetArrowShown(on);
}

bool CChartView::HasCellMark() const
{
    return mMainHeading != nullptr && mMainHeading->IsArrowShown();
}

void CChartView::SetScrollBarCommand(OSType command)
{
    // Before SetUpView there is no bar, so the command is dropped, not kept for later.
    if (mScrollBar != nullptr)
        BScrollbar(mScrollBar).SetLongProperty(FourCharCode("Cmmd"), int32_t(command));
}

void CChartView::ReleaseQuoteFile()
{
    if (mQuoteFile != nullptr)
        QFileReadCache::GetQFileReadCache().ReleaseQuoteFile(mQuoteFile);
    // Set to null so that a second release does nothing; both OpenQuoteFile and the destructor
    // call this.
    mQuoteFile = nullptr;
}

// ---- sources

void CChartView::SetChartSource(int16_t toolMode, int16_t drawKind, const CTickerID* ticker, bool loadSeries,
                                const CChartXAxisRec* dateAxis, const StHandle* systemDocument,
                                const BVector<BPrice>* systemValues, const CSystemTestAcctgRec* equity)
{
    mToolMode = toolMode;
    mDrawKind = drawKind;
    if (systemDocument != nullptr)
        mSystemDocument = *systemDocument;
    if (systemValues != nullptr)
        mSystemValues = *systemValues;
    if (equity != nullptr)
        mEquity = *equity;
    if (ticker != nullptr)
        mChart.ticker = *ticker;
    // Must follow the ticker assignment, because the file is opened for mChart.ticker.
    OpenQuoteFile();
    if (dateAxis != nullptr)
        mChart.xAxis = *dateAxis;
    // The date axis has to be in place by now, since its periodicity and bars back shape the
    // series. A caller that passes false must load the series itself, as the image and template
    // variants do once they have read their date axis.
    if (loadSeries)
        LoadQuoteSeries();
    UpdateChangeSubscription();
}

bool CChartView::SetChartSourceFromImage(int16_t toolMode, int16_t drawKind, BStream& image, bool applySelection,
                                         const CTickerID* ticker)
{
    // Sets up the bare chart of the ticker first, so there is something to fall back on if the
    // image cannot be read. The series waits until the image has had its chance to change the date
    // axis.
    SetChartSource(toolMode, drawKind, ticker, false, nullptr, nullptr, nullptr, nullptr);
    bool read = true;
    try {
        StreamInChart(image, applySelection);
    } catch (...) {
        // The image is read whole before anything changes, so the chart is still the
        // bare chart of the ticker.
        read = false;
    }
    // This and the load run after a failed read too, so the bare chart still gets its bars.
    CheckTickerChanges();
    LoadQuoteSeries();
    return read;
}

bool CChartView::SetChartSourceFromTemplate(int16_t toolMode, int16_t drawKind, BStream& templateImage,
                                            BStream* chart, bool applySelection, const CTickerID* ticker,
                                            const CChartXAxisRec* dateAxis, const StHandle* systemDocument,
                                            const BVector<BPrice>* systemValues, const CSystemTestAcctgRec* equity)
{
    try {
        // An exception from any step in this block ends in false, not only one from reading the
        // template.
        SetChartSource(toolMode, drawKind, ticker, false, nullptr, nullptr, nullptr, nullptr);
        const bool applied = ApplyTemplateImage(templateImage, applySelection, chart, dateAxis, systemDocument,
                                                systemValues, equity, nullptr);
        CheckTickerChanges();
        // Reached even when the template was refused, because the chart then still needs its
        // series.
        LoadQuoteSeries();
        return applied;
    } catch (...) {
        return false;
    }
}

bool CChartView::OpenQuoteFile()
{
    // The old entry is given back before the new one is opened, so a failed open leaves no file
    // instead of the previous ticker's.
    ReleaseQuoteFile();
    try {
        mQuoteFile = QFileReadCache::GetQFileReadCache().OpenQuoteFile(mChart.ticker);
    } catch (...) {
        mQuoteFile = nullptr;
    }
    return mQuoteFile != nullptr;
}

void CChartView::LoadQuoteSeries()
{
    if (mQuoteFile == nullptr) {
        // Emptied so that bars loaded earlier for another file do not stay on show.
        mSeries.Clear();
        return;
    }
    const CChartXAxisRec& axis = mChart.xAxis;
    mSeries = CompressToPeriodicity(mQuoteFile->lines, axis.periodicity, mChart.ticker.GetSecType(), axis.barsBack,
                                    axis.pointAndFigure != 0, &axis.pointFigure);
}

void CChartView::ReloadSeries()
{
    // The items must have the new series before the views are laid out from it, so these four
    // calls keep their order.
    LoadQuoteSeries();
    mChart.SetIndicatorsSeries(mSeries, -1, -1);
    mChart.SetLineStudiesSeries(mSeries, -1, -1);
    ApplySettingsToViews();
}

void CChartView::SetTicker(const CTickerID& ticker)
{
    // Symbol and security type must both match for the call to be a no-op; the same symbol under
    // another type reloads the chart.
    if (ticker.GetTickerView() == mChart.ticker.GetTickerView() && ticker.GetSecType() == mChart.ticker.GetSecType())
        return;
    mChart.ticker = ticker;
    UpdateChangeSubscription();
    // Opens by mChart.ticker, so it comes after the assignment and before ReloadSeries, which
    // reads the file.
    OpenQuoteFile();
    ReloadSeries();
    // Announces again only for the date axis with id 0 or a value axis; with other selections the
    // ticker change is not announced from here.
    if ((mSelectionKind == vexil::kChartSelectDateAxis && mSelectionId == 0) ||
        mSelectionKind == vexil::kChartSelectValueAxis)
        AnnounceSelection(false, false);
}

void CChartView::UpdateChangeSubscription()
{
    BVector<CTickerID> tickers;
    // The list is built afresh from the chart's current contents, so this has to be called again
    // after a change of ticker or items.
    mChart.CollectTickers(tickers);
    QuotesDBEvents::GetQuotesDBEvents().SetSubscriberTickers(mSubscriberId, tickers);
}

// ---- images and templates

void CChartView::StreamOutChart(BStream& stream) const
{
    mChart.StreamOut(stream, vexil::kChartFileType, false);
    // The selection follows the chart as two longs, kind before id. StreamInChart reads them back
    // in that order, and the template format ends in the same way.
    stream.WriteLong(mSelectionKind);
    stream.WriteLong(mSelectionId);
}

void CChartView::StreamInChart(BStream& stream, bool applySelection)
{
    mChart.StreamIn(stream, vexil::kChartFileType, GetItemTarget(), applySelection);
    // Both longs are read even if the selection is not wanted, so the stream is left behind the
    // whole record.
    const int32_t kind = stream.ReadLong();
    const int32_t id = stream.ReadLong();
    if (applySelection) {
        mSelectionKind = kind;
        mSelectionId = id;
    }
}

void CChartView::StreamOutTemplate(BStream& stream, bool withoutDrawings, bool templateOptionsZero) const
{
    // Options that are already 0 need no special treatment and take the plain path below.
    if (templateOptionsZero && mChart.specs.templateOptions != 0) {
        // Written through a copy of the settings so the chart keeps its own options.
        CChartFile& chart = const_cast<CChartFile&>(mChart);
        const uint8_t options = chart.specs.templateOptions;
        // The chart's own option byte is 0 while the stream is written. It is put back on the
        // normal path and on an exception, so callers never see the change.
        chart.specs.templateOptions = 0;
        try {
            chart.StreamOut(stream, vexil::kChartTemplateFileType, withoutDrawings);
        } catch (...) {
            chart.specs.templateOptions = options;
            // Passed on after the restore so that the caller learns the stream is incomplete.
            throw;
        }
        chart.specs.templateOptions = options;
    } else {
        mChart.StreamOut(stream, vexil::kChartTemplateFileType, withoutDrawings);
    }
    stream.WriteLong(mSelectionKind);
    stream.WriteLong(mSelectionId);
}

// Works in three stages: it reads the template into a scratch chart, saves the drawings to carry
// over, then replaces panes and settings and merges the drawings back. False from the first stage
// means the chart is untouched. False from the last means the template is in place but carrying
// over the drawings or the system inputs failed.
bool CChartView::ApplyTemplateImage(BStream& templateImage, bool applySelection, BStream* chart,
                                    const CChartXAxisRec* dateAxis, const StHandle* systemDocument,
                                    const BVector<BPrice>* systemValues, const CSystemTestAcctgRec* equity,
                                    const uint8_t* templateOptions)
{
    // Read into a scratch chart first: a template that fails to read must not take the
    // chart's panes with it.
    CChartFile read;
    int32_t kind = 0;
    int32_t id = 0;
    try {
        // Before the view exists there is no target to give, so null is passed; SetUpView sets the
        // event target later.
        read.StreamIn(templateImage, vexil::kChartTemplateFileType, GetView() != nullptr ? GetItemTarget() : nullptr,
                      applySelection);
        kind = templateImage.ReadLong();
        id = templateImage.ReadLong();
    } catch (...) {
        return false;
    }

    BVectorStream own;
    BStream* drawings = chart;
    // The chart's own drawings are saved now because the panes are about to be removed. A stream
    // given by the caller is used instead, and if there is neither, drawings stays null.
    if (drawings == nullptr && mChart.HasLineStudiesOrTextItems()) {
        StreamOutChart(own);
        // The merge has to read from the start of what was just written.
        own.Rewind();
        drawings = &own;
    }
    // Runs from the last pane to the first, so a removal does not shift the indexes still to come:
    // with three panes it removes 2, 1, 0.
    for (int32_t pane = mChart.panes.size() - 1; pane >= 0; --pane)
        RemovePaneAt(pane, false);
    const CTickerID ticker = mChart.ticker;
    // Copied before mChart.xAxis is overwritten below, as it may have to be put back.
    const CChartXAxisRec keptAxis = dateAxis != nullptr ? *dateAxis : mChart.xAxis;
    // The old selection may name an item in a removed pane, so it is cleared before anything new
    // is selected.
    mSelectionKind = 0;
    mSelectionId = 0;

    mChart.specs = read.specs;
    mChart.xAxis = read.xAxis;
    for (const std::shared_ptr<CChartPaneRec>& pane : read.panes)
        mChart.panes.push_back(pane);
    // The panes are held by shared pointers and live on in mChart when the scratch chart goes
    // away.
    read.panes.clear();
    mChart.ticker = ticker;
    // Tested only after the template's panes are in mChart, because the id refers to one of their
    // items. If it is not found, nothing is selected.
    if (applySelection && SelectionExists(kind, id)) {
        mSelectionKind = kind;
        mSelectionId = id;
    }
    // Options given by the caller take precedence over those stored in the template.
    const uint8_t options = templateOptions != nullptr ? *templateOptions : mChart.specs.templateOptions;
    // A date axis given by the caller wins in every case. Otherwise the chart's former axis comes
    // back unless the option bit is set, and then the template's axis stays.
    if (dateAxis != nullptr || (options & vexil::kTemplateKeepsDateAxis) == 0)
        mChart.xAxis = keptAxis;
    try {
        // With the bit clear, the template's own drawings are removed and the saved ones merged
        // in. With it set, the template's drawings stay and the saved ones are not used.
        if ((options & vexil::kTemplateKeepsDrawings) == 0) {
            mChart.ClearDrawings();
            mChart.MergeDrawingsFrom(drawings, vexil::kChartFileType);
        }
        if (systemDocument != nullptr)
            mChart.SetTradingSystemInputs(systemDocument, systemValues, equity);
    } catch (...) {
        // The template itself is in place; only the carried-over drawings are lost.
        return false;
    }
    // Done last, when the final date axis and the items are in place.
    mChart.SetPointAndFigure(mChart.xAxis.pointAndFigure != 0);
    return true;
}

void CChartView::ApplyTemplateStreams(BStream& templateImage, BStream* chart)
{
    // The result is not looked at: the refresh runs after a failed template too, since a late
    // failure has already replaced the panes.
    ApplyTemplateImage(templateImage, true, chart, nullptr, nullptr, nullptr, nullptr, nullptr);
    RefreshAfterTemplate();
}

void CChartView::RefreshAfterTemplate()
{
    CheckTickerChanges();
    LoadQuoteSeries();
    // The items came with the template and hold no series of this chart yet, so they get it before
    // any view is built from them.
    mChart.SetIndicatorsSeries(mSeries, -1, -1);
    mChart.SetLineStudiesSeries(mSeries, -1, -1);
    // A template can be applied before the view exists; then only the data side is refreshed here,
    // and colours and sub-views are left to the set-up.
    if (GetView() != nullptr) {
        mChart.SetEventTarget(GetItemTarget());
        ApplyColorsToViews();
    }
    ApplySettingsToViews();
    if (GetView() != nullptr)
        RebuildViews(-1, -1);
    UpdateChangeSubscription();
}

void CChartView::DropDrawingActions()
{
    BVector<BAction*>& actions = mChart.GetActions();
    // Goes backwards so that erasing an entry does not move those still to be visited.
    for (int32_t i = actions.size() - 1; i >= 0; --i) {
        BAction* action = actions.items[size_t(i)];
        if (std::find(kDrawingActionCodes.begin(), kDrawingActionCodes.end(), action->GetTypeCode()) ==
            kDrawingActionCodes.end())
            continue;
        // Erased before the delete, so the list never holds a pointer to a freed action.
        actions.items.erase(actions.items.begin() + i);
        delete action;
        // Keeps the undo position on the same action when an entry at or before it goes. With the
        // index at 3, dropping entry 1 makes it 2, while dropping entry 4 leaves it at 3.
        if (mChart.GetCurrentIndex() >= i)
            mChart.SetCurrentIndex(mChart.GetCurrentIndex() - 1);
    }
}

// ---- creation

void CChartView::InsertDefaultPlots()
{
    vexil::EventTarget* target = GetItemTarget();
    mChart.InsertIndicator(
        CreateDefaultIndicator(Identity(FourCharCode("Bars"), vexil::kFolderBuiltIn, nullptr), target, true), -1, -1,
        -1);
    // Without a trading system the chart gets just its bars.
    if (mSystemDocument.IsNull())
        return;
    const int32_t systemFolder = vexil::kFolderTradingSystem;
    mChart.InsertIndicator(
        CreateDefaultIndicator(Identity(FourCharCode("TSPl"), systemFolder, &mSystemDocument), target, true), 0, 0, -1);
    mChart.InsertIndicator(
        CreateDefaultIndicator(Identity(FourCharCode("EqLn"), systemFolder, &mSystemDocument), target, true), -1, -1,
        -1);
    // Handed over after both system plots are in the chart, so that the inputs can reach them.
    mChart.SetTradingSystemInputs(&mSystemDocument, &mSystemValues, &mEquity);
    mChart.SetPointAndFigure(mChart.xAxis.pointAndFigure != 0);
}

void CChartView::SetUpView()
{
    // A chart read from an image or template already has panes and keeps them; an empty one gets
    // the default plots.
    if (mChart.panes.size() == 0)
        InsertDefaultPlots();
    // Comes after the default plots are inserted, so that new and loaded items alike receive the
    // series.
    mChart.SetIndicatorsSeries(mSeries, -1, -1);
    mChart.SetLineStudiesSeries(mSeries, -1, -1);
    mChart.SetEventTarget(GetItemTarget());

    const float w = GetWidth();
    const float h = GetHeight();
    mBackground = std::make_shared<CChartBackgroundView>();
    mBackground->CreateAtFrame(HIRect{{0, 0}, {w, h}}, GetView(), GetEventTarget(), 0, false, true, true);
    mMainHeading = std::make_shared<CChartMainHeadingView>();
    mMainHeading->CreateAtFrame(HIRect{{0, 0}, {w, vexil::kChartMainHeadingHeight}}, GetView(), GetEventTarget(), 0,
                                false, true, true);
    mDateAxis = std::make_shared<CChartXAxisView>();
    const float axisHeight = float(mDateAxis->GetPreferredHeight());
    // Leaves room for the scroll bar below the axis: with a height of 400 and an axis 20 high, y
    // is 365 and the lowest 15 pixels stay free.
    const float y = h - axisHeight - kScrollBarWidth;
    const float left = float(mLeftColumn);
    const float right = float(mRightColumn);
    // Reaches one pixel into each column. With a width of 600 and columns of 50 and 60, the axis
    // runs from 49 to 541, while the plot columns meet it at 50 and 540.
    mDateAxis->CreateAtFrame(HIRect{{left - 1, y}, {w - left - right + 2, axisHeight}}, GetView(), GetEventTarget(), 0,
                             false, true, true);
    mLeftCorner = std::make_shared<CChartDWMQYView>();
    // The limit of 0 matters for a narrow column: a left column of 1 would otherwise give a width
    // of -1.
    mLeftCorner->CreateAtFrame(HIRect{{0, y}, {std::max(0.0f, left - 2), axisHeight}}, GetView(), GetEventTarget(),
                               0, false, true, true);
    mRightCorner = std::make_shared<CChartDWMQYView>();
    mRightCorner->CreateAtFrame(HIRect{{w - right + 1, y}, {std::max(0.0f, right - 1), axisHeight}}, GetView(),
                                GetEventTarget(), 0, false, true, true);
    // The left corner is tied to the left and bottom edges and the right one to the right and
    // bottom, so a resize moves them without stretching them.
    BHIView(mLeftCorner->GetView())
        .SetLayout(kLayoutBindMin, kLayoutBindNone, kLayoutBindNone, kLayoutBindMax, nullptr, nullptr, nullptr,
                   nullptr);
    BHIView(mRightCorner->GetView())
        .SetLayout(kLayoutBindNone, kLayoutBindMax, kLayoutBindNone, kLayoutBindMax, nullptr, nullptr, nullptr,
                   nullptr);
    // Live tracking: the chart follows the thumb while it moves. The bar's command is
    // 'SBTr' until a chart window tags it with its cell's own code.
    BScrollbar bar;
    // Rect takes top, left, bottom, right, so this is a strip along the bottom over the full
    // width.
    bar.Create(GetView(),
               Rect{int16_t(h - kScrollBarWidth), 0, vexil::TruncToInt16(h), vexil::TruncToInt16(w)}, 0,
               FourCharCode("SBTr"));
    mScrollBar = qobject_cast<QScrollBar*>(bar.GetControlRef());
    // Along the bottom edge whatever size the view takes later (a chart window's cell).
    BHIView(mScrollBar).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindNone, kLayoutBindMax, nullptr, nullptr,
                                  nullptr, nullptr);
    // An empty range gives the thumb no travel until a real range is set.
    mScrollBar->setRange(0, 0);
    mScrollBar->setPageStep(0);
    mScrollBar->show();
}

void CChartView::FinishSetUp()
{
    const CChartSpecsRec& specs = mChart.specs;
    mBackground->SetBackgroundColor(specs.background);
    const BCFString periodicity = CChartXAxisRec::GetPeriodicityName(mChart.xAxis.periodicity);
    mLeftCorner->SetUp(specs.background, specs.frameColor, specs.textColor, periodicity);
    mRightCorner->SetUp(specs.background, specs.frameColor, specs.textColor, periodicity);
    mLeftColumn = 0;
    RebuildViews(-1, -1);
    // Events are asked for only after the sub-views are built, so the handlers find them in place.
    for (const uint32_t kind : {FourCharCode("InDB"), FourCharCode("SyDB"), FourCharCode("FBRn"), FourCharCode("DocS")})
        AddApplicationEventKind(kind);
    for (const uint32_t kind : {FourCharCode("CVDC"), FourCharCode("CVHl"), FourCharCode("CVUH"), FourCharCode("CVDl"),
                                FourCharCode("PCSC"), FourCharCode("IndC"), FourCharCode("LSCh"), FourCharCode("TICh")})
        AddViewEventKind(kind);
    StartListeningToDisplayPrefs();
}

OSStatus CChartView::BoundsChanged(const Rect&, const Rect&)
{
    // A resize can arrive before SetUpView has made the sub-views, and then there is nothing to
    // lay out.
    if (mBackground == nullptr)
        return 0;
    ApplySettingsToViews();
    return 0;
}

OSStatus CChartView::DoViewEvent(BCarbonEvent event, uint32_t kind)
{
    switch (kind) {
    case vexil::kEventIndicatorChanged: {
        const int32_t id = event.GetLongParamOrZero(vexil::kIndicatorEventSpecId);
        const uint32_t bits = uint32_t(event.GetLongParamOrZero(vexil::kIndicatorEventChangeBits));
        // A late result of an indicator already removed changes nothing.
        if (!mChart.IndicatorExists(id))
            return 0;
        // The event always counts as new data; the views are told of a new spec only when its bit
        // is set.
        RefreshIndicatorViews(id, true, (bits & vexil::kIndicatorSpecChanged) != 0);
        return 0;
    }
    case FourCharCode("CVDC"):
        PostItemChangeMessage(event);
        return 0;
    case FourCharCode("CVHl"):
    // Both kinds carry the same parameters and differ only in the last argument: 1 hilites the
    // item, 0 takes the hilite away.
    case FourCharCode("CVUH"):
        HiliteItem(event.GetLongParamOrZero(FourCharCode("SlTy")), event.GetLongParamOrZero(FourCharCode("SlID")),
                   kind == FourCharCode("CVHl") ? 1 : 0);
        return 0;
    case FourCharCode("CVDl"):
        return 0;
    case FourCharCode("LSCh"):
        RefreshLineStudyViews(event.GetLongParamOrZero(FourCharCode("----")));
        return 0;
    case FourCharCode("TICh"):
        RefreshTextItemViews(event.GetLongParamOrZero(FourCharCode("----")));
        return 0;
    case vexil::kEventPaneCursor:
        UpdateCursor(event.GetControlRefParam(kEventParamDirectObject), event.GetHIPointParam(vexil::kPaneCursorPoint));
        return 0;
    default:
        // Tells the event system that this view did not take the event, so that it can be offered
        // elsewhere.
        return vexil::kEventNotHandledErr;
    }
}

// ---- services for the chart window

void CChartView::RemovePaneAt(int32_t pane, bool viewsOnly)
{
    // A pane can lack views, for instance before the set-up; its document part is still removed
    // below.
    if (pane >= 0 && pane < mPaneViews.size()) {
        // A copy, so that its shared pointers keep the view controllers alive until the method
        // ends, past the erase of the list entry.
        CChartPaneViewsRec record = mPaneViews.items[size_t(pane)];
        const std::array<std::shared_ptr<BViewController>, 13> views = {
            record.bodyClick, record.textLayer, record.studyLayer, record.tradingSystemLayer, record.plotLayer,
            record.lowerStudyLayer, record.shadingLayer, record.gridlines, record.plotArea, record.heading,
            record.rightAxis, record.leftAxis, record.paneFrame};
        // The pane frame is last in the list, so it is disposed after the other views of the pane.
        for (const std::shared_ptr<BViewController>& view : views)
            if (view != nullptr && view->GetView() != nullptr)
                view->DisposeView(true);
        mPaneViews.items.erase(mPaneViews.items.begin() + pane);
    }
    // The views and the document's panes share their indexes, so with viewsOnly the caller has to
    // bring the two lists back into step.
    if (!viewsOnly)
        mChart.RemovePane(pane);
}

int32_t CChartView::FindPaneAtPoint(HIPoint point) const
{
    for (int32_t i = 0; i < mPaneViews.size(); ++i) {
        const HIRect frame = mPaneViews.items[size_t(i)].paneFrame->GetFrame();
        // The right and bottom edges are excluded, so a shared edge belongs to one pane: if one
        // frame ends at y 100 and the next begins there, a point at 100 is in the second.
        if (point.x >= frame.origin.x && point.y >= frame.origin.y && point.x < frame.origin.x + frame.size.width &&
            point.y < frame.origin.y + frame.size.height)
            return i;
    }
    // The point lies in no pane, such as over the main heading or the scroll bar.
    return -1;
}
