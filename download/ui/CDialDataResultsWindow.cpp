/*
 * Shows the report of the last download session in the window of the controller it follows. The
 * report is copied from the task before anything else, because its length decides the window's
 * height and its text fills the view. The height estimate and the view must use the same font and
 * size, or the window will not fit the text. PlaceControls lays out the report and the line below
 * it, at first from SetWidgets and then after each resize.
 */
#include "download/ui/CDialDataResultsWindow.h"

#include "download/CDialData.h"
#include "download/DialDataWindowRules.h"
#include "download/ui/CDialDataWindow.h"
#include "download/ui/DialDataForms.h"
#include "download/ui/DialDataHandOver.h"
#include "ui/BCarbonEvent.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QWidget>

#include <cmath>

namespace {

constexpr int16_t kResultsWidth = 393;
constexpr int16_t kResultsMinimumHeight = 150;
constexpr int16_t kReportFontSize = 11;
constexpr int32_t kToolbarHeight = 56;
constexpr int32_t kReportMargin = 5;
// Below the report: the line 1400 and the space around it.
constexpr int32_t kBelowReport = 85 - kToolbarHeight;
// The report ends 29 above the window's bottom edge (85 - 56) and this line starts 21 above it,
// which leaves a gap of 8.
constexpr int32_t kBottomLineInset = 21;

BCFString LastReport()
{
    BCFString report;
    int64_t stamp = 0;
    // The call also delivers a stamp, which is not used here.
    CDialData::GetDialData().GetLastReport(report, stamp);
    return report;
}

} // namespace

int32_t CDialDataResultsWindow::GetReportLineHeight()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kReportFontSize);
    const QFontMetricsF metrics(font);
    // Cuts off the fraction and adds one, so a sum of 13.6 gives 14, and an exact 13.0 gives 14 as
    // well. The result is never less than the real line height.
    return int32_t(std::trunc(metrics.ascent() + metrics.descent() + metrics.leading())) + 1;
}

CDialDataResultsWindow::CDialDataResultsWindow(BWindowController& from) : mReport(LastReport())
{
    vexil::RegisterDialDataForms();
    // An empty report keeps the height the window has.
    const int32_t height = !mReport.IsNotEmpty() ? -1 : vexil::GetResultsContentHeight(mReport, GetReportLineHeight());
    // Opens a window of its own when the existing one cannot be taken over.
    if (!vexil::MorphDialDataWindow(&from, *this, QSize(kResultsWidth, height)))
        Open();
}

CDialDataResultsWindow::~CDialDataResultsWindow() = default;

OSType CDialDataResultsWindow::GetKind()
{
    return vexil::kDialDataResultsKind;
}

BCFString CDialDataResultsWindow::GetTitle()
{
    return vexil::DialDataText("Dial Data Session Report");
}

void CDialDataResultsWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kResultsMinimumHeight, kResultsWidth};
    maximum = Point{16000, 16000};
}

void CDialDataResultsWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mToolbar.Attach(window, vexil::kDialDataTable, {{"dd_logfile", "Log File", vexil::kDialDataLogKind}}, false);
    mReportView.AttachByID(1200, window);
    mBottomLine.AttachByID(1400, window);
}

void CDialDataResultsWindow::SetWidgets()
{
    const BCFString text = !mReport.IsNotEmpty() ? vexil::DialDataText("No results.") : mReport;
    mReportView.SetUpWithText(text, 0, kReportFontSize, 0, kTextUnlimitedLength, true);
    if (auto* view = qobject_cast<QPlainTextEdit*>(mReportView.GetControlRef()))
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(kReportFontSize);
        view->setFont(font);
        view->document()->setDocumentMargin(kReportMargin);
        view->setReadOnly(true);
    }
    // The line below the report promises the log file: only where the report is in it.
    if (!CDialData::GetDialData().LastReportKeptInLogs())
        mBottomLine.Hide();
    // Needs the window and both controls, so it comes after they are attached and set up.
    PlaceControls();
    mReportView.ScrollToTopLeft();
    mReportView.SetFocus(1);
}

void CDialDataResultsWindow::PlaceControls()
{
    const QWidget* window = GetWindowRef();
    const int width = window->width();
    const int height = window->height();
    QWidget* report = mReportView.GetControlRef();
    // In a window 150 high the report gets 150 - 56 - 29 = 65, from 56 down to 121, and the bottom
    // line starts at 129. Below a height of 85 the difference would be negative, so it is held at
    // 0.
    if (report != nullptr)
        report->setGeometry(0, kToolbarHeight, width, std::max(height - kToolbarHeight - kBelowReport, 0));
    QWidget* line = mBottomLine.GetControlRef();
    if (line != nullptr)
        line->setGeometry(line->x(), height - kBottomLineInset, width - line->x(), line->height());
}

void CDialDataResultsWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                             const Rect& newBounds)
{
    // The base class handles the resize first; PlaceControls then reads the size from the window
    // itself, not from newBounds.
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
    PlaceControls();
}
