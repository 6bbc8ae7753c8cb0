// Lists and side panels on a desktop with a window manager. On the starter database
// a new user installs, every cell text and every column title shows whole in the
// VadovuRuroze window's columns and in a new portfolio's default columns, and a
// portfolio that grows a column through the columns sheet keeps its whole frame on
// the screen. New documents open whole on the screen beside the side panels. The file
// browser and the inspector open apart, title bars on the screen, and come back so
// after a restart. The VadovuRuroze columns are seen on a screen of twice the density too.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/VadovuRurozeList.h"
#include "charts/ui/CChartWindow.h"
#include "portfolio/ui/CPortfolioColumnsDialog.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/CPortfolioWindowSheet.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/StarterDatabaseSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BHIView.h"
#include "ui/BWindowController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Room a cell's text leaves between itself and its column's edges: the VadovuRuroze
// window's cells and a portfolio's cells.
constexpr int kVadovuRurozeTextRoom = 6;
constexpr int kPortfolioTextRoom = 12;

std::string ScreenSize()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    return std::to_string(area.width()) + "x" + std::to_string(area.height());
}

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Each header title fits its section, with the margins and sort mark the header's
// style gives it.
void ExpectTitlesWhole(QTreeView& list)
{
    QHeaderView* header = list.header();
    for (int section = 0; section < header->count(); ++section)
    {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = section;
        option.text = list.model()->headerData(section, Qt::Horizontal).toString();
        option.fontMetrics = header->fontMetrics();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                        : QStyleOptionHeader::SortUp;
        const QSize wanted = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        EXPECT_LE(wanted.width(), header->sectionSize(section)) << "the title \"" << option.text.toStdString()
                                                                << "\" is cut";
    }
}

// Each column of the list is at least as wide as the widest of its cell texts
// (textOf(column property, row) for rows 0 ... rows - 1) in the list's font, with the
// room the cells leave around their text.
template <class TextOf>
void ExpectTextsWhole(BBrowser& browser, int32_t rows, int room, TextOf textOf)
{
    const QFontMetrics metrics(browser.GetControlRef()->font());
    for (int32_t position = 0; position < browser.GetColumnCount(); ++position)
    {
        const DataBrowserPropertyID column = browser.GetColumnProperty(position);
        int widest = 0;
        std::string widestText;
        for (int32_t row = 0; row < rows; ++row)
        {
            const std::string text = textOf(column, row).ToUTF8();
            const int width = metrics.horizontalAdvance(QString::fromStdString(text));
            if (width > widest)
            {
                widest = width;
                widestText = text;
            }
        }
        EXPECT_LE(widest + room, browser.GetColumnWidth(position))
            << "\"" << widestText << "\" is cut in column " << position;
    }
}

