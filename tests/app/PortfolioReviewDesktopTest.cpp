// Portfolios on a desktop with a window manager, through X input: the review of
// unsaved documents at quit, the Format sheet grown at the screen's edge, the keys
// typed on a portfolio's selected row, and clicks on the column headers.
#include "app/ApplicationParts.h"
#include "charts/ui/CChartWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ui/CQuotesWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BHIView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class PortfolioReviewDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        for (const char* ticker : {"AAA", "BBB", "CCC"})
            mTickers.push_back(KnownPortfolioTicker(ticker));
        fs::create_directories(GetDataFolders().portfolios);
    }

    // A portfolio of AAA (unsaved), framed and active; saved first as name when one is given.
    CPortfolioWindow* OpenPortfolio(const char* name)
    {
        CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({mTickers[0]});
        if (window == nullptr)
            return nullptr;
        if (name != nullptr)
        {
            EXPECT_TRUE(window->SaveAs(BCFString(name), GetDataFolders().portfolios, false, false));
            window->AddRowsToWindow({mTickers[1]});
        }
        EXPECT_TRUE(window->HasUnsavedChanges());
        WaitForFrame(window->GetWindowRef());
        return window;
    }

    static QPoint Middle(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    std::vector<CTickerID> mTickers;
    // The buttons' and toolbar's pictures, for the pictures the tests keep.
    ScopedBuiltResources mResources;
};

// Ctrl+Q with four unsaved portfolios, Review Changes, then Save, Don't Save, Save
// (an untitled one: its save sheet, a name typed and Return) and Don't Save: each is
// asked about in turn and the application quits after the last.
TEST_F(PortfolioReviewDesktopTest, QuitReviewAsksEveryPortfolioAndQuits)
{
    struct Plan
    {
        const char* file;   // saved before, or nullptr: untitled
        bool save;
        CPortfolioWindow* window = nullptr;
        int asked = 0;
    };
    // Opened in this order: the last stands in front and is asked first.
    Plan plans[] = {{"Kept", false}, {nullptr, true}, {nullptr, false}, {"Saved", true}};
    for (Plan& plan : plans)
    {
        plan.window = OpenPortfolio(plan.file);
        ASSERT_NE(plan.window, nullptr);
    }
    const fs::path folder = GetDataFolders().portfolios;
    const auto savedSize = fs::file_size(folder / "Saved");
    const auto keptSize = fs::file_size(folder / "Kept");
    QWidget* front = plans[3].window->GetWindowRef();
    WmActivate(front);
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    XKey(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mApp->GetPendingReviewDialog() != nullptr; }));
    QMessageBox* review = mApp->GetPendingReviewDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(review));
    WaitForFrame(review);
    QAbstractButton* reviewButton = nullptr;
    for (QAbstractButton* button : review->buttons())
        if (button->text().startsWith(QStringLiteral("Review")))
            reviewButton = button;
    ASSERT_NE(reviewButton, nullptr);
    XClick(Middle(reviewButton));   // the question goes with the click

    const auto isOpen = [](CPortfolioWindow* window) {
        const auto& list = g_WindowControllers;
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    std::vector<std::string> order;
    for (int turn = 0; turn < 6 && !mApp->IsEventLoopEnding(); ++turn)
    {
        // The question on one of the portfolios.
        QMessageBox* question = nullptr;
        Plan* asked = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (Plan& plan : plans)
                    if (isOpen(plan.window))
                        for (QMessageBox* box : plan.window->GetWindowRef()->findChildren<QMessageBox*>())
                            if (box->isVisible())
                            {
                                question = box;
                                asked = &plan;
                            }
                return question != nullptr || mApp->IsEventLoopEnding();
            },
            10000);
        ASSERT_TRUE(shown) << "no question after " << order.size() << " answers";
        if (question == nullptr)
            break;
        ++asked->asked;
        order.push_back(asked->file != nullptr ? asked->file : "untitled");
        WaitForFrame(question);
        if (order.size() == 1)
            SaveWidgetPicture(question, Environment().ArtefactFile("quit-review-question.png"));
        QAbstractButton* answer = nullptr;
        for (QAbstractButton* button : question->buttons())
            if (asked->save ? question->buttonRole(button) == QMessageBox::AcceptRole
                            : button->text().startsWith(QStringLiteral("Don")))
                answer = button;
        ASSERT_NE(answer, nullptr);
        CPortfolioWindow* window = asked->window;
        XClick(Middle(answer));
        if (asked->save && asked->file == nullptr)
        {
            // The save sheet: a name typed and Return.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return isOpen(window) && window->GetChildSheet() != nullptr &&
                       window->GetChildSheet()->GetKind() == FourCharCode("SvAs");
            }));
            QWidget* sheet = window->GetChildSheet()->GetWindowRef();
            WaitForFrame(sheet);
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
            ASSERT_NE(name, nullptr);
            XClick(Middle(name));
            XKey(QStringLiteral("ctrl+a BackSpace n e w Return"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !isOpen(window); }, 10000)) << order.back() << " stayed open";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return mApp->IsEventLoopEnding(); }, 10000)) << "the application did not quit";
    EXPECT_EQ(order.size(), 4u);
    for (const Plan& plan : plans)
        EXPECT_EQ(plan.asked, 1) << (plan.file != nullptr ? plan.file : "untitled");
    EXPECT_TRUE(fs::exists(folder / "new")) << "the untitled portfolio saved under the typed name";
    // Saved with its second row; the one not saved as it was.
    EXPECT_GT(fs::file_size(folder / "Saved"), savedSize);
    EXPECT_EQ(fs::file_size(folder / "Kept"), keptSize);
    // The process would end here; the next test starts without a review under way.
    g_ReviewingOnQuit = false;
}

