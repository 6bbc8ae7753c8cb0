// Printing a chart window: the current chart on one page, or the whole suite, one
// page per content, charts not in a cell drawn through a temporary chart view.
#include "charts/ui/CChartWindow.h"

#include "charts/CChartWindowPrefs.h"
#include "charts/ChartPrintGeometry.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartStringTable.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/CommonStrings.h"
#include "ui/StCGContext.h"
#include "ui/TVectorBrowser.h"

#include <QPainter>

namespace {

// Prints by drawing a live chart view into the page's painter. DoPrint and PrintSuite set
// mPrintMode, which the job name, page count and DrawPage then read to choose between the current
// chart and the suite's contents. DrawPage borrows a view, resizes and recolours it for the page,
// and afterwards puts it back or discards it. Reloads asked for meanwhile wait until
// PrintingFinished.
constexpr OSType kPrintChart = FourCharCode("prnt");

// Changes the size only and keeps the frame's origin. DrawPage calls it twice, once for the page's
// size and once to return to the screen's.
void ResizeChart(CChartView& view, float width, float height)
{
    HIRect frame = view.GetFrame();
    frame.size = {width, height};
    view.SetFrame(frame);
    view.ApplySettingsToViews();
}

} // namespace

OSStatus CChartWindow::DoPrint()
{
    // Set before the base class takes over, because the job name and page count depend on it.
    mPrintMode = kPrintChart;
    return BPrintableDocument::DoPrint();
}

OSStatus CChartWindow::UpdatePrintStatus(const HICommand& command)
{
    if (command.menu != nullptr)
        command.menu->SetItemText(command.menuItemIndex, LocalizedString(vexil::kChartsTable, "Print Chart..."));
    return BPrintableDocument::UpdatePrintStatus(command);
}

void CChartWindow::PrintSuite()
{
    mPrintMode = FourCharCode("PrSt");
    BPrintableDocument::DoPrint();
}

BCFString CChartWindow::GetPrintJobName()
{
    const BCFString title = GetTitle();
    if (mPrintMode != kPrintChart || mNavigatorList == nullptr)
        return title;
    const DataBrowserItemID row = mNavigatorList->GetSelectionAnchorFirst();
    const auto& names = mSuite.doc.contentNames.items;
    // Rows count from 1: with 3 names, row 3 takes names[2], while row 0 or 4 gives the plain
    // title.
    if (row == 0 || row > names.size())
        return title;
    return BCFString::FromUTF8(title.ToUTF8() + ": " + names[row - 1].ToUTF8());
}

int32_t CChartWindow::GetPageCount(const PMPageFormat&)
{
    return mPrintMode == kPrintChart ? 1 : int32_t(mSuite.doc.contents.items.size());
}

OSStatus CChartWindow::DrawPage(QPainter& painter, const QRectF& page, double scaleFactor, int32_t pageNumber)
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    bool temporary = false;
    if (mPrintMode != kPrintChart)
    {
        const auto& contents = mSuite.doc.contents.items;
        // Pages also count from 1. A number outside the contents draws nothing and still returns
        // 0.
        if (pageNumber < 1 || size_t(pageNumber) > contents.size())
            return 0;
        const CChartWindowContentRec& content = contents[size_t(pageNumber) - 1];
        view = nullptr;
        for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
            if (mSuite.chartViews[cell].contentId == content.id)
                view = GetChartView(int32_t(cell));
        if (view == nullptr)
        {
            // The temporary view takes the current chart's frame, copied before the new view is
            // built at index 0, so the page is worked out from the size seen on screen.
            const HIRect frame = GetChartView(mSuite.doc.currentChart)->GetFrame();
            mSuite.BuildChartView(content, 0);
            view = GetChartView(0);
            view->GetView()->setUpdatesEnabled(false);
            view->SetFrame(frame);
            view->ApplySettingsToViews();
            temporary = true;
        }
    }
    if (view == nullptr)
        return 0;

    const CChartWindowPrefs& prefs = vexil::GetChartWindowPrefs();
    const HIRect frame = view->GetFrame();
    const float viewWidth = frame.size.width;
    const float viewHeight = frame.size.height;
    const BRGBAColorRec background = view->GetChart().specs.background;
    const BRGBAColorRec paneBackground = view->GetChart().specs.paneBackground;
    // Keeps the widget from repainting on screen while it has the page's size and colours.
    view->GetView()->setUpdatesEnabled(false);
    // The chart's scroll bar along its bottom is never printed: the drawn chart, the
    // view without it, is what fills the printable area.
    const float scrollBar = view->GetScrollBarWidth();
    const vexil::ChartPrintPlacement placement = vexil::PlaceChartForPrinting(
        prefs.printScaling, page.width(), page.height(), scaleFactor, viewWidth, viewHeight - scrollBar);
    // The placement was worked out without the scroll bar, so its height is added back: a placed
    // height of 700 with a 15 high bar needs a view of 715.
    if (placement.relayout)
        ResizeChart(*view, float(placement.width), float(placement.height) + scrollBar);
    mLastPrintPlacement = placement;
    painter.save();
    painter.scale(placement.scaleX, placement.scaleY);
    // The view's own colours were copied above, before this overwrites them.
    if (prefs.printAllBackgroundsWhite)
        view->SetBackgroundColors(BRGBAColorRec{1, 1, 1, 1});
    int32_t flags = vexil::kChartDrawPrint;
    // Black and white applies only together with white backgrounds; set alone, the preference has
    // no effect here.
    if (prefs.printAllBackgroundsWhite && prefs.printBlackAndWhite)
        flags |= vexil::kChartDrawBlackAndWhite;
    mLastPrintFlags = flags;
    StCGContext context(&painter);
    // The current-cell mark is the screen's, never the page's.
    const bool marked = view->HasCellMark();
    view->SetCellMark(false);
    view->DrawIntoContext(context, flags);
    view->SetCellMark(marked);
    painter.restore();
    view->GetView()->setUpdatesEnabled(true);
    // The saved height already includes the scroll bar, so nothing is added this time.
    if (placement.relayout)
        ResizeChart(*view, viewWidth, viewHeight);
    // The temporary view goes away with its changed colours; only a view that stays in its cell
    // needs them put back.
    if (temporary)
        mSuite.RemoveChartView(0, false);
    else if (prefs.printAllBackgroundsWhite)
    {
        view->GetChart().specs.background = background;
        view->GetChart().specs.paneBackground = paneBackground;
        view->ApplyColorsToViews();
    }
    LayoutCells();
    return 0;
}

void CChartWindow::PrintingFinished()
{
    // Content changes asked for while the pages were drawn take effect now.
    if (mReloadAfterPrinting)
    {
        // Cleared first, and the suite is called directly: this class's ReloadContents would set
        // the flag again if printing still counted as under way. Several requests end in one
        // reload.
        mReloadAfterPrinting = false;
        mSuite.ReloadContents();
    }
}

// Waiting keeps the contents, and with them the page count and the page-to-content match, steady
// through the whole job.
void CChartWindow::ReloadContents()
{
    if (IsPrinting())
        mReloadAfterPrinting = true;
    else
        mSuite.ReloadContents();
}
