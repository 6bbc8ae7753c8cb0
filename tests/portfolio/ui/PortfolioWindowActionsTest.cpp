// The portfolio window's undoable edits: rows added, removed and cut, columns
// added and removed, and the failures that leave no undo entry.
#include "portfolio/ui/CPortfolioAddColumnAction.h"
#include "portfolio/ui/CPortfolioAddEditTradeRecAction.h"
#include "portfolio/ui/CPortfolioAddRowsAction.h"
#include "portfolio/ui/CPortfolioPasteAction.h"
#include "portfolio/ui/CPortfolioChangeViewAction.h"
#include "foundation/AliasRecord.h"
#include "foundation/Clock.h"
#include "portfolio/PortfolioDefaultView.h"
#include "quotes/CDataFoldersRec.h"
#include "portfolio/ui/CPortfolioEditHeaderRecAction.h"
#include "portfolio/ui/CPortfolioRemoveColumnAction.h"
#include "portfolio/ui/CPortfolioRemoveSelectedRowsAction.h"
#include "portfolio/ui/CPortfolioWindow.h"

#include "portfolio/CPortfolioDocRec.h"
#include "foundation/Scrap.h"
#include "ui/BHIView.h"
#include "ui/BWindowPlacement.h"
#include "ui/DragFlavors.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeView>
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace vexil::test {
namespace {

// Performs portfolio edits as undoable actions on a real window and checks the document, the list
// and the selection after doing, undoing and redoing them. Most tests hand a new action to
// AddAction and then compare. A fresh window has AAA and BBB at row ids 1 and 2, and the columns
// Ticker, Type, Name, Close and Records in slots 0 to 4. A slot names a column in the document,
// while the list knows it by the property "COLA" plus the slot. Sizes are compared only after the
// window manager has answered, as it may still change them.
CTickerID ActionTicker(const char* text)
{
    return test::PortfolioTicker(text);
}

// Every header label as drawn, read from the header's picture: its ink keeps the
// cells' margin from both edges of its section, and the style's room for the label
// holds its whole title.
void ExpectHeaderLabelsWhole(BBrowser& list, const std::string& when, const std::filesystem::path& picture)
{
    // Pixels kept free at each side. For a section starting at 100 and 60 wide, ink may begin at
    // 104 and end at 155, since its last pixel is 159.
    constexpr int kMargin = 4;
    auto* view = qobject_cast<QTreeView*>(list.GetControlRef());
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    // Every section in view at once, in a window the window manager has answered: its
    // late answer would lay the list out again at the window's width.
    ASSERT_TRUE(WaitForWindowManager(view));
    // Made wider than all sections together, so that none is scrolled out of the picture taken
    // next.
    view->resize(header->length() + 40, view->height());
    QCoreApplication::processEvents();
    const QImage image = header->viewport()->grab().toImage();
    image.save(QString::fromStdString(picture.string()));
    const QFontMetrics metrics = header->fontMetrics();
    // Counts the sections really examined, so that a header with every section hidden fails at the
    // end and does not pass for lack of anything to check.
    int checked = 0;
    for (int section = 0; section < header->count(); ++section)
    {
        if (header->isSectionHidden(section))
            continue;
        const QString title = header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const int left = header->sectionViewportPosition(section);
        const int width = header->sectionSize(section);
        // Must stop the test here, since the scan below reads pixels up to this edge and would run
        // past the picture.
        ASSERT_LE(left + width, image.width()) << when << ": " << title.toStdString();
        // The edges' lines are light; the title and the sort mark are dark.
        int first = -1;
        int last = -1;
        // Goes through the section column by column and leaves a column at its first dark pixel.
        // The first such column stays in first, while last moves on to the rightmost one.
        for (int x = left; x < left + width; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 110)
                {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        // Still -1 when the section has no ink at all, in which case the margins below would mean
        // nothing.
        ASSERT_GE(first, 0) << when << ": " << title.toStdString();
        EXPECT_GE(first - left, kMargin) << when << ": " << title.toStdString();
        EXPECT_GE(left + width - 1 - last, kMargin) << when << ": " << title.toStdString();
        // Describes the section to the style as the header would when painting it, so that the
        // style can say how much width is left for the label.
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, width, header->height());
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        option.text = title;
        // The sort mark takes room from the label, so the sorted section has to be measured with
        // it. Ascending order maps to SortDown, as in QHeaderView's own painting.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                      : QStyleOptionHeader::SortUp;
        // A title wider than this rectangle would be cut even if its visible ink kept the margins,
        // which is why both are checked.
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        EXPECT_LE(metrics.horizontalAdvance(title), label.width()) << when << ": " << title.toStdString() << " in "
                                                                   << width;
        ++checked;
    }
    EXPECT_GT(checked, 0) << when;
}

class PortfolioActionsTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        KnownTickers({"AAA", "BBB", "CCC", "DDD"});
        mWindow = CPortfolioWindow::NewWithTickers({ActionTicker("AAA"), ActionTicker("BBB")});
        ASSERT_NE(mWindow, nullptr);
        // Without this wait, a late answer from the window manager could resize the window in the
        // middle of a test's measurements.
        ASSERT_TRUE(WaitForWindowManager(mWindow->GetWindowRef()));
    }
    // The window's content size once the window manager has answered its last change.
    Rect SettledBounds()
    {
        // The result is dropped on purpose: after a failed wait the bounds are returned as they
        // stand, and the caller's comparison decides.
        static_cast<void>(WaitForWindowManager(mWindow->GetWindowRef()));
        return mWindow->GetWindowBounds(kWindowContentRgn);
    }
    // Taken from the sheet's rows, which also hold summary rows such as Totals; those are left
    // out. As a set, the ids compare without regard to the rows' order.
    std::set<int32_t> RowIds()
    {
        std::set<int32_t> ids;
        for (const CPortfolioWindowRowRec& row : mWindow->GetSheet().rowRecs)
            if (IsRealPortfolioRow(row.rowId))
                ids.insert(row.rowId);
        return ids;
    }
    // Tickers of the selected rows, in the order the window reports them. The ids are looked up in
    // the document, so a selected id without a row there would break this.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> tickers;
        for (int32_t id : mWindow->GetSelectedRowIDs())
            tickers.push_back(mWindow->GetDocument().GetRow(id)->ticker.GetTicker().ToUTF8());
        return tickers;
    }
    // FindRow gives a position counted from 0 and the list's items count from 1: the first row,
    // position 0, is item 1. The row id must be present in the sheet.
    void Select(int32_t rowId)
    {
        mWindow->GetBrowser().SelectItem(DataBrowserItemID(mWindow->GetSheet().FindRow(rowId) + 1), false);
    }
    // Asks the list, not the document, so it shows whether the column is really on screen. Slot 3
    // is looked up as "COLA" + 3, which is "COLD"; an unknown property gives an error and so
    // false.
    bool HasListColumn(int32_t slot)
    {
        DataBrowserTableViewColumnIndex position = 0;
        return mWindow->GetBrowser().GetColumnPosition(FourCharCode("COLA") + uint32_t(slot), position) == noErr;
    }

    // The add-column button, then OK in the columns sheet.
    void AddColumnThroughTheSheet()
    {
        QTest::mouseClick(BHIView::FindByID(mWindow->GetWindowRef(), kPortfolioAddColumnButton).GetViewRef(),
                          Qt::LeftButton);
        BWindowController* sheet = mWindow->GetChildSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(BHIView::FindByID(sheet->GetWindowRef(), 1940).GetViewRef(), Qt::LeftButton);
        // The click's posted work is run and the closed sheet deleted, so that the caller finds
        // the window with no sheet in its way.
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }

    CPortfolioWindow* mWindow = nullptr;
};

