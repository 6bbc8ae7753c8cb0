// The portfolio window's height on a desktop with a window manager, which frames and
// sizes a window a while after the program asks: a portfolio saved wider than the
// screen it opens on, and a new portfolio given its first ticker at once, show every
// row whole, the Totals row among them.
#include "foundation/Scrap.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowPlacement.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class PortfolioPlacementDesktopTest : public PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }

    static std::string ScreenSize()
    {
        const QRect area = QGuiApplication::primaryScreen()->geometry();
        return std::to_string(area.width()) + "x" + std::to_string(area.height());
    }

    static CPortfolioWindow* Newest()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kPortfolioWindowKind);
        return windows.empty() ? nullptr : dynamic_cast<CPortfolioWindow*>(windows.back());
    }

    // Every row of the list (the Totals row among them) and its header lie whole in
    // the list's viewport, clear of the horizontal scroll bar, once the window manager
    // has answered.
    static void ExpectEveryRowWhole(CPortfolioWindow& window, const std::string& when)
    {
        ASSERT_TRUE(WaitForWindowManager(window.GetWindowRef()));
        auto* list = qobject_cast<QTreeView*>(window.GetBrowser().GetControlRef());
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->header()->isHidden()) << when;
        EXPECT_GT(list->header()->height(), 0) << when;
        const int rows = list->model()->rowCount();
        bool totals = false;
        for (int r = 0; r < rows; ++r) {
            const auto item = size_t(list->model()->index(r, 0).internalId());
            totals = totals || window.GetSheet().rowRecs[item - 1].rowId == kPortfolioTotalsRowId;
            const QRect row = list->visualRect(list->model()->index(r, 0));
            EXPECT_TRUE(list->viewport()->rect().contains(QRect(0, row.top(), 1, row.height())))
                << when << ": row " << r << " of " << rows << " at " << row.top() << "+" << row.height()
                << " in a list showing " << list->viewport()->height();
        }
        EXPECT_TRUE(totals) << when << ": no Totals row";
        const QScrollBar* bar = list->horizontalScrollBar();
        if (bar->isVisible())
        {
            EXPECT_TRUE(window.GetWindowRef()->rect().contains(
                QRect(bar->mapTo(window.GetWindowRef(), QPoint(0, 0)), bar->size())))
                << when;
        }
    }
};

// Saved 819 wide, wider than an 800 x 800 screen: opened there, the window is narrowed
// to the screen, and the scroll bar its columns then need takes no part of its rows.
TEST_F(PortfolioPlacementDesktopTest, ASavedWideWindowOpensWithItsTotalsRowWhole)
{
    // Rows enough for a window taller than its least height, fitted to them.
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers(
        KnownTickers({"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ"}));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    // Columns that fill a window 819 wide beside the list's frame and scroll bar: its
    // Name column widened.
    BBrowser& list = window->GetBrowser();
    const uint32_t name = FourCharCode("COLA") + 2;
    int others = 0;
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
        others += list.GetColumnProperty(p) == name ? 0 : list.GetColumnWidth(p);
    list.SetNamedColumnWidth(name, 819 - 18 - others);
    Rect bounds = window->GetWindowBounds(kWindowContentRgn);
    bounds.left = 0;
    bounds.right = 819;
    window->SetWindowBounds(bounds, kWindowContentRgn);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const std::filesystem::path folder = GetDataFolders().portfolios;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(window->SaveAs(BCFString("Wide"), folder, false, false));
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();

    const std::filesystem::path file = folder / "Wide";
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
    CPortfolioWindow* opened = Newest();
    ASSERT_NE(opened, nullptr);
    ExpectEveryRowWhole(*opened, "opened on " + ScreenSize());
    SaveWidgetPicture(opened->GetWindowRef(), Environment().ArtefactFile("portfolio-opened-wide-" + ScreenSize() + ".png"));
}

// A new portfolio given a ticker before the window manager has framed it, as a quick
// hand pastes one: its height shows the header, the row and the Totals row.
TEST_F(PortfolioPlacementDesktopTest, ANewPortfolioGivenATickerAtOnceShowsItsRowAndTotals)
{
    static_cast<void>(Known("AAA"));
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(nullptr));
    CPortfolioWindow* window = Newest();
    ASSERT_NE(window, nullptr);
    PutScrapText(BCFString("AAA\n"));
    HICommand paste;
    paste.commandID = FourCharCode("past");
    window->ProcessCommand(BCarbonEvent(nullptr), paste);
    ASSERT_EQ(window->GetSheet().CountRealRows(), 1);
    ExpectEveryRowWhole(*window, "one ticker pasted on " + ScreenSize());
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("portfolio-new-one-ticker-" + ScreenSize() + ".png"));
    window->SetModified(false);
}

} // namespace
} // namespace vexil::test
