// A new user's first chart: the starter database installed from the welcome window,
// then File > New Chart from the menu bar of the window in front.
#include "app/ApplicationParts.h"
#include "app/CWelcomeWindow.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BCFString.h"
#include "foundation/BFingerprintedFileRef.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class NewChartTest : public AppTest
{
protected:
    // Installs the starter database as a new user does and answers the window that
    // shows the import's report, the one in front when it ends.
    QWidget* InstallStarterDatabase()
    {
        CWelcomeWindow::ShowWelcomeWindow()->InstallStarterDatabase();
        CUTIQueue& queue = CUTIQueue::GetQueue();
        std::vector<CUTICompletedJob> done;
        for (int i = 0; i < 12000 && done.empty(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
            queue.CopyCompletedJobs(done);
        }
        if (done.size() != 1u)
            return nullptr;
        CUTIResultsWindow* results = nullptr;
        for (int i = 0; i < 500 && results == nullptr; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
            results = CUTIResultsWindow::FindForJob(done[0].id);
        }
        return results == nullptr ? nullptr : results->GetWindowRef();
    }
};

// How many columns of the picture hold a dark pixel: bars are drawn dark on the
// pane's light background, gridlines light.
int DarkColumns(const QImage& picture)
{
    int columns = 0;
    for (int x = 0; x < picture.width(); ++x)
    {
        for (int y = 0; y < picture.height(); ++y)
        {
            if (qGray(picture.pixel(x, y)) < 128)
            {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The chart window New Chart opened (nullptr: none), given through the menu bar of
// the window in front as the user does.
CChartWindow* ChooseNewChart(QWidget& front)
{
    front.raise();
    front.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&front));
    QMenuBar* bar = ExpectMenuBarInItsOwnRow(front);
    if (bar == nullptr)
        return nullptr;
    const std::vector<BWindowController*> before = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    QAction* newChart = OpenMenuAndFind(*bar, "File", "New Chart");
    EXPECT_NE(newChart, nullptr);
    if (newChart == nullptr)
        return nullptr;
    EXPECT_TRUE(newChart->isEnabled());
    newChart->trigger();
    CloseBarMenu(*bar, "File");
    QCoreApplication::processEvents();
    const std::vector<BWindowController*> after = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    return after.size() == before.size() + 1 ? static_cast<CChartWindow*>(after.back()) : nullptr;
}

// The new window shows the first starter stock as bars over the whole plot area, at
// the height a chart needs.
void ExpectBarsOfTheFirstStock(CChartWindow& window)
{
    QWidget* platform = window.GetWindowRef();
    ASSERT_TRUE(platform->isVisible());
    ExpectMenuBarInItsOwnRow(*platform);
    // Not the form's minimum size: a new window is as tall as a chart needs.
    EXPECT_EQ(platform->frameGeometry().height(), CChartWindow::kNewWindowHeight);
    CChartView* chart = window.GetChartView(0);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChart().ticker.GetTickerView(), "AA");
    EXPECT_GT(chart->GetLastVisibleBar() - chart->GetFirstVisibleBar(), 20);
    ASSERT_GT(chart->GetPaneViews().size(), 0);
    QWidget* plot = chart->GetPaneViews().items[0].plotArea->GetView();
    ASSERT_NE(plot, nullptr);
    EXPECT_GT(plot->width(), 300);
    EXPECT_GT(plot->height(), 300);
    const QImage bars = plot->grab().toImage();
    // Bars stand a few pixels apart; with none drawn no column would be dark.
    EXPECT_GT(DarkColumns(bars), bars.width() / 3);
}

// New Chart on the starter database, first with no default template, then with one
// saved for stocks (the chart is then made from the template file).
TEST_F(NewChartTest, NewChartFromTheMenuBarOnTheStarterDatabaseDrawsBars)
{
    ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder is missing";
    RegisterApplicationParts();
    MakeApp().Startup();
    QWidget* front = InstallStarterDatabase();
    ASSERT_NE(front, nullptr);

    CChartWindow* plain = ChooseNewChart(*front);
    ASSERT_NE(plain, nullptr) << "no chart window opened";
    ExpectBarsOfTheFirstStock(*plain);
    SaveWidgetPicture(plain->GetWindowRef(), Environment().ArtefactFile("new-chart-starter.png"));

    const fs::path templates = GetDataFolders().templates;
    fs::create_directories(templates);
    ASSERT_TRUE(plain->SaveTemplate(BCFString("Stocks"), templates));
    BFingerprintedFileRef reference;
    reference.SetFromFSRef(templates / "Stocks", templates);
    CChartView::SetDefaultTemplate(1, reference.GetAlias(templates, 1), false);
    plain->SetModified(false);

    CChartWindow* fromTemplate = ChooseNewChart(*front);
    ASSERT_NE(fromTemplate, nullptr) << "no chart window opened from the default template";
    ExpectBarsOfTheFirstStock(*fromTemplate);
    SaveWidgetPicture(fromTemplate->GetWindowRef(), Environment().ArtefactFile("new-chart-default-template.png"));
    fromTemplate->SetModified(false);

    // A size saved as the default is the size of the next new window.
    QWidget* sized = fromTemplate->GetWindowRef();
    sized->resize(700, 560);
    sized->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sized));
    QMenuBar* bar = sized->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* saveSize = OpenMenuAndFind(*bar, "File", "Save Window", true);
    ASSERT_NE(saveSize, nullptr);
    ASSERT_TRUE(saveSize->isEnabled());
    saveSize->trigger();
    CloseBarMenu(*bar, "File");
    const QSize savedSize = sized->frameGeometry().size();
    CChartWindow* third = ChooseNewChart(*front);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetWindowRef()->frameGeometry().size(), savedSize);
    third->SetModified(false);
}

} // namespace
} // namespace vexil::test