TEST_F(PortfolioActionsTest, AddRowsUndoRestoresTheSelectionRedoPutsThemBackAtTheirRowIds)
{
    // Selects AAA first, so that undo has an earlier selection to return to; adding moves the
    // selection to the new rows.
    Select(1);
    BVector<CTickerID> tickers(1);
    tickers.push_back(ActionTicker("CCC"));
    tickers.push_back(ActionTicker("DDD"));
    mWindow->AddAction(new CPortfolioAddRowsAction(mWindow, tickers), false, false);
    EXPECT_EQ(RowIds(), (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"CCC", "DDD"}));
    mWindow->Undo(false);
    EXPECT_EQ(RowIds(), (std::set<int32_t>{1, 2}));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"AAA"}));
    mWindow->Redo(false, false);
    EXPECT_EQ(RowIds(), (std::set<int32_t>{1, 2, 3, 4}));
    // Each row at the row id it had (the highest free slot would be DDD's).
    EXPECT_EQ(mWindow->GetDocument().GetRow(3)->ticker.GetTicker().ToUTF8(), "CCC");
    EXPECT_EQ(mWindow->GetDocument().GetRow(4)->ticker.GetTicker().ToUTF8(), "DDD");
}

TEST_F(PortfolioActionsTest, TheWindowHeightFollowsTheRows)
{
    // The height the list's rows take with what stands around them: at least 113
    // pixels for the controls, more when the list's header, frame and scroll bar take
    // more (mode 0 only measures).
    const auto height = [this] { return int(RectHeight(SettledBounds())); };
    // Gives the window a size not taken from its rows, so that the fitting after each edit has
    // something to correct.
    mWindow->SetWindowBounds(Rect{100, 100, 700, 600}, kWindowContentRgn);
    static_cast<void>(height());   // the list laid out anew in the resized window
    const auto* view = qobject_cast<const QAbstractScrollArea*>(mWindow->GetBrowser().GetControlRef());
    ASSERT_NE(view, nullptr);
    // What the window needs besides the rows is its height less the list's viewport. With a window
    // 500 high and a viewport of 380 that is 120; with a viewport of 400 it would be 100, and the
    // least value 113 is used.
    const int16_t around = int16_t(std::max(113, height() - view->viewport()->height()));
    // Asked anew at every check, so the expected height belongs to the rows present at that
    // moment.
    const auto fitted = [&] { return int(mWindow->SnapHeightToBrowserRows(mWindow->GetBrowser(), around, 0, false)); };
    BVector<CTickerID> tickers(1);
    tickers.push_back(ActionTicker("CCC"));
    tickers.push_back(ActionTicker("DDD"));
    mWindow->AddAction(new CPortfolioAddRowsAction(mWindow, tickers), false, false);
    const int tall = height();
    EXPECT_EQ(tall, fitted());
    mWindow->Undo(false);
    EXPECT_EQ(height(), fitted());
    EXPECT_LT(height(), tall);
}

