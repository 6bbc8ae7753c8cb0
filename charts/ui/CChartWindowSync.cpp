// Charts of one window kept in step: one time scale for all, and one chart content
// (indicators, panes, settings) with one undo history and one selection, each chart
// keeping only its own line studies and text items.
#include "charts/ui/CChartWindow.h"

#include "charts/CChartWindowPrefs.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindowChart.h"
#include "charts/ui/ChartUndoHistoryReader.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

constexpr uint32_t kActionPosted = FourCharCode("CCAP");
constexpr uint32_t kXAxisChanged = FourCharCode("CXAS");
constexpr uint32_t kSelectionChanged = FourCharCode("CSSl");
constexpr uint32_t kSelectionQuery = FourCharCode("CSlQ");
constexpr uint32_t kContextualMenuClick = FourCharCode("CMCl");
constexpr OSType kViewParam = FourCharCode("View");

void Empty(BVectorStream& stream)
{
    stream.SetLength(0);
    stream.Rewind();
}

} // namespace

int32_t CChartWindow::FindChartViewIndexByView(const QWidget* view) const
{
    if (view == nullptr)
        return -1;
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
        if (GetChartView(int32_t(cell))->GetView() == view)
            return int32_t(cell);
    return -1;
}

CChartView* CChartWindow::SourceOrCurrent(const CChartView* source) const
{
    if (source != nullptr)
        return const_cast<CChartView*>(source);
    return GetChartView(mSuite.doc.currentChart);
}

void CChartWindow::CaptureSyncXAxis(const CChartView* source)
{
    if (const CChartView* chart = SourceOrCurrent(source))
        mSuite.doc.syncXAxis = chart->GetChart().xAxis;
}

void CChartWindow::ApplySyncXAxis(const CChartView* source)
{
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        CChartView* chart = GetChartView(int32_t(cell));
        if (chart != source)
            chart->SetXAxisSettings(mSuite.doc.syncXAxis);
    }
    if (mSuite.doc.syncContents)
        CaptureSyncTemplate(nullptr);
}

void CChartWindow::CaptureSyncTemplate(const CChartView* source)
{
    const CChartView* chart = SourceOrCurrent(source);
    if (chart == nullptr)
        return;
    Empty(mSuite.doc.syncTemplateStream);
    chart->StreamOutTemplate(mSuite.doc.syncTemplateStream, true, false);
    mSuite.doc.syncSelectionKind = chart->GetSelectionKind();
    mSuite.doc.syncSelectionId = chart->GetSelectionId();
}

void CChartWindow::CaptureSyncUndoHistory(const CChartView* source)
{
    const CChartView* chart = SourceOrCurrent(source);
    if (chart == nullptr)
        return;
    Empty(mSuite.doc.syncUndoStream);
    static_cast<const BActionUndoer&>(chart->GetChart()).StreamOut(mSuite.doc.syncUndoStream);
}

void CChartWindow::ApplySyncTemplate(const CChartView* source)
{
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        CChartView* chart = GetChartView(int32_t(cell));
        if (chart == source)
            continue;
        // One chart that cannot take the shared content must not stop the others.
        try
        {
            mSuite.doc.syncTemplateStream.Rewind();
            mSuite.doc.syncUndoStream.Rewind();
            chart->ApplyTemplateStreams(mSuite.doc.syncTemplateStream, nullptr);
            vexil::ReadChartUndoHistory(*chart, mSuite.doc.syncUndoStream);
        }
        catch (...)
        {
        }
    }
}

void CChartWindow::ChartActionPosted(BAction* action, CChartView& view)
{
    // The chart sends this from inside its undo list's own work (an action applied
    // while it is being added, undone or redone); the list may still delete a
    // failing action afterwards. So the sharing waits until that work is over.
    const int32_t cell = FindChartViewIndexByView(view.GetView());
    if (action == nullptr || cell < 0)
        return;
    const std::shared_ptr<CChartView> ref =
        static_cast<CChartWindowChart&>(*mSuite.chartViews[size_t(cell)].view).GetViewRef();
    QPointer<QWidget> window = GetWindowRef();
    std::weak_ptr<CChartView> weak = ref;
    QTimer::singleShot(0, GetWindowRef(), [this, window, action, weak] {
        if (window != nullptr && FindWindowController(window.data()) == this)
            SettleChartAction(action, weak);
    });
}

