#include "app/CWelcomeWindow.h"
#include "app/DefaultHolidays.h"
#include "app/StarterDataGenerator.h"
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/CFileBrowserWindow.h"
#include "foundation/BDate.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuoteFileAuditor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/OffscreenScreenTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BWindowController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {
namespace {

// The starter data installed on each screen: a small one, where the windows that open
// together cascade from the report, and wide ones, where there is room beside it.
class StarterImportTest : public AppTest, public testing::WithParamInterface<OffscreenScreen>
{
};

// The stored line equals the last line of the generated text (ticker, type, date,
// four prices, volume).
void ExpectLine(const CQuoteLineRec& line, const std::string& generated)
{
    const size_t start = generated.rfind('\n', generated.size() - 2) + 1;
    std::vector<std::string> fields;
    std::string field;
    for (char c : generated.substr(start))
    {
        if (c == ',' || c == '\n')
        {
            fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    ASSERT_EQ(fields.size(), 8u) << generated.substr(start);
    BDate date;
    date.ParseFromString(BCFString(fields[2].c_str()), false, false);
    EXPECT_EQ(line.date, date.GetSeconds());
    const BPrice values[] = {line.open, line.high, line.low, line.close, line.volume};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(values[i] == BPrice::FromDouble(std::stod(fields[3 + i]))) << fields[3 + i];
}

TEST_P(StarterImportTest, WelcomeWindowInstallsTheBuiltStarterData)
{
    if (!RunHereOrOnScreen(GetParam()))
        return;
    const std::string screen = OffscreenScreenName({GetParam(), 0});
    ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder is missing";
    RegisterApplicationParts();
    CVexilVoskApp& app = MakeApp();
    app.Startup();
    // The first turn of the loop finishes the start-up, which shows the welcome window
    // a new user installs the starter data from.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    CWelcomeWindow::ShowWelcomeWindow()->InstallStarterDatabase();

    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The user watches the import in its own window, which ends as its results.
    const std::vector<BWindowController*> shown = BWindowController::GetWindowControllersOfKind(FourCharCode("UTID"));
    ASSERT_EQ(shown.size(), 1u);
    const WindowRef platform = shown[0]->GetWindowRef();
    std::vector<CUTICompletedJob> done;
    for (int i = 0; i < 12000 && done.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        queue.CopyCompletedJobs(done);
    }
    ASSERT_EQ(done.size(), 1u);
    CUTIResultsWindow* results = nullptr;
    for (int i = 0; i < 500 && results == nullptr; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        results = CUTIResultsWindow::FindForJob(done[0].id);
    }
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetWindowRef(), platform);
    // The report keeps the menu bar, shown, in a row of its own; its text starts below
    // the toolbar, clear of the Log File item's label.
    QMenuBar* bar = ExpectMenuBarInItsOwnRow(*platform);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QCoreApplication::processEvents();
    const auto* reportPane = platform->findChild<QPlainTextEdit*>("report");
    ASSERT_NE(reportPane, nullptr);
    for (QWidget* child : platform->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != reportPane && child != bar && child->isVisible())
        {
            EXPECT_FALSE(child->geometry().intersects(reportPane->geometry()))
                << child->metaObject()->className() << " " << child->objectName().toStdString() << " to "
                << child->geometry().bottom() << " under the report from " << reportPane->geometry().top();
        }
    EXPECT_NE(results->GetReportText().ToUTF8().find("No errors."), std::string::npos);
    const std::string report = done[0].report.ToUTF8();
    EXPECT_NE(report.find("Settings: Custom\n"), std::string::npos) << report;
    EXPECT_NE(report.find("209575 lines of text were encountered.\n209568 lines were successfully imported.\n\nNo "
                          "errors.\n\n"),
              std::string::npos)
        << report;

    // The windows that opened together, in the order they opened (the report, the
    // file browser, the inspector): each lies at least 20 pixels right of and below the
    // one before it, and every one within the screen's available area (the report
    // scrolls instead of running off).
    QCoreApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<WindowRef> opened = {platform};
    for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind})
    {
        BWindowController* controller = BWindowController::FindWindowControllerOfKind(kind);
        ASSERT_NE(controller, nullptr);
        opened.push_back(controller->GetWindowRef());
    }
    int visible = 0;
    for (BWindowController* controller : g_WindowControllers)
        visible += controller->GetWindowRef() != nullptr && controller->GetWindowRef()->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, int(opened.size()));
    for (size_t i = 0; i < opened.size(); ++i)
    {
        ASSERT_TRUE(opened[i]->isVisible()) << i;
        opened[i]->grab().save(QString::fromStdString(
            Environment().ArtefactFile("starter-" + screen + "-" + std::to_string(i) + ".png").string()));
        const QRect frame = opened[i]->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << opened[i]->windowTitle().toStdString() << " " << frame.x() << ","
                                               << frame.y() << " " << frame.width() << "x" << frame.height();
        if (i == 0)
            continue;
        const QRect before = opened[i - 1]->frameGeometry();
        EXPECT_GE(frame.x(), before.x() + 20) << opened[i]->windowTitle().toStdString();
        EXPECT_GE(frame.y(), before.y() + 20) << opened[i]->windowTitle().toStdString();
    }

    InstallDefaultHolidays();
    ASSERT_TRUE(CHolidaysDB::GetHolidaysDB().HasHolidayFile(BCFString(kDefaultHolidaysName)));
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    EXPECT_EQ(database.CountBySecType(0), 32);
    for (const StarterTickerEntry& entry : kStarterTickerTable)
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString(entry.ticker), entry.type);
        ASSERT_TRUE(database.ContainsTicker(ticker)) << entry.ticker;
        QFileReadHandle file(ticker);
        // Every weekday of 2000 to 2025 but the 234 exchange holidays then (9 a year,
        // Juneteenth from 2022, no New Year's Day on the Saturdays of 2000, 2005,
        // 2011 and 2022): 6783 - 234.
        EXPECT_EQ(file->lines.GetCount(), 6549) << entry.ticker;
        // Its audit with the installed holiday list finds no line on a holiday.
        CQuoteFileAuditor auditor;
        auditor.ticker = ticker;
        auditor.holidays = BCFString(kDefaultHolidaysName);
        CQuoteFileAuditFindings findings;
        EXPECT_EQ(auditor.CheckInvalidDates(&findings), 0) << entry.ticker;
        EXPECT_EQ(file->lines.GetFirstLine().date, CalendarDay(2000, 1, 3).GetSeconds()) << entry.ticker;
        EXPECT_EQ(file->lines.GetLastLine().date, CalendarDay(2025, 12, 31).GetSeconds()) << entry.ticker;
    }
    // First and last lines of one ticker as generated.
    const StarterTickerEntry ibmEntry[] = {{"IBM", 1}};
    QFileReadHandle ibm(MakeTickerIDFromText(BCFString("IBM"), 1));
    ExpectLine(ibm->lines.GetFirstLine(),
               GenerateStarterData(ibmEntry, kStarterDataSeed, kStarterDataFirstDay, kStarterDataFirstDay));
    ExpectLine(ibm->lines.GetLastLine(),
               GenerateStarterData(ibmEntry, kStarterDataSeed, kStarterDataFirstDay, kStarterDataLastDay));

    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    mApp.reset();
    EXPECT_EQ(CUTIQueue::FindQueue(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, StarterImportTest,
                         testing::Values(OffscreenScreen{800, 800}, OffscreenScreen{1280, 800},
                                         OffscreenScreen{1920, 1080}),
                         OffscreenScreenName);

} // namespace
} // namespace vexil::test