TEST_F(PortfolioActionsTest, RowsDraggedToAnotherPortfolioKeepTheirTradeDataTextAddsItsTickers)
{
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(100);
    // Gives BBB trade data, which the drag's text cannot carry; finding it in the other window
    // proves that the rows' own flavor was used.
    SetTradeData(mWindow, 2, trade);
    mWindow->GetBrowser().SelectAll(false);
    // The list asks once per row; the drag holds the whole selection.
    QMimeData data;
    bool added = false;
    // Both calls fill the same data object. The text must still name each ticker once, though
    // every call could add the whole selection.
    for (uint32_t item = 1; item <= 2; ++item) {
        ASSERT_EQ(mWindow->DoBrowserAddDragItem(mWindow->GetBrowser().GetControlRef(), &data, nullptr, item, &added), 0);
        EXPECT_TRUE(added);
    }
    const BDragRef drag(static_cast<DragRef>(&data));
    EXPECT_EQ(drag.GetItemText(1).ToUTF8(), "AAA\nBBB\n");
    ASSERT_TRUE(drag.FindFlavor(kPortfolioRowsFlavor, 1));

    CPortfolioWindow* other = CPortfolioWindow::NewWithTickers({ActionTicker("CCC")});
    ASSERT_NE(other, nullptr);
    const ControlRef list = other->GetBrowser().GetControlRef();
    bool accepted = false;
    // Accepting comes before receiving, as in a real drag: the first answers whether the data is
    // usable, the second adds the rows.
    ASSERT_EQ(other->DoBrowserAcceptDrag(list, &data, 0, &accepted), 0);
    EXPECT_TRUE(accepted);
    bool received = false;
    ASSERT_EQ(other->DoBrowserReceiveDrag(list, &data, 0, &received), 0);
    EXPECT_TRUE(received);
    const std::vector<int32_t> bbb = other->GetDocument().FindRowsByTicker(ActionTicker("BBB"));
    ASSERT_EQ(bbb.size(), 1u);
    ASSERT_NE(other->GetDocument().GetRow(bbb[0])->tradeData, nullptr);
    EXPECT_EQ(other->GetDocument().GetRow(bbb[0])->tradeData->shares, BPrice::FromDouble(100));
    // CCC and the two dropped rows. A single undo takes both of them away again, so the drop is
    // one entry.
    EXPECT_EQ(other->GetDocument().GetTickers().size(), 3u);
    other->Undo(false);
    EXPECT_EQ(other->GetDocument().GetTickers().size(), 1u);

    // Text from another program: its known tickers only.
    QMimeData text;
    // Without the rows' flavor the text is read as tickers: DDD is added, NOPE is passed over
    // without failing the drop, and the count goes from 1 to 2.
    text.setText("DDD\nNOPE\n");
    ASSERT_EQ(other->DoBrowserReceiveDrag(list, &text, 0, &received), 0);
    EXPECT_TRUE(received);
    EXPECT_EQ(other->GetDocument().FindRowsByTicker(ActionTicker("DDD")).size(), 1u);
    EXPECT_EQ(other->GetDocument().GetTickers().size(), 2u);
    // Data with nothing usable is refused through the accepted flag; the call itself still returns
    // 0.
    QMimeData empty;
    ASSERT_EQ(other->DoBrowserAcceptDrag(list, &empty, 0, &accepted), 0);
    EXPECT_FALSE(accepted);
}

TEST_F(PortfolioActionsTest, UnknownTickersBeepAndLeaveNoUndoEntry)
{
    BVector<CTickerID> tickers(1);
    tickers.push_back(ActionTicker("NOPE"));
    const int32_t beeps = mAlerts.GetBeepCount();
    const int32_t entries = mWindow->GetUndoIndex();
    // NOPE is not among the tickers made known in SetUp, so the action has no row to add. It must
    // beep once and leave the undo index alone, or the user would later undo a step that changed
    // nothing.
    mWindow->AddAction(new CPortfolioAddRowsAction(mWindow, tickers), false, false);
    EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
    EXPECT_EQ(mWindow->GetUndoIndex(), entries);
    EXPECT_EQ(RowIds().size(), 2u);
}