// The Format sheet of a portfolio at the screen's left edge, opened from its toolbar,
// grown by Show Custom Fields and confirmed with Return: it stays whole on the screen,
// every button whole, and Return presses OK.
TEST_F(PortfolioReviewDesktopTest, FormatSheetAtTheLeftEdgeStaysOnTheScreenAndReturnConfirms)
{
    CPortfolioWindow* window = OpenPortfolio(nullptr);
    ASSERT_NE(window, nullptr);
    QWidget* portfolio = window->GetWindowRef();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = WaitForFrame(portfolio);
    WmMoveResize(portfolio, QRect(area.left(), area.top() + 40, frame.width(), frame.height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WaitForFrame(portfolio).left() == area.left() && AgreesWithServer(portfolio); }));
    WmActivate(portfolio);
    ASSERT_TRUE(QTest::qWaitForWindowActive(portfolio));
    for (int round = 0; round < 3; ++round) {
        QWidget* format = FindCommandSender(portfolio, FourCharCode("ShSp"));
        ASSERT_NE(format, nullptr);
        XClick(Middle(format));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetChildSheet() != nullptr; })) << round;
        QWidget* sheet = window->GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QWidget* showHide = BHIView::FindByID(sheet, 1960).GetViewRef();
        ASSERT_NE(showHide, nullptr);
        if (round == 0) {
            XClick(Middle(showHide));
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->width() > 600; })) << "not expanded";
        }
        // Whole on the screen once the window manager has placed the grown frame.
        QRect placed;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            placed = WaitForFrame(sheet);
            return area.contains(placed) && AgreesWithServer(sheet);
        })) << "round " << round << ": frame " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height();
        for (int32_t id : {1940, 1941, 1960}) {
            QWidget* button = BHIView::FindByID(sheet, id).GetViewRef();
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size())))
                << "button " << id << " cut in round " << round << ": sheet " << sheet->width() << "x" << sheet->height()
                << " (most " << sheet->maximumHeight() << ", least " << sheet->minimumHeight() << "), button at "
                << button->mapTo(sheet, QPoint(0, 0)).y();
        }
        SaveWidgetPicture(sheet, Environment().ArtefactFile("format-left-edge-" + std::to_string(round) + ".png"));
        XKey(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->GetChildSheet() == nullptr; }))
            << "Return did not confirm in round " << round;
        ASSERT_TRUE(QTest::qWaitForWindowActive(portfolio));
    }
}

// "c" and "q" typed on the active portfolio with a row clicked: the row's chart and
// its quote file open.
TEST_F(PortfolioReviewDesktopTest, KeysCAndQOnASelectedRowOpenItsChartAndQuoteFile)
{
    CPortfolioWindow* window = OpenPortfolio(nullptr);
    ASSERT_NE(window, nullptr);
    window->SetModified(false);
    QWidget* portfolio = window->GetWindowRef();
    WmActivate(portfolio);
    ASSERT_TRUE(QTest::qWaitForWindowActive(portfolio));
    auto* list = qobject_cast<QAbstractItemView*>(window->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AgreesWithServer(portfolio); }));
    const QRect row = list->visualRect(list->model()->index(0, 0));
    XClick(list->viewport()->mapToGlobal(row.center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetSelectedRowIDs().size() == 1u; }));
    struct Case
    {
        const char* key;
        OSType kind;
    };
    for (const Case c : {Case{"c", kChartWindowKind}, Case{"q", kQuotesWindowKind}}) {
        ASSERT_TRUE(BringToFront(portfolio)) << c.key;
        XKey(QString::fromLatin1(c.key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return BWindowController::FindWindowControllerOfKind(c.kind) != nullptr; }))
            << "\"" << c.key << "\" opened nothing";
    }
}