void CChartWindow::SettleChartAction(BAction* action, const std::weak_ptr<CChartView>& weak)
{
    const std::shared_ptr<CChartView> view = weak.lock();
    if (view == nullptr || FindChartViewIndexByView(view->GetView()) < 0)
        return;
    // Only an action the chart's undo list still holds counts: a live preview (never
    // added) or an action that failed and was deleted again changes nothing.
    BVector<BAction*>& actions = view->GetChart().GetActions();
    const auto found = std::find(actions.items.begin(), actions.items.end(), action);
    if (found == actions.items.end())
        return;
    switch (GetChartActionSync(action->GetTypeCode()))
    {
    case ChartActionSync::DropFromSharedHistory:
        // Line studies and text items stay each chart's own, out of the shared history.
        if (mSuite.doc.syncContents && found + 1 == actions.items.end())
        {
            const int32_t index = int32_t(found - actions.items.begin());
            actions.items.erase(found);
            delete action;
            if (view->GetChart().GetCurrentIndex() >= index)
                view->GetChart().SetCurrentIndex(view->GetChart().GetCurrentIndex() - 1);
        }
        break;
    case ChartActionSync::ShareContentAndAxis:
    case ChartActionSync::ShareContent:
        if (mSuite.doc.syncContents)
        {
            CaptureSyncTemplate(view.get());
            CaptureSyncUndoHistory(view.get());
            ApplySyncTemplate(view.get());
        }
        if (mSuite.doc.syncTimeScales &&
            GetChartActionSync(action->GetTypeCode()) == ChartActionSync::ShareContentAndAxis)
        {
            CaptureSyncXAxis(view.get());
            ApplySyncXAxis(view.get());
        }
        break;
    }
    SetModified(true);
}

void CChartWindow::SyncSelection(int32_t kind, int32_t id, const CChartView* source)
{
    mSuite.doc.syncSelectionKind = kind;
    mSuite.doc.syncSelectionId = id;
    if (!mSuite.doc.syncContents)
        return;
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        CChartView* chart = GetChartView(int32_t(cell));
        if (chart != source && chart->SelectionExists(kind, id))
            chart->SetSelection(kind, id, false);
    }
}

void CChartWindow::TakeNewWindowPrefs()
{
    mSuite.doc.syncTimeScales = uint8_t(vexil::GetChartWindowPrefs().syncXAxis);
    mSuite.doc.syncContents = uint8_t(vexil::GetChartWindowPrefs().syncContent);
    mSuite.doc.navigatorVisible = uint8_t(vexil::GetChartWindowPrefs().navigatorVisible);
}

void CChartWindow::SetUpSync()
{
    for (uint32_t kind : {kActionPosted, kXAxisChanged, kSelectionChanged, kSelectionQuery, kContextualMenuClick})
        AddWindowFrameworkKind(kind);
    if (mSuite.doc.syncTimeScales)
    {
        CaptureSyncXAxis(nullptr);
        ApplySyncXAxis(GetChartView(mSuite.doc.currentChart));
    }
    if (mSuite.doc.syncContents)
    {
        // Every chart, the current one too, takes the current chart's content; the
        // shared history starts empty, so no chart brings an undo list of its own.
        CaptureSyncTemplate(nullptr);
        ApplySyncTemplate(nullptr);
    }
}

void CChartWindow::DoChartSyncEvent(BCarbonEvent event, uint32_t kind)
{
    if (event.GetClass() != kEventClassCRVN)
        return;
    const int32_t cell = FindChartViewIndexByView(event.GetControlRefParam(kViewParam));
    CChartView* chart = GetChartView(cell);
    switch (kind)
    {
    case kActionPosted:
        if (chart != nullptr)
            ChartActionPosted(static_cast<BAction*>(event.GetPtrParam(kEventParamDirectObject)), *chart);
        break;
    case kXAxisChanged:
        if (chart != nullptr && mSuite.doc.syncTimeScales)
        {
            if (const auto* axis = static_cast<const CChartXAxisRec*>(event.GetPtrParam(kEventParamDirectObject)))
                mSuite.doc.syncXAxis = *axis;
            ApplySyncXAxis(chart);
        }
        break;
    case kSelectionChanged:
        if (chart != nullptr)
            SyncSelection(int32_t(event.GetUInt32Param(FourCharCode("SlTy"))),
                          int32_t(event.GetUInt32Param(FourCharCode("SlID"))), chart);
        break;
    case kSelectionQuery:
        // Only the current chart feeds the inspector.
        if (cell != mSuite.doc.currentChart)
            event.SetBoolParam(kEventParamDirectObject, false);
        break;
    case kContextualMenuClick:
        if (cell >= 0)
            mSuite.SetCurrentChart(cell);
        break;
    default:
        break;
    }
}