TEST_F(PortfolioActionsTest, CutAndUndoKeepTheTradeDataAndSelectTheRows)
{
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(100);
    SetTradeData(mWindow, 2, trade);
    Select(2);
    // With true the removed rows also go to the scrap, making this a cut.
    mWindow->AddAction(new CPortfolioRemoveSelectedRowsAction(mWindow, true), false, false);
    EXPECT_EQ(RowIds(), (std::set<int32_t>{1}));
    EXPECT_TRUE(Selected().empty());
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // BBB and a tab. The rows' flavor has to be there beside the text.
    EXPECT_EQ(GetScrapText().ToUTF8().rfind("BBB\t", 0), 0u);
    EXPECT_GT(GetScrapFlavorByteCount(kPortfolioRowsFlavor), 0);
    mWindow->Undo(false);
    EXPECT_EQ(RowIds().size(), 2u);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
    // The id is taken from the selection, since undo need not give the row its former id; the
    // check before it compares the number of rows and not their ids.
    const int32_t restored = mWindow->GetSelectedRowIDs().at(0);
    ASSERT_NE(mWindow->GetDocument().GetRow(restored)->tradeData, nullptr);
    EXPECT_EQ(mWindow->GetDocument().GetRow(restored)->tradeData->shares, BPrice::FromDouble(100));
    // Redo removes the restored row again.
    mWindow->Redo(false, false);
    EXPECT_EQ(RowIds(), (std::set<int32_t>{1}));
}

TEST_F(PortfolioActionsTest, AddColumnUndoRedoIntoTheSameSlotAndWidth)
{
    auto* action = new CPortfolioAddColumnAction(mWindow, CPortfolioColRec(kPortfolioKindVolume, BCFString("Vol")));
    mWindow->AddAction(action, false, false);
    // The action is asked for the slot it was given. Slots 0 to 4 hold the standard columns, so a
    // new one must come after them.
    const int32_t slot = action->GetSlot();
    ASSERT_GT(slot, 4);
    ASSERT_TRUE(HasListColumn(slot));
    // Changed after the column was added: redo has to restore the width the column had when undo
    // took it away, not the one it was first given.
    mWindow->GetBrowser().SetNamedColumnWidth(FourCharCode("COLA") + uint32_t(slot), 177);
    mWindow->Undo(false);
    EXPECT_FALSE(HasListColumn(slot));
    EXPECT_EQ(mWindow->GetDocument().GetColumnKind(slot), kPortfolioKindFree);
    mWindow->Redo(false, false);
    EXPECT_TRUE(HasListColumn(slot));
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), "Vol");
    EXPECT_EQ(mWindow->GetBrowser().GetNamedColumnWidth(FourCharCode("COLA") + uint32_t(slot)), 177);
}

TEST_F(PortfolioActionsTest, TheWindowWidthFollowsTheColumns)
{
    BBrowser& list = mWindow->GetBrowser();
    const auto width = [this] { return int(RectWidth(SettledBounds())); };
    const auto columns = [&list] {
        int sum = 0;
        for (int32_t p = 0; p < list.GetColumnCount(); ++p)
            sum += list.GetColumnWidth(p);
        return sum;
    };
    // A new window shows every column, with room for the list's frame and scroll bar.
    QWidget* view = list.GetControlRef();
    // The window's width less the list's is what stands around the list, so this checks that the
    // list itself is as wide as its columns plus 18. With columns adding up to 500, the list is
    // 518 wide.
    EXPECT_EQ(width(), width() - view->width() + columns() + 18);
    const int before = width();

    AddColumnThroughTheSheet();
    ASSERT_EQ(list.GetColumnCount(), 6);
    // Positions count from 0, so after the five standard columns the new one is at 5. The window
    // has to grow by exactly its width.
    const int added = list.GetColumnWidth(5);
    EXPECT_EQ(width(), before + added);
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("portfolio-fitted.png"));

    // Taking it away (undo of the add) narrows the window back.
    mWindow->Undo(false);
    EXPECT_EQ(width(), before);

    // Removing Close narrows it by that column's width, though never so far that its
    // row and column buttons are hidden; no wider than the screen, ever.
    const int close = list.GetNamedColumnWidth(FourCharCode("COLA") + 3);
    mWindow->AddAction(new CPortfolioRemoveColumnAction(mWindow, 3), false, false);
    // A window 600 wide losing a column of 80 becomes 520, unless its minimum width is larger;
    // then it stops at the minimum.
    EXPECT_EQ(width(), std::max<int>(before - close, mWindow->GetMinimumSize().h));
    QWidget* form = mWindow->GetWindowRef();
    for (QWidget* button : {BHIView::FindByID(form, kPortfolioQuotesButton).GetViewRef(),
                            BHIView::FindByID(form, kPortfolioEditColumnButton).GetViewRef()})
        EXPECT_LE(button->geometry().right(), form->width() - 1);
    // Twelve more Name columns ask for far more width. The check after them uses the structure
    // bounds, so the window's frame has to fit on the screen too.
    for (int i = 0; i < 12; ++i)
        mWindow->AddAction(new CPortfolioAddColumnAction(mWindow, CPortfolioColRec(kPortfolioKindSecurityName, BCFString("Name"))),
                           false, false);
    static_cast<void>(SettledBounds());
    EXPECT_LE(RectWidth(mWindow->GetWindowBounds(kWindowStructureRgn)), RectWidth(mWindow->GetAvailableScreenBounds()));
}

