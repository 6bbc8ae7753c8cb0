// Sheets on a desktop with a window manager: what the window manager's close and the
// keys do to a sheet and to the window it hangs on, where a sheet's controls lie once
// the window manager has framed it, that a sheet stays above its window whatever is
// clicked, and that a sheet opens at the frame it was closed with.
#include "app/ApplicationParts.h"
#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/CPasswordRequiredDialog.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/DocumentPassword.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BDialog.h"
#include "ui/QtPlatformTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexil::test {
namespace {

constexpr OSType kTickerSheetKind = FourCharCode("BatS");
constexpr int kTabsId = 1080;
constexpr int kListId = 1610;
constexpr int kTypePopupId = 1600;

class SheetsDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        CBatchTickerSelectionDialog::ResetRunWideState();
        for (const char* ticker : {"AAA", "BBB", "CCC", "DDD"})
            mTickers.push_back(KnownPortfolioTicker(ticker));
    }

    void TearDown() override
    {
        CBatchTickerSelectionDialog::ResetRunWideState();
        DesktopAppTest::TearDown();
    }

    // A portfolio of AAA and BBB, framed and active; CCC and DDD are known as well.
    CPortfolioWindow* OpenPortfolio()
    {
        CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({mTickers[0], mTickers[1]});
        if (window == nullptr)
            return nullptr;
        // Nothing to save: closing it asks nothing.
        window->SetModified(false);
        WaitForFrame(window->GetWindowRef());
        WmActivate(window->GetWindowRef());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->GetWindowRef()));
        return window;
    }

    static int32_t Rows(CPortfolioWindow& window)
    {
        int32_t count = 0;
        for (const CPortfolioWindowRowRec& row : window.GetSheet().rowRecs)
            count += IsRealPortfolioRow(row.rowId) ? 1 : 0;
        return count;
    }

    std::vector<CTickerID> mTickers;

    static BWindowController* TickerSheet() { return BWindowController::FindWindowControllerOfKind(kTickerSheetKind); }

    // Clicks the portfolio's row "+" and waits for the ticker sheet to be framed.
    static QWidget* OpenTickerSheet(CPortfolioWindow& window)
    {
        return OpenTickerSheetWith(FindCommandSender(window.GetWindowRef(), FourCharCode("NewI")));
    }

    // Clicks the button and waits for the ticker sheet it opens to be framed.
    static QWidget* OpenTickerSheetWith(QWidget* button)
    {
        if (button == nullptr)
            return nullptr;
        XClick(button->mapToGlobal(button->rect().center()));
        if (!QTest::qWaitFor([] { return TickerSheet() != nullptr; }))
            return nullptr;
        QWidget* sheet = TickerSheet()->GetWindowRef();
        WaitForFrame(sheet);
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        return sheet;
    }

    // Types, then List: the sheet's frame stays on the screen's available area.
    static void ExpectTheListTabKeepsTheSheetWhole(QWidget* sheet, const QRect& area)
    {
        auto* tabs = FindControl<QTabBar>(sheet, kTabsId);
        ASSERT_NE(tabs, nullptr);
        auto* dialog = static_cast<CBatchTickerSelectionDialog*>(TickerSheet());
        for (int tab : {1, 0}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_WAIT(dialog->GetCategory() == tab + 1);
            const QRect shown = SettledFrame(sheet);
            EXPECT_TRUE(area.contains(shown)) << "tab " << tab + 1 << ": " << shown.x() << "," << shown.y() << " "
                                              << shown.width() << "x" << shown.height();
        }
    }

    // The window's sheet, framed and active, is transient for the window and stays
    // above it when the window is clicked; its Cancel button, clicked, then ends it.
    void ExpectTheSheetAboveItsClickedWindowThenCancel(BWindowController& owner, const std::string& what,
                                                       const std::string& picture)
    {
        ASSERT_NE(owner.GetChildSheet(), nullptr) << what;
        const QPointer<QWidget> sheet = owner.GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet)) << what;
        EXPECT_EQ(TransientFor(sheet), desktop_detail::WindowId(owner.GetWindowRef())) << what;
        ExpectSheetAboveItsWindowAfterAClick(sheet, what);
        SaveScreenPicture(Environment().ArtefactFile(picture));
        auto* dialog = dynamic_cast<BDialog*>(owner.GetChildSheet());
        ASSERT_NE(dialog, nullptr) << what;
        QAbstractButton* cancel = dialog->FindCancelButton();
        ASSERT_NE(cancel, nullptr) << what;
        XClick(cancel->mapToGlobal(cancel->rect().center()));
        ASSERT_WAIT(sheet == nullptr || !sheet->isVisible()) << what;
        ASSERT_WAIT(owner.GetChildSheet() == nullptr) << what;
    }

    // The point of the sheet's control with that id a click reaches (the middle of
    // what shows of it), or nothing when another control covers it.
    static bool Reachable(QWidget* control)
    {
        if (control == nullptr || !control->isVisible())
            return false;
        QWidget* window = control->window();
        const QPoint middle = control->mapTo(window, control->rect().center());
        QWidget* hit = window->childAt(middle);
        return hit == control || (hit != nullptr && control->isAncestorOf(hit));
    }
};