// A click on the top pixel row of each column's header sorts by that column: the
// toolbar above the list ends where the headers begin, and opens nothing there.
TEST_F(PortfolioReviewDesktopTest, AClickOnTheTopRowOfEachColumnHeaderSortsByThatColumn)
{
    CPortfolioWindow* window = OpenPortfolio(nullptr);
    ASSERT_NE(window, nullptr);
    QWidget* form = window->GetWindowRef();
    // On a small screen the new portfolio lies under the side panels, which stay above
    // it: moved below them by the user, its headers are in sight.
    int panelsBottom = 0;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != form && other->isVisible() && other->windowType() == Qt::Tool)
            panelsBottom = std::max(panelsBottom, FrameRect(other).bottom() + 1);
    const QRect frame = SettledFrame(form);
    const QRect area = form->screen()->availableGeometry();
    if (panelsBottom > frame.top() && panelsBottom + frame.height() <= area.bottom())
        WmMoveResize(form, frame.translated(0, panelsBottom - frame.top()));
    ASSERT_TRUE(BringToFront(form));
    auto* view = qobject_cast<QTreeView*>(window->GetBrowser().GetControlRef());
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    int clicked = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        if (header->isSectionHidden(section) || x >= header->viewport()->width())
            continue;
        const QPoint top = header->viewport()->mapToGlobal(QPoint(x, 0));
        const QWidget* hit = QApplication::widgetAt(top);
        XClick(top);
        EXPECT_WAIT(header->sortIndicatorSection() == section)
            << "column " << visual + 1 << " at " << top.x() << "," << top.y() << " on "
            << (hit != nullptr ? hit->metaObject()->className() : "nothing");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "column " << visual + 1;
        EXPECT_EQ(window->GetChildSheet(), nullptr) << "column " << visual + 1;
        ++clicked;
    }
    EXPECT_GE(clicked, 3);
    window->SetModified(false);
}

// A portfolio (the scan's hits among them) with more rows than the screen holds opens
// with its whole frame on the screen, its last rows to be scrolled to.
TEST_F(PortfolioReviewDesktopTest, APortfolioWithMoreRowsThanTheScreenHoldsOpensWholeOnTheScreen)
{
    std::vector<CTickerID> tickers;
    for (int i = 0; i < 60; ++i)
        tickers.push_back(KnownPortfolioTicker(("H" + std::to_string(100 + i)).c_str()));
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers(tickers);
    ASSERT_NE(window, nullptr);
    window->SetModified(false);
    QWidget* form = window->GetWindowRef();
    const QRect area = form->screen()->availableGeometry();
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(frame = SettledFrame(form)); }, 8000))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on " << area.width()
        << "x" << area.height();
    SaveScreenPicture(Environment().ArtefactFile("portfolio-taller-than-the-screen-" +
                                                 std::to_string(area.width()) + "x" + std::to_string(area.height()) +
                                                 ".png"));
}

// The small buttons beside the toolbar (add and remove rows, quotes, add, remove and
// edit columns) stand wholly above the list's column headers under the menu bar, so
// none is drawn over the headers' top line.
TEST_F(PortfolioReviewDesktopTest, TheToolbarsSmallButtonsStandAboveTheColumnHeaders)
{
    CPortfolioWindow* window = OpenPortfolio(nullptr);
    ASSERT_NE(window, nullptr);
    QWidget* form = window->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({form}));
    auto* view = qobject_cast<QTreeView*>(window->GetBrowser().GetControlRef());
    ASSERT_NE(view, nullptr);
    const QHeaderView* header = view->header();
    ASSERT_TRUE(header->isVisible());
    const QRect headers(header->mapTo(form, QPoint(0, 0)), header->size());
    for (const char* name : {"addRowsButton", "removeRowsButton", "quotesButton", "addColumnButton",
                             "removeColumnButton", "editColumnButton"}) {
        const QWidget* button = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        const QRect place(button->mapTo(form, QPoint(0, 0)), button->size());
        EXPECT_LT(place.bottom(), headers.top()) << name << " from " << place.top() << " to " << place.bottom()
                                                 << ", the headers from " << headers.top();
    }
    SaveWidgetPicture(form, Environment().ArtefactFile("portfolio-buttons-above-headers-at-" +
                                                       std::to_string(qRound(form->devicePixelRatio())) + "x.png"));
    window->SetModified(false);
}

} // namespace
} // namespace vexil::test