// The portfolio's list shows every column whole beside its scroll bar, where the
// screen is wide enough for a window that shows them all.
void ExpectColumnsInSight(CPortfolioWindow& window)
{
    QWidget* platform = window.GetWindowRef();
    auto* list = qobject_cast<QTreeView*>(window.GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    const QMargins frame = KnownFrameMargins(platform).value_or(QMargins());
    const int beside = platform->width() - list->viewport()->width() + frame.left() + frame.right();
    if (window.GetBrowser().GetColumnsWidth() + beside > Available().width())
        return;
    EXPECT_WAIT(window.GetBrowser().GetColumnsWidth() <= list->viewport()->width())
        << " (columns " << window.GetBrowser().GetColumnsWidth() << " px wide in a list showing "
        << list->viewport()->width() << " px)";
}

class ListColumnsPlacementDesktopTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder is missing";
        RegisterApplicationParts();
        MakeApp().Startup();
    }

    // The starter database installed from the welcome window; its report is in front.
    void StartOnTheStarterDatabase()
    {
        mFront = InstallStarterDatabase();
        ASSERT_NE(mFront, nullptr);
    }

    // The new window of the kind the item of the front window's menu bar opened.
    BWindowController* ChooseFromMenuBar(const QString& menu, const QString& item, OSType kind)
    {
        const std::vector<BWindowController*> before = BWindowController::GetWindowControllersOfKind(kind);
        EXPECT_TRUE(BringToFront(mFront));
        auto* bar = mFront->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr)
            return nullptr;
        QAction* action = OpenMenuAndFind(*bar, menu, item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (action == nullptr)
            return nullptr;
        EXPECT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
        if (QMenu* open = BarMenu(*bar, menu))
            open->hide();
        QCoreApplication::processEvents();
        const std::vector<BWindowController*> after = BWindowController::GetWindowControllersOfKind(kind);
        return after.size() == before.size() + 1 ? after.back() : nullptr;
    }

    // The file browser and the inspector, once shown and framed.
    static std::vector<QRect> SidePanelFrames()
    {
        std::vector<QRect> shown;
        for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind})
        {
            BWindowController* window = nullptr;
            EXPECT_WAIT((window = BWindowController::FindWindowControllerOfKind(kind)) != nullptr &&
                        window->GetWindowRef()->isVisible());
            // Read once the window manager has answered: a panel coming back waits for
            // its frame to be placed, and is framed first where the program asked
            // before the frame was known.
            if (window != nullptr)
            {
                EXPECT_TRUE(WaitForWindowManager(window->GetWindowRef()));
            }
            shown.push_back(window != nullptr ? WaitForFrame(window->GetWindowRef()) : QRect());
        }
        return shown;
    }

    // A new portfolio from the File menu, once the window manager has framed it.
    CPortfolioWindow* NewPortfolio()
    {
        auto* window =
            dynamic_cast<CPortfolioWindow*>(ChooseFromMenuBar("File", "New Portfolio", kPortfolioWindowKind));
        if (window != nullptr)
        {
            EXPECT_TRUE(WaitUntilFramed({window->GetWindowRef()}));
            WaitForFrame(window->GetWindowRef());
        }
        return window;
    }

    // Opened from the menu bar of the report in front; made narrower than its columns
    // by the window manager and closed as the application quits; opened again from
    // the file browser's toolbar, at that narrow size.
    void ExpectVadovuRurozeCellsAndTitlesWhole()
    {
        ASSERT_NO_FATAL_FAILURE(StartOnTheStarterDatabase());
        for (const bool fromBrowser : {false, true})
        {
            SCOPED_TRACE(fromBrowser ? "from the file browser" : "from the menu bar");
            CVadovuRurozeWindow* window = nullptr;
            if (fromBrowser)
            {
                BWindowController* browser = BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind);
                ASSERT_NE(browser, nullptr);
                // The window closed just before was the active one: the window manager
                // hands the activation on as it goes, and fluxbox drops a request that
                // comes while it does so. The browser is asked again until it is in front.
                ASSERT_WAIT(BringToFront(browser->GetWindowRef()));
                QWidget* item = FindCommandSender(browser->GetWindowRef(), FourCharCode("TKPK"));
                ASSERT_NE(item, nullptr);
                XClick(item->mapToGlobal(item->rect().center()));
                ASSERT_WAIT((window = CVadovuRurozeWindow::Find()) != nullptr && window->GetWindowRef()->isVisible());
            }
            else
                window = dynamic_cast<CVadovuRurozeWindow*>(
                    ChooseFromMenuBar("Quotes", "VadovuRuroze", kVadovuRurozeWindowKind));
            ASSERT_NE(window, nullptr);
            QWidget* platform = window->GetWindowRef();
            ASSERT_TRUE(WaitUntilFramed({platform}));
            WaitForFrame(platform);
            auto* list = qobject_cast<QTreeView*>(window->GetList().GetControlRef());
            ASSERT_NE(list, nullptr);
            ASSERT_GT(window->GetRecords().GetCount(), 0);
            const int16_t decimals = GetSecTypeDecimalPlaces(int16_t(window->GetTypeFilter()));
            BBrowser& browser = window->GetList();
            ExpectTextsWhole(browser, window->GetRecords().GetCount(), kVadovuRurozeTextRoom,
                             [&](DataBrowserPropertyID column, int32_t row) {
                                 VadovuRurozeCell cell;
                                 GetVadovuRurozeCellData(window->GetRecords(), DataBrowserItemID(row + 1), column,
                                                         decimals, cell);
                                 return cell.text;
                             });
            ExpectTitlesWhole(*list);
            // As wide as it may be, the list shows every column whole beside its scroll bar.
            if (platform->width() >= window->GetMaximumSize().h)
            {
                EXPECT_WAIT(browser.GetColumnsWidth() <= list->viewport()->width());
            }
            SaveWidgetPicture(platform, Environment().ArtefactFile(std::string("vadovururoze-columns-") +
                                                                   (fromBrowser ? "browser-" : "menu-") + ScreenSize() +
                                                                   ".png"));
            if (!fromBrowser)
            {
                const QRect frame = WaitForFrame(platform);
                WmMoveResize(platform, QRect(frame.topLeft(), QSize(window->GetMinimumSize().h + 60, frame.height())));
            }
            // Its place is kept as the application quits; the next opening makes it anew.
            BWindowController::DisposeWindow(platform);
            FlushDeferredDeletes();
        }
    }

    ScopedBuiltResources mResources;
    QWidget* mFront = nullptr;
};