TEST_F(SheetsDesktopTest, TickerSheetFromAPortfolioReachesEveryTabAndAddsRows)
{
    CPortfolioWindow* window = OpenPortfolio();
    ASSERT_NE(window, nullptr);
    const int32_t before = Rows(*window);
    QWidget* sheet = OpenTickerSheet(*window);
    ASSERT_NE(sheet, nullptr);
    auto* tabs = FindControl<QTabBar>(sheet, kTabsId);
    ASSERT_NE(tabs, nullptr);
    SaveWidgetPicture(sheet, Environment().ArtefactFile("ticker-sheet-list-desktop.png"));
    // Each tab, then List again: its panel shows, and the tabs and buttons stay clear.
    for (int tab : {1, 2, 0}) {
        const QRect target = tabs->tabRect(tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, target.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->currentIndex() == tab; })) << tab;
        EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<CBatchTickerSelectionDialog*>(TickerSheet())->GetCategory() == tab + 1; })) << tab + 1;
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(tabs->tabAt(tabs->tabRect(other).center()), other);
        EXPECT_TRUE(Reachable(tabs)) << tab;
        EXPECT_TRUE(Reachable(sheet->findChild<QPushButton*>("okButton"))) << tab;
        EXPECT_TRUE(Reachable(sheet->findChild<QPushButton*>("cancelButton"))) << tab;
        SaveWidgetPicture(sheet, Environment().ArtefactFile("ticker-sheet-tab" + std::to_string(tab + 1) + "-desktop.png"));
    }
    QWidget* list = FindControl<QWidget>(sheet, kListId);
    QWidget* popup = FindControl<QWidget>(sheet, kTypePopupId);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Reachable(popup));
    EXPECT_GE(list->geometry().top(), popup->geometry().bottom());
    EXPECT_GE(list->geometry().top(), tabs->geometry().bottom());

    // CCC typed selects its row; Add puts it into the portfolio.
    XKey("c c c");
    auto* add = sheet->findChild<QPushButton*>("okButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TickerSheet() == nullptr; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(*window) == before + 1; })) << before + 1;
}

TEST_F(SheetsDesktopTest, TickerSheetClosedByEscapeOrTheWindowManagerLeavesThePortfolioWorking)
{
    enum class Way { kEscape, kWindowManager };
    for (Way way : {Way::kEscape, Way::kWindowManager}) {
        CPortfolioWindow* window = OpenPortfolio();
        ASSERT_NE(window, nullptr);
        QPointer<QWidget> portfolio = window->GetWindowRef();
        QWidget* sheet = OpenTickerSheet(*window);
        ASSERT_NE(sheet, nullptr);
        if (way == Way::kEscape)
            XKey("Escape");
        else
            WmClose(sheet);
        ASSERT_TRUE(QTest::qWaitFor([&] { return TickerSheet() == nullptr; }));
        EXPECT_EQ(window->GetChildSheet(), nullptr);
        // Its "+" opens the sheet again; the sheet's Cancel ends it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == portfolio->windowHandle(); }));
        sheet = OpenTickerSheet(*window);
        ASSERT_NE(sheet, nullptr) << int(way);
        QTest::mouseClick(sheet->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return TickerSheet() == nullptr; }));
        // Ctrl+W closes the portfolio.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == portfolio->windowHandle(); }));
        XKey("ctrl+w");
        ASSERT_TRUE(QTest::qWaitFor([&] { return portfolio == nullptr || !portfolio->isVisible(); }));
        FlushDeferredDeletes();
    }
}

