// The quote editor under a window manager: its list shows every line of a file whose
// columns fit without a horizontal scroll bar, the last one whole once scrolled to,
// the selected one in sight when the window opens (also at a size it remembered), and
// it follows the frame when the user resizes the window through the window manager.
#include "quotes/ui/CQuotesWindow.h"

#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BWindowController.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace vexil::test {
namespace {

class QuotesWindowDesktopTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        CQuotesWindow::Register();
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    // The quote editor of a stock of count daily lines, opened as its ticker's command does.
    CQuotesWindow* OpenLongFile(const CTickerID& ticker, int32_t count)
    {
        MakeLongFile(ticker, count);
        CQuotesWindow::OpenForTicker(ticker, BDate());
        return CQuotesWindow::FindForTicker(ticker);
    }
    // A stock of count daily lines, more than its window shows at once.
    void MakeLongFile(const CTickerID& ticker, int32_t count)
    {
        MakeFile(ticker, {});
        CQuoteLineVector all;
        for (int32_t day = 0; day < count; ++day)
            all.Insert(QuoteLine(day - count, 10 + day));
        CQuotesDBProcessor::MergeQuoteLines(ticker, all, mQueue, 0);
        Wait();
    }
    // Whether the row lies whole inside the list's viewport and its texts are drawn
    // there (an undrawn row is one flat colour).
    static bool RowWhole(QTreeView& list, int row)
    {
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        if (!cell.isValid() || cell.top() < 0 || cell.bottom() >= list.viewport()->height())
            return false;
        const QImage image = list.viewport()->grab().toImage();
        const QRect rowRect(0, cell.top(), list.viewport()->width(), cell.height());
        QSet<QRgb> colours;
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y)
            for (int x = rowRect.left(); x <= rowRect.right() && x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size() > 2;
    }
};

TEST_F(QuotesWindowDesktopTest, TheListShowsItsLastLineWholeAndFollowsAResizeThroughTheWindowManager)
{
    const CTickerID ticker = Stock("AXP");
    constexpr int32_t kLines = 60;
    CQuotesWindow* window = OpenLongFile(ticker, kLines);
    ASSERT_NE(window, nullptr);
    QWidget* form = window->GetWindowRef();
    EXPECT_TRUE(WaitForWindowManager(form));
    const QRect frame = WaitForFrame(form);
    ASSERT_FALSE(frame.isEmpty());
    QCoreApplication::processEvents();
    auto* list = qobject_cast<QTreeView*>(window->GetList().GetControlRef());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), kLines);
    // The columns fit: no horizontal scroll bar.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // The last line, selected as the window opens, is in sight.
    ASSERT_EQ(window->GetSelectedLines().GetCount(), 1);
    EXPECT_EQ(window->GetSelectedLines()[0].date, QuoteLine(-1, 0).date);
    EXPECT_TRUE(RowWhole(*list, kLines - 1)) << list->visualRect(list->model()->index(kLines - 1, 0)).bottom()
                                             << " in a viewport " << list->viewport()->height() << " high";
    SaveWidgetPicture(form, Environment().ArtefactFile("quote-editor-last-line.png"));
    // Scrolled to its end, the list shows the last line whole, with nothing after it.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(RowWhole(*list, kLines - 1));
    // The list fills the window whatever height the user gives the frame.
    for (const int change : {120, -160})
    {
        SCOPED_TRACE(change);
        const QRect before = WaitForFrame(form);
        const int listBottomMargin = form->height() - list->geometry().bottom();
        WmMoveResize(form, before.adjusted(0, 0, 0, change));
        ASSERT_TRUE(QTest::qWaitFor([&] { return AgreesWithServer(form); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(form->height() - list->geometry().bottom(), listBottomMargin) << form->height();
        EXPECT_TRUE(RowWhole(*list, kLines - 1) || list->verticalScrollBar()->value() < list->verticalScrollBar()->maximum());
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_TRUE(RowWhole(*list, kLines - 1));
        SaveWidgetPicture(form, Environment().ArtefactFile("quote-editor-resized-" + std::to_string(change) + ".png"));
    }
}

// Made shorter by the user, closed and opened again: the window comes back at the
// frame it closed with, its last line selected and whole.
TEST_F(QuotesWindowDesktopTest, ReopenedAtTheSizeItClosedWithItShowsTheSelectedLastLineWhole)
{
    const CTickerID ticker = Stock("AXP");
    constexpr int32_t kLines = 60;
    CQuotesWindow* window = OpenLongFile(ticker, kLines);
    ASSERT_NE(window, nullptr);
    // Read once the window manager has answered where the new window asked to lie:
    // until then the window can still lie where it was placed before its frame was
    // known, its title bar above the screen.
    EXPECT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const QRect opened = WaitForFrame(window->GetWindowRef());
    ASSERT_FALSE(opened.isEmpty());
    WmMoveResize(window->GetWindowRef(), opened.adjusted(0, 0, 0, -150));
    const QRect shorter = SettledFrame(window->GetWindowRef());
    ASSERT_LT(shorter.height(), opened.height());
    WmClose(window->GetWindowRef());
    ASSERT_TRUE(QTest::qWaitFor([&] { return CQuotesWindow::FindForTicker(ticker) == nullptr; }, 5000));
    FlushDeferredDeletes();

    CQuotesWindow::OpenForTicker(ticker, BDate());
    window = CQuotesWindow::FindForTicker(ticker);
    ASSERT_NE(window, nullptr);
    QWidget* form = window->GetWindowRef();
    EXPECT_EQ(SettledFrame(form), shorter);
    auto* list = qobject_cast<QTreeView*>(window->GetList().GetControlRef());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(window->GetSelectedLines().GetCount(), 1);
    EXPECT_EQ(window->GetSelectedLines()[0].date, QuoteLine(-1, 0).date);
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowWhole(*list, kLines - 1); }, 5000))
        << list->visualRect(list->model()->index(kLines - 1, 0)).bottom() << " in a viewport "
        << list->viewport()->height() << " high";
    SaveWidgetPicture(form, Environment().ArtefactFile("quote-editor-reopened-last-line.png"));
}

} // namespace
} // namespace vexil::test