TEST_F(ListColumnsPlacementDesktopTest, VadovuRurozeCellsAndTitlesShowWhole)
{
    ExpectVadovuRurozeCellsAndTitlesWhole();
}

// On a screen of twice the density (Qt scaling every window by 2), as a user's laptop
// of 1920 by 1080 device pixels has it: 960 by 540 of the application's pixels, where
// the side panels leave the window little room.
class ListColumnsScaledDesktopTest : public ListColumnsPlacementDesktopTest
{
protected:
    void SetUp() override
    {
        ListColumnsPlacementDesktopTest::SetUp();
        if (HasFatalFailure())
            return;
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_EQ(screen->devicePixelRatio(), 2.0) << "the desktop pass runs this suite with QT_SCALE_FACTOR=2";
        ASSERT_EQ(screen->geometry().size(), QSize(960, 540)) << "the desktop pass runs this suite on 1920x1080";
    }
};

TEST_F(ListColumnsScaledDesktopTest, VadovuRurozeCellsAndTitlesShowWhole)
{
    ExpectVadovuRurozeCellsAndTitlesWhole();
}

TEST_F(ListColumnsPlacementDesktopTest, ANewPortfoliosDefaultColumnsShowWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheStarterDatabase());
    // Beside the file browser and the inspector, which leave it too little room at 800 x 800.
    SidePanelFrames();
    CPortfolioWindow* window = NewPortfolio();
    ASSERT_NE(window, nullptr);
    QWidget* platform = window->GetWindowRef();
    ExpectColumnsInSight(*window);
    // Its rows: the starter stocks, chosen in the ticker sheet its "+" opens.
    ASSERT_TRUE(BringToFront(platform));
    QWidget* plus = FindCommandSender(platform, FourCharCode("NewI"));
    ASSERT_NE(plus, nullptr);
    XClick(plus->mapToGlobal(plus->rect().center()));
    BWindowController* sheet = nullptr;
    ASSERT_WAIT((sheet = BWindowController::FindWindowControllerOfKind(FourCharCode("BatS"))) != nullptr);
    WaitForFrame(sheet->GetWindowRef());
    auto* add = sheet->GetWindowRef()->findChild<QPushButton*>("okButton");
    ASSERT_NE(add, nullptr);
    // Every ticker of the list tab.
    ASSERT_WAIT(sheet->GetWindowRef()->isActiveWindow());
    XKey("ctrl+a");
    ASSERT_WAIT(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_WAIT(BWindowController::FindWindowControllerOfKind(FourCharCode("BatS")) == nullptr);
    CPortfolioWindowSheet& cells = window->GetSheet();
    ASSERT_GT(cells.CountRealRows(), 0);
    // The cells are computed on the engine's task.
    EXPECT_WAIT(cells.GetCellText(0, 4).text.IsNotEmpty());
    auto* list = qobject_cast<QTreeView*>(window->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    ExpectTextsWhole(window->GetBrowser(), cells.GetRowCount(), kPortfolioTextRoom,
                     [&](DataBrowserPropertyID column, int32_t row) {
                         return cells.GetCellText(row, int32_t(column - FourCharCode("COLA"))).text;
                     });
    ExpectTitlesWhole(*list);
    const QRect frame = WaitForFrame(platform);
    EXPECT_TRUE(Available().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                             << frame.height();
    ExpectColumnsInSight(*window);
    SaveWidgetPicture(platform, Environment().ArtefactFile("portfolio-new-columns-" + ScreenSize() + ".png"));
    SaveScreenPicture(Environment().ArtefactFile("portfolio-new-columns-screen-" + ScreenSize() + ".png"));
    window->SetModified(false);
}

// With the file browser and the inspector open, new charts (its key) and new
// portfolios (the File menu's item) open with their whole frame on the screen, each
// clear of the corner of every window open before it by a title bar's height, and a
// portfolio shows its default columns whole.
TEST_F(ListColumnsPlacementDesktopTest, NewDocumentsOpenWholeBesideTheSidePanels)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheStarterDatabase());
    SidePanelFrames();
    const QRect area = Available();
    std::vector<QWidget*> open;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->windowType() == Qt::Window)
            open.push_back(shown);
    const auto check = [&](BWindowController* controller, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_NE(controller, nullptr);
        QWidget* window = controller->GetWindowRef();
        ASSERT_TRUE(WaitUntilFramed({window}));
        EXPECT_TRUE(WaitForWindowManager(window));
        const QRect frame = WaitForFrame(window);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << area.width() << "x" << area.height();
        for (QWidget* other : open)
        {
            const QRect o = FrameRect(other);
            const int clear = std::max(20, other->geometry().top() - o.top());
            EXPECT_FALSE(std::abs(frame.left() - o.left()) < clear && std::abs(frame.top() - o.top()) < clear)
                << frame.x() << "," << frame.y() << " over the corner of \"" << other->windowTitle().toStdString()
                << "\" at " << o.x() << "," << o.y();
        }
        if (auto* portfolio = dynamic_cast<CPortfolioWindow*>(controller))
        {
            ExpectColumnsInSight(*portfolio);
            portfolio->SetModified(false);
        }
        open.push_back(window);
    };
    for (int i = 1; i <= 2; ++i)
    {
        const std::vector<BWindowController*> before = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        ASSERT_TRUE(BringToFront(open.back()));
        XKey("ctrl+n");
        ASSERT_WAIT(BWindowController::GetWindowControllersOfKind(kChartWindowKind).size() == before.size() + 1);
        check(BWindowController::GetWindowControllersOfKind(kChartWindowKind).back(), "chart " + std::to_string(i));
        mFront = open.back();
        check(ChooseFromMenuBar("File", "New Portfolio", kPortfolioWindowKind), "portfolio " + std::to_string(i));
        mFront = open.back();
    }
    SaveScreenPicture(Environment().ArtefactFile("new-documents-beside-panels-" + ScreenSize() + ".png"));
}