TEST_F(PortfolioActionsTest, HeaderLabelsKeepTheCellsMarginsAndShowWhole)
{
    BBrowser& list = mWindow->GetBrowser();
    ExpectHeaderLabelsWhole(list, "default", Environment().ArtefactFile("portfolio-header-default.png"));
    // A column added through the button and the columns sheet's OK, then columns of
    // other kinds with titles a user might give.
    AddColumnThroughTheSheet();
    const std::pair<int32_t, const char*> added[] = {{kPortfolioKindMovingAverage, "Moving Average (50 days)"},
                                                     {kPortfolioKindPnL, "P&L"},
                                                     {kPortfolioKindFileDates, "First and Last Dates"},
                                                     {kPortfolioKindDaysOwned, "Days Owned"},
                                                     {kPortfolioKindVolume, "Volume"}};
    for (const auto& [kind, title] : added)
        mWindow->AddAction(new CPortfolioAddColumnAction(mWindow, CPortfolioColRec(kind, BCFString(title))), false,
                           false);
    QCoreApplication::processEvents();
    // Five standard columns, one from the sheet and five added by actions.
    ASSERT_EQ(list.GetColumnCount(), 11);
    ExpectHeaderLabelsWhole(list, "added", Environment().ArtefactFile("portfolio-header-added.png"));
}

TEST_F(PortfolioActionsTest, RemovingTickerOrAddingPastSixtyFourColumnsFailsWithoutAnEntry)
{
    const int32_t entries = mWindow->GetUndoIndex();
    // Slot 0 is the Ticker column, which cannot be removed. The failure shows in the error text,
    // the unchanged undo index and the column still standing in the list.
    mWindow->AddAction(new CPortfolioRemoveColumnAction(mWindow, 0), false, false);
    EXPECT_EQ(mWindow->GetLastActionError().ToUTF8(), "Failed to remove the specified column.");
    EXPECT_EQ(mWindow->GetUndoIndex(), entries);
    EXPECT_TRUE(HasListColumn(0));

    {
        // The cell engine reads the columns on its own thread.
        StSemaphoreLock lock(mWindow->GetDocument().lock);
        // Fills the document directly, without actions, so the undo index stays as recorded. The
        // loop ends with no free slot, and the lock is released at the end of the block, before
        // the next action runs.
        while (mWindow->GetDocument().columnsInUse < kPortfolioMaxColumnSlots)
            mWindow->GetDocument().AddColumn(CPortfolioColRec(kPortfolioKindVolume, BCFString("V")));
    }
    // Clears away the alert of the first failure before the second one is provoked.
    mWindow->CloseAlertSheet();
    mWindow->AddAction(new CPortfolioAddColumnAction(mWindow, CPortfolioColRec(kPortfolioKindVolume, BCFString())),
                       false, false);
    EXPECT_EQ(mWindow->GetLastActionError().ToUTF8(), "Failed to add the column to the Portfolio.");
    EXPECT_EQ(mWindow->GetUndoIndex(), entries);
}

// A wall clock the test sets over the system's running microsecond counter: the
// window keeps a cell's answer only when it is newer than the cell's request.
class SetWallClock : public SystemClock
{
public:
    explicit SetWallClock(uint32_t now) : mNow(now) {}
    uint32_t NowSeconds() const override { return mNow.load(); }
    void Set(uint32_t now) { mNow.store(now); }

private:
    // Atomic because the test sets the time while the cell engine's thread may be reading it.
    std::atomic<uint32_t> mNow;
};