TEST_F(SheetsDesktopTest, WrongPasswordBeepsAndKeepsTheSheetWithItsTextUntilEscape)
{
    CPortfolioWindow* window = OpenPortfolio();
    ASSERT_NE(window, nullptr);
    DocumentPassword made;
    made.Set(BCFString("AbC"));
    CPasswordRequiredDataRec data;
    data.expected.SetFromSlot(made.MakeSlot());
    data.documentName = BCFString("Breakout.tradingsystem");
    auto* sheet = new CPasswordRequiredDialog(window->GetWindowRef(), data);
    window->SetChildSheet(sheet);
    QPointer<QWidget> shown = sheet->GetWindowRef();
    WaitForFrame(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    auto* field = shown->findChild<QLineEdit*>("passwordField");
    ASSERT_NE(field, nullptr);

    const int32_t beeps = mAlerts.GetBeepCount();
    XKey("a b");
    // Typing enables OK, the default button, which Return then presses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->findChild<QPushButton*>("okButton")->isEnabled(); }));
    XKey("Return");
    // The password's check takes its time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mAlerts.GetBeepCount() != beeps; }, 30000)) << "the wrong password beeps";
    EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(window->GetChildSheet(), sheet);

    XKey("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == nullptr || !shown->isVisible(); }));
    EXPECT_FALSE(window->IsSheetPending());
    EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
}

TEST_F(SheetsDesktopTest, EscapeAndTheWindowManagersCloseCancelEverySheet)
{
    enum class Way { kEscape, kWindowManager };
    for (const CatalogueEntry& entry : GetWindowCatalogue()) {
        // Page Setup is a dialog of its own making; PageSetupSheetDesktopTest closes it both ways.
        if (entry.kind != CatalogueKind::kSheet || std::string_view(entry.name) == "chart.page-setup")
            continue;
        for (Way way : {Way::kEscape, Way::kWindowManager}) {
            const char* how = way == Way::kEscape ? "Escape" : "the window manager's close";
            const bool shown = VisitCatalogueEntry(*mApp, entry, [&](QWidget& shown) {
                auto* sheet = dynamic_cast<BDialog*>(BWindowController::FindWindowController(&shown));
                ASSERT_NE(sheet, nullptr) << entry.name;
                // Escape is the Cancel button's key: a sheet without one keeps it.
                if (way == Way::kEscape && sheet->FindCancelButton() == nullptr)
                    return;
                BWindowController* parent = BWindowController::FindWindowController(GetSheetWindowParent(&shown));
                ASSERT_NE(parent, nullptr) << entry.name;
                QPointer<QWidget> window(&shown);
                WaitForFrame(window);
                ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << entry.name;
                if (way == Way::kEscape)
                    XKey("Escape");
                else
                    WmClose(window);
                EXPECT_TRUE(QTest::qWaitFor([&] { return window == nullptr || !window->isVisible(); }))
                    << entry.name << " stays after " << how;
                // The window it hung on waits for nothing more.
                EXPECT_FALSE(parent->IsSheetPending()) << entry.name << " after " << how;
            });
            EXPECT_TRUE(shown) << entry.name;
        }
    }
}


// The ticker sheet of a portfolio at the screen's left edge opens narrow on its Types
// tab; its List tab widens it about its centre, and its frame stays whole on the screen.
TEST_F(SheetsDesktopTest, TheTickerSheetWidenedByItsListTabStaysWholeOnTheScreen)
{
    CPortfolioWindow* window = OpenPortfolio();
    ASSERT_NE(window, nullptr);
    QWidget* portfolio = window->GetWindowRef();
    const QRect area = portfolio->screen()->availableGeometry();
    const QRect frame = WaitForFrame(portfolio);
    WmMoveResize(portfolio, QRect(area.topLeft(), frame.size()));
    ASSERT_TRUE(BringToFront(portfolio));
    QWidget* sheet = OpenTickerSheet(*window);
    ASSERT_NE(sheet, nullptr);
    ExpectTheListTabKeepsTheSheetWhole(sheet, area);
    SaveScreenPicture(Environment().ArtefactFile("ticker-sheet-list-at-the-left-edge-desktop.png"));
    QTest::mouseClick(sheet->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    ASSERT_WAIT(TickerSheet() == nullptr);
}

// A batch-tickers system test's Choose… opens the sheet narrow at x 121 over its
// window; the List tab widens it past the screen's left edge unless it is refitted.
TEST_F(SheetsDesktopTest, TheTickerSheetOfASystemTestAtX121WidenedByItsListTabStaysWholeOnTheScreen)
{
    CSystemTestSpecRec spec;
    spec.TestType = kTestBatchTickers;
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kSecurityTypes;
    auto* systemTest = new CSystemTestSpecWindow(spec, BVector<BCFString>(uint8_t(1)));
    QWidget* window = systemTest->GetWindowRef();
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = WaitForFrame(window);
    const auto openSheet = [&]() -> QWidget* {
        EXPECT_TRUE(BringToFront(window));
        auto* choose = window->findChild<QPushButton*>(QStringLiteral("chooseTickers"));
        if (choose == nullptr || !choose->isVisible()) {
            // Choose… lies on the Scope tab.
            auto* tabs = window->findChild<QTabBar*>(QStringLiteral("tabs"));
            EXPECT_NE(tabs, nullptr);
            if (tabs == nullptr)
                return nullptr;
            XClick(tabs->mapToGlobal(tabs->tabRect(CSystemTestSpecWindow::kScopeTab - 1).center()));
            EXPECT_WAIT((choose = window->findChild<QPushButton*>(QStringLiteral("chooseTickers"))) != nullptr &&
                        choose->isVisible());
        }
        return OpenTickerSheetWith(choose);
    };
    // Where the sheet opens over its window is learnt from a first opening; the
    // window is then placed so that the sheet opens at x 121.
    WmMoveResize(window, QRect(QPoint(area.left() + 121, area.top()), frame.size()));
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const int offset = SettledFrame(sheet).left() - SettledFrame(window).left();
    XKey("Escape");
    ASSERT_WAIT(TickerSheet() == nullptr);
    WmMoveResize(window, QRect(QPoint(area.left() + 121 - offset, area.top()), frame.size()));
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const QRect narrow = SettledFrame(sheet);
    EXPECT_EQ(narrow.left(), area.left() + 121);
    ExpectTheListTabKeepsTheSheetWhole(sheet, area);
    // Widened about its old centre, the list would have left the screen.
    EXPECT_LT(narrow.center().x() - SettledFrame(sheet).width() / 2, area.left());
    SaveScreenPicture(Environment().ArtefactFile("ticker-sheet-list-of-a-system-test-desktop.png"));
    QTest::mouseClick(sheet->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    ASSERT_WAIT(TickerSheet() == nullptr);
}

TEST_F(SheetsDesktopTest, EverySheetIsTransientForItsWindowAndStaysAboveItWhenTheWindowIsClicked)
{
    for (const CatalogueEntry& entry : GetWindowCatalogue()) {
        if (entry.kind != CatalogueKind::kSheet && entry.kind != CatalogueKind::kAlert)
            continue;
        const bool shown = VisitCatalogueEntry(*mApp, entry, [&](QWidget& shown) {
            QWidget* parent = GetSheetWindowParent(&shown);
            ASSERT_NE(parent, nullptr) << entry.name;
            WaitForFrame(&shown);
            EXPECT_EQ(TransientFor(&shown), desktop_detail::WindowId(parent)) << entry.name;
            ExpectSheetAboveItsWindowAfterAClick(&shown, entry.name);
        });
        EXPECT_TRUE(shown) << entry.name;
    }
}

// A chart's Save As sheet, asked for by its key: a click on the chart leaves it above
// the chart, and once it is cancelled the chart's buttons answer again.
TEST_F(SheetsDesktopTest, AChartsSaveAsSheetStaysAboveTheClickedChartAndTheChartAnswersOnceItCloses)
{
    ASSERT_TRUE(OpenChartForTicker(mTickers[0], -1));
    auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    QWidget* chartWindow = chart->GetWindowRef();
    WaitForFrame(chartWindow);
    ASSERT_TRUE(BringToFront(chartWindow));
    XKey("ctrl+shift+s");
    ASSERT_WAIT(chart->GetChildSheet() != nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectTheSheetAboveItsClickedWindowThenCancel(*chart, "the chart's Save As sheet",
                                                                          "chart-save-as-after-a-click-desktop.png"));
    ASSERT_TRUE(BringToFront(chartWindow));
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    const bool inspectorShown = inspector != nullptr && inspector->IsShown();
    QWidget* button = FindCommandSender(chartWindow, FourCharCode("CIns"));
    ASSERT_NE(button, nullptr);
    XClick(button->mapToGlobal(button->rect().center()));
    EXPECT_WAIT((inspector = CChartInspectorWindow::FindChartInspectorWindow()) != nullptr &&
                inspector->IsShown() != inspectorShown);
}

// The import window's Adjust… sheet, opened with Adjust fields ticked: a click on the
// import window leaves it above, and once it is cancelled the window's Map tickers box
// answers a click.
TEST_F(SheetsDesktopTest, TheImportWindowsAdjustSheetStaysAboveItAndTheWindowAnswersOnceItCloses)
{
    const CatalogueEntry* entry = nullptr;
    for (const CatalogueEntry& candidate : GetWindowCatalogue())
        if (std::string_view(candidate.name) == "import-document")
            entry = &candidate;
    ASSERT_NE(entry, nullptr);
    const bool shown = VisitCatalogueEntry(*mApp, *entry, [&](QWidget& window) {
        BWindowController* import = BWindowController::FindWindowController(&window);
        ASSERT_NE(import, nullptr);
        auto* adjust = window.findChild<QCheckBox*>(QStringLiteral("adjustFields"));
        auto* button = window.findChild<QPushButton*>(QStringLiteral("adjustButton"));
        auto* map = window.findChild<QCheckBox*>(QStringLiteral("mapTickers"));
        ASSERT_TRUE(adjust != nullptr && button != nullptr && map != nullptr);
        WaitForFrame(&window);
        ASSERT_TRUE(BringToFront(&window));
        if (!adjust->isChecked())
            XClick(adjust->mapToGlobal(adjust->rect().center()));
        ASSERT_WAIT(adjust->isChecked() && button->isEnabled());
        XClick(button->mapToGlobal(button->rect().center()));
        ASSERT_WAIT(import->GetChildSheet() != nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectTheSheetAboveItsClickedWindowThenCancel(
            *import, "the import window's Adjust… sheet", "import-adjust-after-a-click-desktop.png"));
        ASSERT_TRUE(BringToFront(&window));
        const bool mapped = map->isChecked();
        XClick(map->mapToGlobal(map->rect().center()));
        EXPECT_WAIT(map->isChecked() != mapped) << "Map tickers did not answer the click";
        SaveScreenPicture(Environment().ArtefactFile("import-window-after-adjust-desktop.png"));
    });
    EXPECT_TRUE(shown);
}

// A resizable sheet closed as it opened comes back at the same frame, ten times
// over and after a restart: the frame it is saved with is the frame it opens at.
TEST_F(SheetsDesktopTest, ResizableSheetsOpenAtTheFrameTheyClosedWithAlsoAfterARestart)
{
    for (const std::string_view name : {"portfolio.trade-data", "download.account", "download.schedules"}) {
        const CatalogueEntry* entry = nullptr;
        for (const CatalogueEntry& candidate : GetWindowCatalogue())
            if (candidate.name == name)
                entry = &candidate;
        ASSERT_NE(entry, nullptr) << name;
        std::optional<QSize> first;
        for (int opening = 0; opening < 10; ++opening) {
            // Half of the openings come after a restart.
            if (opening == 5)
            {
                ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
            }
            const bool shown = VisitCatalogueEntry(*mApp, *entry, [&](QWidget& shown) {
                QPointer<QWidget> sheet(&shown);
                ASSERT_NE(sheet->minimumSize(), sheet->maximumSize()) << name << " is resizable";
                const QSize size = SettledFrame(sheet).size();
                if (!first)
                    first = size;
                EXPECT_EQ(size, *first) << name << " at its opening " << opening + 1;
                ASSERT_TRUE(QTest::qWaitForWindowActive(sheet)) << name;
                XKey("Escape");
                ASSERT_WAIT(sheet == nullptr || !sheet->isVisible());
            });
            ASSERT_TRUE(shown) << name;
        }
    }
}

} // namespace
} // namespace vexil::test