// A portfolio the user moved to the screen's left edge grows by a column from the
// columns sheet its column "+" opens: its frame stays whole on the screen.
TEST_F(ListColumnsPlacementDesktopTest, AddingAColumnKeepsThePortfolioOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheStarterDatabase());
    CPortfolioWindow* window = NewPortfolio();
    ASSERT_NE(window, nullptr);
    QWidget* platform = window->GetWindowRef();
    const QRect area = Available();
    QRect frame = WaitForFrame(platform);
    WmMoveResize(platform, QRect(area.topLeft() + QPoint(10, 10), frame.size()));
    frame = WaitForFrame(platform);
    for (int added = 1; added <= 3; ++added)
    {
        SCOPED_TRACE(added);
        ASSERT_TRUE(BringToFront(platform));
        QWidget* plus = BHIView::FindByID(platform, kPortfolioAddColumnButton).GetViewRef();
        ASSERT_NE(plus, nullptr);
        XClick(plus->mapToGlobal(plus->rect().center()));
        CPortfolioColumnsDialog* sheet = nullptr;
        ASSERT_WAIT((sheet = dynamic_cast<CPortfolioColumnsDialog*>(window->GetChildSheet())) != nullptr);
        // Clicked where the window manager has put it: the sheet opens on the portfolio
        // as the column added last left it, and may still be on its way there.
        ASSERT_TRUE(WaitForWindowManager(sheet->GetWindowRef()));
        WaitForFrame(sheet->GetWindowRef());
        auto* ok = sheet->GetWindowRef()->findChild<QPushButton*>("okButton");
        ASSERT_NE(ok, nullptr);
        const int32_t columns = window->GetBrowser().GetColumnCount();
        XClick(ok->mapToGlobal(ok->rect().center()));
        ASSERT_WAIT(window->GetBrowser().GetColumnCount() == columns + 1);
        ASSERT_WAIT(window->GetChildSheet() == nullptr);
        static_cast<void>(QTest::qWaitFor([&] { return area.contains(WaitForFrame(platform)); }, 2000));
        frame = WaitForFrame(platform);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
    }
    SaveScreenPicture(Environment().ArtefactFile("portfolio-added-columns-" + ScreenSize() + ".png"));
    window->SetModified(false);
}

