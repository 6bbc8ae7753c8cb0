// Preferences choices as the rest of the application lives them: the choice is made
// in its real pop-up, then the window that follows it is used.
#include "app/ApplicationParts.h"
#include "app/CPrefsWindow.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BDatePrefs.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/PopUpListTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTreeView>

#include <string>

namespace vexil::test {
namespace {

// Makes choices in the pop-ups of the preferences window and then uses another window to see them
// take effect. SetUp registers the application parts and runs the start-up before it opens the
// preferences window, which stays open while the tests work. A test first shows the panel that
// holds its control, because Pick finds the control by its id in that window. The choice then goes
// into the shared preferences, and a chart window or list window opened afterwards has to act on
// it.
class PrefsChoicesTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        mTicker = KnownPortfolioTicker("ACME");
        mPrefs = CPrefsWindow::ShowPrefsWindow();
        ASSERT_NE(mPrefs, nullptr);
    }

    // Clicks the toolbar item of the panel.
    void ShowPanel(OSType panel)
    {
        // A failed ASSERT here ends this helper but not the test that called it. The events are
        // run before the panel is read, so that work queued by the click is done by then.
        ASSERT_TRUE(ClickCommandSender(mPrefs->GetWindowRef(), panel));
        QCoreApplication::processEvents();
        ASSERT_EQ(mPrefs->GetPanel(), panel);
    }

    // Opens the pop-up and clicks its item with that text.
    void Pick(int32_t id, const QString& text)
    {
        ASSERT_TRUE(ChoosePopUpItem(FindControl<QComboBox>(mPrefs->GetWindowRef(), id), text));
    }

    CTickerID mTicker;
    // Set in SetUp, which asserts that it is not null, so the test bodies use it without a check
    // of their own.
    CPrefsWindow* mPrefs = nullptr;
};

TEST_F(PrefsChoicesTest, TheDashDateSeparatorShowsInTheExampleAndAChartsDates)
{
    ShowPanel(kPrefsPanelDates);
    Pick(1132, QStringLiteral("-"));
    EXPECT_EQ(BDatePrefs::Get().separator, '-');
    EXPECT_EQ(FindControl<QLabel>(mPrefs->GetWindowRef(), 1151)->text(), QString("1-2-05"));
    SaveWidgetPicture(mPrefs->GetWindowRef(), Environment().ArtefactFile("prefs-dates-dash.png"));

    CChartWindow* chart = CChartWindow::OpenForTicker(mTicker, 0);
    ASSERT_NE(chart, nullptr);
    CChartView* view = chart->GetChartView(0);
    ASSERT_NE(view, nullptr);
    CChartMainHeadingView* heading = view->GetMainHeadingView();
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->GetWindowRef()));
    // Grabbing renders the window, so the heading has been drawn with the new separator before its
    // drawn text is read.
    chart->GetWindowRef()->grab();
    const std::string shown = heading->GetDrawnText().ToUTF8();
    // Two days of 86400 seconds are added to the base, which gives 3793478400. Format supplies the
    // expected text, so the test does not spell out a date of its own.
    const std::string lastDate = BDate(3793305600u + 2u * 86400u).Format().ToUTF8();
    // Without this check a Format that ignored the dash could still agree with a heading that
    // ignored it too.
    EXPECT_NE(lastDate.find('-'), std::string::npos) << lastDate;
    EXPECT_NE(shown.find(lastDate), std::string::npos) << shown;
    SaveWidgetPicture(chart->GetWindowRef(), Environment().ArtefactFile("chart-dash-dates.png"));
}

// Each choice of the double-click rule does what its label says.
TEST_F(PrefsChoicesTest, EachDoubleClickChoiceOpensWhatItsLabelSays)
{
    ShowPanel(kPrefsPanelGeneral);
    SaveWidgetPicture(mPrefs->GetWindowRef(), Environment().ArtefactFile("prefs-general.png"));
    struct Case
    {
        const char* label;
        OSType opened;
    };
    const Case cases[] = {{"Opens a Chart", kChartWindowKind}, {"Opens the Quotes", kQuotesWindowKind}};
    for (const Case& c : cases)
    {
        Pick(1061, QString::fromLatin1(c.label));
        CVadovuRurozeWindow* list = CVadovuRurozeWindow::ShowVadovuRurozeWindow();
        ASSERT_NE(list, nullptr);
        auto* rows = list->GetWindowRef()->findChild<QTreeView*>();
        ASSERT_NE(rows, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->GetWindowRef()));
        ASSERT_GT(rows->model()->rowCount(), 0);
        // The rectangle is in the viewport's coordinates, which is why the double-click goes to
        // the viewport and not to the tree view itself.
        const QRect row = rows->visualRect(rows->model()->index(0, 0));
        // No window of the kind may be open yet, or the one found after the double-click would
        // prove nothing.
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(c.opened), nullptr) << c.label;
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QCoreApplication::processEvents();
        EXPECT_NE(BWindowController::FindWindowControllerOfKind(c.opened), nullptr) << c.label;
        for (BWindowController* opened : BWindowController::GetWindowControllersOfKind(c.opened))
            BWindowController::DisposeWindow(opened->GetWindowRef());
        // The disposed windows are really deleted here, before the next choice is tried.
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
