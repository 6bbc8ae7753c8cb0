// The Trade Data sheet on a desktop with a window manager, through X input: resized
// by its frame's corner and closed, it opens again at that frame, title bar included,
// when reopened and after each of several restarts, at the standard font and at a
// larger one.
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kTradeDataKind = FourCharCode("TrdD");
constexpr int kShowHideButtonId = 1960;

class TradeDataSheetDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        mFont = QApplication::font();
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        mTicker = KnownPortfolioTicker("AAA");
    }

    void TearDown() override
    {
        DesktopAppTest::TearDown();
        QApplication::setFont(mFont);
    }

    // The application started again at the font of that size, and a dialog of a fixed
    // size (an alert, the About box) shown and closed: until a sheet the user can
    // resize has been framed, its frame is expected to be such a dialog's, which
    // some window managers draw without the resize handle along its bottom.
    void RestartAt(int points)
    {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
        QDialog fixed;
        fixed.setFixedSize(240, 120);
        fixed.show();
        ASSERT_TRUE(WaitUntilFramed({&fixed}));
        ASSERT_TRUE(WaitForWindowManager(&fixed));
    }

    // A saved portfolio of one security, which every start opens at the same frame.
    void SavePortfolio(const std::string& name)
    {
        fs::create_directories(GetDataFolders().portfolios);
        CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({mTicker});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->SaveAs(BCFString::FromUTF8(name.c_str()), GetDataFolders().portfolios, false, false));
        const QPointer<QWidget> shown = window->GetWindowRef();
        WmClose(shown);
        ASSERT_WAIT(shown.isNull() || !shown->isVisible());
        FlushDeferredDeletes();
    }

    // The saved portfolio opened and in front, its row double-clicked through the X
    // server: answers the Trade Data sheet once the window manager has framed it.
    static QWidget* OpenTheSheet(const std::string& name)
    {
        const fs::path file = GetDataFolders().portfolios / name;
        EXPECT_TRUE(CPortfolioWindow::OpenWindow(&file));
        auto* portfolio = dynamic_cast<CPortfolioWindow*>(BWindowController::FindWindowControllerOfKind(kPortfolioWindowKind));
        if (portfolio == nullptr)
            return nullptr;
        QWidget* window = portfolio->GetWindowRef();
        EXPECT_TRUE(WaitUntilFramed({window}));
        EXPECT_TRUE(BringToFront(window));
        EXPECT_TRUE(WaitForWindowManager(window));
        auto* list = qobject_cast<QAbstractItemView*>(portfolio->GetBrowser().GetControlRef());
        if (list == nullptr || list->model() == nullptr || list->model()->rowCount() == 0)
            return nullptr;
        const QRect row = list->visualRect(list->model()->index(0, 0));
        XDoubleClick(list->viewport()->mapToGlobal(row.center()));
        if (!QTest::qWaitFor([&] {
                return portfolio->GetChildSheet() != nullptr && portfolio->GetChildSheet()->GetKind() == kTradeDataKind;
            }))
            return nullptr;
        QWidget* sheet = portfolio->GetChildSheet()->GetWindowRef();
        EXPECT_TRUE(WaitUntilFramed({sheet}));
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        EXPECT_TRUE(WaitForWindowManager(sheet));
        return sheet;
    }

    // The sheet's Cancel clicked through the X server (it lies whole within the sheet,
    // however small the sheet is); the portfolio closed with it.
    static void CloseTheSheetAndThePortfolio(QWidget* shown)
    {
        const QPointer<QWidget> sheet(shown);
        auto* dialog = dynamic_cast<BDialog*>(BWindowController::FindWindowController(sheet));
        ASSERT_NE(dialog, nullptr);
        QAbstractButton* cancel = dialog->FindCancelButton();
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(sheet->rect().contains(QRect(cancel->mapTo(sheet, QPoint(0, 0)), cancel->size())))
            << "Cancel at " << RectText(QRect(cancel->mapTo(sheet, QPoint(0, 0)), cancel->size())) << " in a sheet of "
            << sheet->width() << "x" << sheet->height();
        XClick(cancel->mapToGlobal(cancel->rect().center()));
        ASSERT_WAIT(sheet.isNull() || !sheet->isVisible());
        BWindowController* portfolio = BWindowController::FindWindowControllerOfKind(kPortfolioWindowKind);
        ASSERT_NE(portfolio, nullptr);
        const QPointer<QWidget> window = portfolio->GetWindowRef();
        WmClose(window);
        ASSERT_WAIT(window.isNull() || !window->isVisible());
        FlushDeferredDeletes();
    }

    struct Resize
    {
        const char* name;
        bool expanded;   // Show Custom Data clicked first
        QPoint by;       // the frame's corner dragged so far, as far as the screen lets it
    };

    // The sheet resized by its frame's bottom right-hand corner through the X server,
    // then closed: reopened, it has the size it closed with, and after each of three
    // restarts at that font the window manager has the frame it had when reopened.
    // Shrunk as far as it goes, OK and Cancel stay whole within it.
    void ExpectTheResizedFrameBackEachTime(int points, const Resize& resize)
    {
        SCOPED_TRACE(std::string(resize.name) + " at " + std::to_string(points) + " pt");
        const std::string name = resize.name;
        ASSERT_NO_FATAL_FAILURE(RestartAt(points));
        ASSERT_NO_FATAL_FAILURE(SavePortfolio(name));
        QWidget* sheet = OpenTheSheet(name);
        ASSERT_NE(sheet, nullptr);
        if (resize.expanded)
        {
            auto* button = FindControl<QAbstractButton>(sheet, kShowHideButtonId);
            ASSERT_NE(button, nullptr);
            const QSize collapsed = SettledFrame(sheet).size();
            XClick(button->mapToGlobal(button->rect().center()));
            ASSERT_WAIT(SettledFrame(sheet).width() > collapsed.width()) << "Show Custom Data did not widen the sheet";
            ASSERT_TRUE(WaitForWindowManager(sheet));
        }
        const QRect opened = SettledFrame(sheet);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Shrunk, it stops at its smallest frame.
        const QSize smallest = sheet->minimumSize() + (opened.size() - sheet->size());
        // Grabbed on the frame's border where it has one; where the window manager
        // draws none (kwin), its resize area lies just outside the frame.
        const bool border = opened.bottom() - sheet->geometry().bottom() >= 2;
        const QPoint corner = border ? opened.bottomRight() - QPoint(1, 1) : opened.bottomRight() + QPoint(2, 2);
        const QPoint to(std::clamp(corner.x() + resize.by.x(), area.left() + 10, area.right() - 10),
                        std::clamp(corner.y() + resize.by.y(), area.top() + 10, area.bottom() - 10));
        // The window manager follows the pointer with the frame's bottom edge, as far as
        // the sheet's smallest height lets it, each time a while after the pointer
        // moves: the button is held until it has started to follow, as a hand holds it
        // until it sees the frame move (a window manager that starts only once the
        // button is up again does nothing). A press it did not take as the start of a
        // resize is given again, as a user gives it.
        const auto bottomAt = [&](QPoint pointer) {
            return std::max(opened.bottom() + pointer.y() - corner.y(), opened.top() + smallest.height() - 1);
        };
        const auto follows = [&](QPoint at) { return SettledFrame(sheet) != opened || bottomAt(at) == opened.bottom(); };
        const QPoint second = corner + (to - corner) * 2 / 8;
        bool followed = false;
        for (int press = 0; press < 3 && !followed; ++press)
        {
            XMouseDown(corner);
            XMouseMove(corner + (to - corner) / 8);
            XMouseMove(second);
            followed = VEXIL_WAIT_FOR(follows(second));
            if (!followed)
                XMouseUp();
        }
        ASSERT_TRUE(followed) << "the frame did not follow the corner's drag: " << RectText(SettledFrame(sheet));
        for (int step = 3; step <= 8; ++step)
            XMouseMove(corner + (to - corner) * step / 8);
        // Held until the frame has come to the pointer's end, then let go.
        if (!VEXIL_WAIT_FOR(SettledFrame(sheet).bottom() == bottomAt(to)))
            ADD_FAILURE() << "the frame did not follow the drag to its end: " << RectText(SettledFrame(sheet));
        XMouseUp();
        if (resize.by.y() < 0)
            EXPECT_EQ(SettledFrame(sheet).size(), smallest) << RectText(SettledFrame(sheet));
        const QRect resized = SettledFrame(sheet);
        const std::string picture = "trade-data-" + name + "-" + std::to_string(points) + "pt-" + ScreenSizeText();
        SaveScreenPicture(Environment().ArtefactFile(picture + ".png"));
        ASSERT_NO_FATAL_FAILURE(CloseTheSheetAndThePortfolio(sheet));
        QRect reopened;
        for (int start = 0; start <= 3; ++start)
        {
            const std::string when = start == 0 ? "reopened" : "after restart " + std::to_string(start);
            if (start > 0)
                ASSERT_NO_FATAL_FAILURE(RestartAt(points));
            sheet = OpenTheSheet(name);
            ASSERT_NE(sheet, nullptr) << when;
            const QRect frame = SettledFrame(sheet);
            if (start == 0)
                reopened = frame;
            EXPECT_EQ(frame.size(), resized.size()) << when << ": " << RectText(frame) << ", resized " << RectText(resized);
            EXPECT_EQ(RectText(frame), RectText(reopened)) << when;
            if (start == 3)
                SaveScreenPicture(Environment().ArtefactFile(picture + "-restarted.png"));
            ASSERT_NO_FATAL_FAILURE(CloseTheSheetAndThePortfolio(sheet));
        }
    }

    static constexpr Resize kResizes[] = {
        {"grown", false, QPoint(70, 45)}, {"smallest", false, QPoint(-300, -300)}, {"expanded", true, QPoint(40, 60)}};

private:
    QFont mFont;
    CTickerID mTicker;
};

TEST_F(TradeDataSheetDesktopTest, AResizedSheetOpensAtItsFrameAfterEachRestartAtTheStandardFont)
{
    for (const Resize& resize : kResizes)
        ASSERT_NO_FATAL_FAILURE(ExpectTheResizedFrameBackEachTime(9, resize));
}

TEST_F(TradeDataSheetDesktopTest, AResizedSheetOpensAtItsFrameAfterEachRestartAtALargerFont)
{
    for (const Resize& resize : kResizes)
        ASSERT_NO_FATAL_FAILURE(ExpectTheResizedFrameBackEachTime(12, resize));
}

} // namespace
} // namespace vexil::test