// A Days Owned cell of a trade not sold counts to today: with the window left open
// across midnight, the cell follows the new day.
TEST_F(PortfolioActionsTest, DaysOwnedFollowsTheDateAcrossMidnight)
{
    BDate evening;
    evening.SetDate(2025, 3, 10, 23, 59, 50);
    SetWallClock clock(evening.GetSeconds());
    // The clock is shared by the whole program. Restore, declared after it, is destroyed first, so
    // the pointer is taken back before the clock object ends, even when an ASSERT leaves the test
    // early.
    SetClock(&clock);
    struct Restore
    {
        ~Restore() { SetClock(nullptr); }
    } restore;
    const int32_t row = mWindow->GetSheet().rowRecs[0].rowId;
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(10);
    trade.purchaseDate.SetDate(2025, 3, 1);
    SetTradeData(mWindow, row, trade);
    CPortfolioColRec column(kPortfolioKindDaysOwned, BCFString("Days Owned"));
    column.ints[0] = 1;     // every trade
    column.flags[0] = 0;    // calendar days
    mWindow->AddAction(new CPortfolioAddColumnAction(mWindow, column), false, false);
    // The action was not kept, so the slot is found by its kind; the window has one column of this
    // kind.
    int32_t slot = -1;
    for (int32_t i = 0; i < kPortfolioMaxColumnSlots; ++i)
        if (mWindow->GetDocument().GetColumnKind(i) == kPortfolioKindDaysOwned)
            slot = i;
    ASSERT_GE(slot, 0);
    // The window's timer drains the cell engine; the cell is read once computed.
    const auto daysOwned = [&](int32_t expected) {
        // Every round moves the test's loop on by 0.2 so that the timer can fire, then sleeps 5 ms
        // of real time to let the engine's thread work. After 1000 rounds, five seconds or more,
        // it gives up.
        for (int i = 0; i < 1000; ++i) {
            mLoop.Advance(0.2);
            const CPortfolioCellDataRec& cell = (*mWindow->GetSheet().rowRecs[0].cells)[size_t(slot)];
            // The value is compared as well as the mark, since after midnight the cell may still
            // hold yesterday's computed 10 until the new answer arrives.
            if (cell.computed != 0 && cell.intValue == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    // Both the purchase day and today count, hence 10 and not 9.
    ASSERT_TRUE(daysOwned(10));   // 1 to 10 March
    clock.Set(evening.GetSeconds() + 20);   // 00:00:10 on the 11th
    EXPECT_TRUE(daysOwned(11));
}

TEST_F(PortfolioActionsTest, RemoveColumnUndoPutsItBack)
{
    const int32_t slot = 3;    // Close
    mWindow->AddAction(new CPortfolioRemoveColumnAction(mWindow, slot), false, false);
    EXPECT_FALSE(HasListColumn(slot));
    // A successful removal leaves an entry, and undoing it must return the column to the same slot
    // with its kind.
    EXPECT_TRUE(mWindow->CanUndoNow());
    mWindow->Undo(false);
    EXPECT_TRUE(HasListColumn(slot));
    EXPECT_EQ(mWindow->GetDocument().GetColumnKind(slot), kPortfolioKindQuote);
}

} // namespace

namespace {

TEST_F(PortfolioActionsTest, ARenameAloneKeepsTheCellsAnUnchangedEditPostsNothing)
{
    // The cell is marked as computed by hand and given a value, so that the test can see which
    // edits clear it.
    const int32_t slot = 3;    // Close
    (*mWindow->GetSheet().rowRecs[0].cells)[size_t(slot)].computed = 1;
    (*mWindow->GetSheet().rowRecs[0].cells)[size_t(slot)].value = BPrice::FromDouble(7);
    CPortfolioColRec renamed = mWindow->GetDocument().GetColumn(slot);
    renamed.name = BCFString("Last");
    const int32_t entries = mWindow->GetUndoIndex();
    // Given the column's own record back, the edit reports false and leaves no undo entry.
    EXPECT_FALSE(mWindow->EditColumn(slot, mWindow->GetDocument().GetColumn(slot)));
    EXPECT_EQ(mWindow->GetUndoIndex(), entries);
    ASSERT_TRUE(mWindow->EditColumn(slot, renamed));
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), "Last");
    EXPECT_EQ((*mWindow->GetSheet().rowRecs[0].cells)[size_t(slot)].computed, 1);
    // A new computation clears the cells.
    CPortfolioColRec changed = renamed;
    // This setting takes part in the computation, unlike the name, so the value already in the
    // cell no longer answers the column and the mark must go.
    changed.ints[0] = 13;
    ASSERT_TRUE(mWindow->EditColumn(slot, changed));
    EXPECT_EQ((*mWindow->GetSheet().rowRecs[0].cells)[size_t(slot)].computed, 0);
    // The two edits are separate entries, so two undos lead back to Close and one redo restores
    // the rename alone.
    mWindow->Undo(false);
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), "Close");
    mWindow->Redo(false, false);
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), "Last");
}