// A new user closes the welcome window: the file browser and the inspector open with
// their title bars on the screen, neither over the other where the screen has room
// for both side by side; the application quits and starts again, and they come back
// at those places.
TEST_F(ListColumnsPlacementDesktopTest, BrowserAndInspectorOpenApartAndComeBackSoAfterARestart)
{
    const auto frames = [] { return SidePanelFrames(); };
    const auto apart = [](const std::vector<QRect>& f) {
        return f[0].width() + f[1].width() > Available().width() || !f[0].intersects(f[1]);
    };
    // Title bars and all, where a user can grab them.
    const auto whole = [](const std::vector<QRect>& f) {
        for (const QRect& frame : f)
            EXPECT_TRUE(Available().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                     << frame.height();
    };
    ASSERT_WAIT(BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind) != nullptr);
    QWidget* welcome = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind)->GetWindowRef();
    WaitForFrame(welcome);
    QWidget* close = BHIView::FindByID(welcome, kWelcomeCloseButton).GetViewRef();
    ASSERT_NE(close, nullptr);
    XClick(close->mapToGlobal(close->rect().center()));
    // Where each panel's controls lie, once the window manager has answered: the X
    // server holds the panel at the size it reads, and the panel lays its controls out
    // for that size.
    const auto places = [] {
        std::vector<std::string> laidOut;
        for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind})
        {
            BWindowController* panel = BWindowController::FindWindowControllerOfKind(kind);
            if (panel == nullptr)
            {
                laidOut.emplace_back();
                continue;
            }
            EXPECT_TRUE(AgreesWithServer(panel->GetWindowRef())) << desktop_detail::AnswerState(panel->GetWindowRef());
            laidOut.push_back(ControlPlaces(panel->GetWindowRef()));
        }
        return laidOut;
    };
    const std::vector<QRect> first = frames();
    const std::vector<std::string> firstPlaces = places();
    whole(first);
    SaveScreenPicture(Environment().ArtefactFile("browser-and-inspector-first-" + ScreenSize() + ".png"));
    EXPECT_TRUE(apart(first)) << "the inspector at " << first[1].x() << "," << first[1].y() << " over the browser at "
                              << first[0].x() << "," << first[0].y() << " to " << first[0].right() << ","
                              << first[0].bottom();

    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
    const std::vector<QRect> again = frames();
    whole(again);
    // At the places they were saved at.
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    EXPECT_TRUE(again[0] == first[0]) << "the file browser at " << text(again[0]) << ", saved at " << text(first[0]);
    EXPECT_TRUE(again[1] == first[1]) << "the inspector at " << text(again[1]) << ", saved at " << text(first[1]);
    // At the same size their controls lie where they lay: the file browser's list and
    // buttons reach its bottom edge, with no blank band under them.
    const std::vector<std::string> againPlaces = places();
    EXPECT_EQ(againPlaces[0], firstPlaces[0]) << "the file browser's controls after the restart";
    EXPECT_EQ(againPlaces[1], firstPlaces[1]) << "the inspector's controls after the restart";
    SaveScreenPicture(Environment().ArtefactFile("browser-and-inspector-restarted-" + ScreenSize() + ".png"));
    EXPECT_TRUE(apart(again)) << "the inspector at " << again[1].x() << "," << again[1].y()
                              << " over the browser at " << again[0].x() << "," << again[0].y() << " to "
                              << again[0].right() << "," << again[0].bottom();
}

} // namespace
} // namespace vexil::test