TEST_F(PortfolioActionsTest, AnEditedColumnTakesTheAlignmentOfWhatItNowShows)
{
    const int32_t slot = 3;   // Close: a number, read right
    const uint32_t property = FourCharCode("COLA") + uint32_t(slot);
    // 2 is the right alignment used for numbers.
    EXPECT_EQ(mWindow->GetBrowser().GetColumnJustification(property), 2);
    // The slot and its property stay the same while the kind changes from a number to a name, so
    // the list's column must be given a new alignment; undo has to bring the old one back with the
    // kind.
    ASSERT_TRUE(mWindow->EditColumn(slot, CPortfolioColRec(kPortfolioKindSecurityName, BCFString("Name"))));
    // As the Name column, which shows a name from the start.
    EXPECT_EQ(mWindow->GetBrowser().GetColumnJustification(property),
              mWindow->GetBrowser().GetColumnJustification(FourCharCode("COLA") + 2));
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetBrowser().GetColumnJustification(property), 2);
}

TEST_F(PortfolioActionsTest, FormattingUndoBringsBackTheSummaryRows)
{
    // A copy is edited and handed to the action; the document's own header changes when the action
    // runs.
    CPortfolioHeaderRec header = mWindow->GetDocument().header;
    ASSERT_EQ(header.showAveragesRow, 0);
    const int32_t rows = mWindow->GetBrowser().GetItemCount();
    header.showAveragesRow = 1;
    header.priceFormat.decimals = 5;
    mWindow->AddAction(new CPortfolioEditHeaderRecAction(mWindow, header), false, false);
    // The averages row is an item of the list like the others, so switching it on raises the count
    // by one.
    EXPECT_EQ(mWindow->GetBrowser().GetItemCount(), rows + 1);
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetBrowser().GetItemCount(), rows);
    EXPECT_EQ(mWindow->GetDocument().header.priceFormat.decimals, 3);
    EXPECT_EQ(mWindow->GetDocument().header.showAveragesRow, 0);
}

TEST_F(PortfolioActionsTest, RenamedCustomTradeLabelsRetitleOnlyTheirShownColumns)
{
    // Field 18 shows custom value 2, field 1 no custom value.
    CPortfolioColRec custom(kPortfolioKindTradeData, BCFString("Custom 2"));
    custom.ints[0] = 18;
    CPortfolioColRec plain(kPortfolioKindTradeData, BCFString("Shares"));
    plain.ints[0] = 1;
    int32_t customSlot = 0;
    int32_t plainSlot = 0;
    // The slot of each new column comes back through the second argument and is needed below to
    // find its title in the list.
    mWindow->AddColumnToWindow(custom, customSlot, nullptr, true);
    mWindow->AddColumnToWindow(plain, plainSlot, nullptr, true);
    const auto title = [this](int32_t slot) {
        return mWindow->GetBrowser().GetColumnTitle(FourCharCode("COLA") + uint32_t(slot)).ToUTF8();
    };
    CPortfolioHeaderRec header = mWindow->GetDocument().header;
    const std::string before = header.labels[1].ToUTF8();
    // Labels count from 0, so custom value 2 has label 1. Label 0 is renamed too, though neither
    // column shows it, to prove that the Shares column keeps its title.
    header.labels[1] = BCFString("Stop");
    header.labels[0] = BCFString("Target");
    mWindow->AddAction(new CPortfolioEditHeaderRecAction(mWindow, header), false, false);
    EXPECT_EQ(title(customSlot), "Stop");
    EXPECT_EQ(title(plainSlot), "Shares");
    mWindow->Undo(false);
    EXPECT_EQ(title(customSlot), before);
}

} // namespace

namespace {

TEST_F(PortfolioActionsTest, ViewsChangeWithUndoAfterTheFileIsGoneAndServeAsDefault)
{
    // A view of Ticker, Name and Vol.
    for (int32_t slot : {1, 3, 4})
        mWindow->AddAction(new CPortfolioRemoveColumnAction(mWindow, slot), false, false);
    // With slots 1, 3 and 4 gone, Ticker and Name are left and Vol comes after them.
    mWindow->AddAction(new CPortfolioAddColumnAction(mWindow, CPortfolioColRec(kPortfolioKindVolume, BCFString("Vol"))),
                       false, false);
    const std::vector<std::string> view{"Ticker", "Name", "Vol"};
    ASSERT_EQ(ColumnTitles(mWindow), view);
    const std::filesystem::path folder = GetDataFolders().views;
    mWindow->SaveView(BCFString("Lean"), folder);
    const std::filesystem::path file = folder / "Lean";
    ASSERT_TRUE(std::filesystem::exists(file));

    // A new window with that view as the default starts with its columns.
    StHandle alias;
    // The default view is given as an alias to the file, not as a path.
    alias.Adopt(NewAliasRecordHandle(file));
    SetDefaultPortfolioView(alias);
    CPortfolioWindow* fresh = CPortfolioWindow::NewWithTickers({ActionTicker("CCC")});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ColumnTitles(fresh), view);
    // An empty handle takes the default away, so that the next window opens with the standard
    // columns and the change of view has something to replace.
    SetDefaultPortfolioView(StHandle());

    // Another window changes to it, undoes, and redoes once the file is gone.
    CPortfolioWindow* other = CPortfolioWindow::NewWithTickers({ActionTicker("DDD")});
    ASSERT_NE(other, nullptr);
    const std::vector<std::string> standard{"Ticker", "Type", "Name", "Close", "Records"};
    ASSERT_EQ(ColumnTitles(other), standard);
    ASSERT_TRUE(WaitForWindowManager(other->GetWindowRef()));
    const int standardWidth = RectWidth(other->GetWindowBounds(kWindowContentRgn));
    other->AddAction(new CPortfolioChangeViewAction(other, file), false, false);
    EXPECT_EQ(ColumnTitles(other), view);
    // Applying the view fits the width to its columns.
    ASSERT_TRUE(WaitForWindowManager(other->GetWindowRef()));
    // 18 is the same allowance for frame and scroll bar that a new window gets. The view has three
    // columns against five, so the window must also end narrower than before.
    EXPECT_EQ(RectWidth(other->GetWindowBounds(kWindowContentRgn)),
              other->FitWindowToBrowserWidth(other->GetBrowser(), 0, false, 0, 18));
    EXPECT_LT(RectWidth(other->GetWindowBounds(kWindowContentRgn)), standardWidth);
    other->Undo(false);
    EXPECT_EQ(ColumnTitles(other), standard);
    // With the file removed, redo can succeed only from what the action kept when it first ran.
    std::filesystem::remove(file);
    other->Redo(false, false);
    EXPECT_EQ(ColumnTitles(other), view);
    // A view changes the columns and leaves the portfolio's rows alone.
    EXPECT_EQ(other->GetSheet().CountRealRows(), 1);
}

} // namespace

namespace {

TEST_F(PortfolioActionsTest, FirstTradeDataIsDeletedByUndoLaterEditsRestoreTheFormerValues)
{
    CPortfolioTradeDataRec first;
    first.shares = BPrice::FromDouble(10);
    // Row 1 has no trade data yet, so this entry creates the record and its undo must delete it,
    // back to null and not to a record of zeros.
    mWindow->AddAction(new CPortfolioAddEditTradeRecAction(mWindow, 1, first), false, false);
    ASSERT_NE(mWindow->GetDocument().GetRow(1)->tradeData, nullptr);
    // The test selected nothing itself: the action selects the row it edits.
    EXPECT_EQ(Selected(), (std::vector<std::string>{"AAA"}));
    CPortfolioTradeDataRec second;
    second.shares = BPrice::FromDouble(20);
    mWindow->AddAction(new CPortfolioAddEditTradeRecAction(mWindow, 1, second), false, false);
    // The second edit found values in place, so its undo puts the 10 shares back and leaves the
    // record there for the first entry to delete.
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetDocument().GetRow(1)->tradeData->shares, BPrice::FromDouble(10));
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetDocument().GetRow(1)->tradeData, nullptr);
}

TEST_F(PortfolioActionsTest, PasteOfCopiedRowsAndOfText)
{
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(5);
    SetTradeData(mWindow, 1, trade);
    // Puts row 1 on the scrap with its trade data, so the paste adds a second AAA row holding the
    // same 5 shares; a ticker may stand in a portfolio twice.
    mWindow->CopyRows({1});
    mWindow->AddAction(new CPortfolioPasteAction(mWindow), false, false);
    ASSERT_EQ(RowIds().size(), 3u);
    // Pasting selects the new row, which is how its id is found.
    const int32_t pasted = mWindow->GetSelectedRowIDs().at(0);
    EXPECT_EQ(mWindow->GetDocument().GetRow(pasted)->ticker.GetTicker().ToUTF8(), "AAA");
    ASSERT_NE(mWindow->GetDocument().GetRow(pasted)->tradeData, nullptr);
    EXPECT_EQ(mWindow->GetDocument().GetRow(pasted)->tradeData->shares, BPrice::FromDouble(5));
    mWindow->Undo(false);
    EXPECT_EQ(RowIds().size(), 2u);

    // Text: known tickers only, the type letter optional.
    PutScrapText(BCFString("ccc\tS\r\nnope\r\nDDD\r\n"));
    // The lower-case "ccc" is matched to CCC, with its type letter after the tab, and DDD is taken
    // without one; "nope" is dropped. Two rows join the two present, which makes the 4 that redo
    // must reach.
    mWindow->AddAction(new CPortfolioPasteAction(mWindow), false, false);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"CCC", "DDD"}));
    mWindow->Undo(false);
    EXPECT_EQ(RowIds().size(), 2u);
    mWindow->Redo(false, false);
    EXPECT_EQ(RowIds().size(), 4u);
}

} // namespace
} // namespace vexil::test
