/*
 * Exercises the window that lists and edits one ticker's quote lines, from its toolbar and menus
 * down to the text typed into a cell. A test first writes a quote file through the fixture, then
 * opens the window for that ticker, then acts on it by commands, synthetic mouse and key events or
 * direct calls. Results are read from the window, from the file through FileLines(), or from the
 * alerts and beeps the fixture records. Windows are shared application state, so the fixture
 * closes them after each test. Changes that reach the window through the main loop need Wait() and
 * then a step of mLoop before they can be checked.
 */
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"

#include "foundation/BDateLimits.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/QuoteLineActions.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"
#include "ui/ToolbarImages.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Adds window handling to the quote editor fixture. Its static helpers take the window they work
// on, so a test can have several windows open at once.
class QuotesWindowTest : public QuoteEditorTest
{
protected:
    // The base fixture comes first, then the application that widgets need, and last the
    // registration that must be in place before a test opens a quotes window.
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        CQuotesWindow::Register();
    }
    // Windows go first, while the files and the loop of the base fixture still exist. The flush
    // then carries out the deletions that closing has only scheduled, so no window lives on into
    // the next test.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    // Opens the window and looks it up again by ticker, because the open call's result is not used
    // here. A ticker that already has a window gets that same window back. The reference is good
    // until the window is closed and its deferred deletion has run.
    static CQuotesWindow& Window(const CTickerID& ticker, BDate date = BDate())
    {
        CQuotesWindow::OpenForTicker(ticker, date);
        CQuotesWindow* window = CQuotesWindow::FindForTicker(ticker);
        EXPECT_NE(nullptr, window);
        return *window;
    }
    // The list's edit field over the cell being edited; nullptr when none.
    static QLineEdit* EditField(CQuotesWindow& window)
    {
        // Hidden fields are passed over, so a field that has been closed but is still a child of
        // the list is not mistaken for the current one. Callers fetch the field again after every
        // move to another cell.
        for (QLineEdit* field : window.GetList().GetControlRef()->findChildren<QLineEdit*>())
            if (field->isVisible())
                return field;
        return nullptr;
    }
    static int16_t Width(CQuotesWindow& window)
    {
        // Measures the content region, so the title bar and frame that the desktop adds do not
        // count towards the expected widths.
        const Rect bounds = BWindow(window.GetWindowRef()).GetBounds(kWindowContentRgn);
        return int16_t(bounds.right - bounds.left);
    }
};

TEST_F(QuotesWindowTest, AnEmptyFileShowsNothingAndDisablesAuditAndAdjustment)
{
    MakeFile(Stock("ACME"), {});
    CQuotesWindow& window = Window(Stock("ACME"));
    EXPECT_EQ(0, window.GetList().GetItemCount());
    EXPECT_EQ("", window.GetStatusText().ToUTF8());
    // With no lines there is nothing to audit or adjust, yet the EdtQ command stays on because it
    // does not depend on the file having lines.
    EXPECT_FALSE(window.IsCommandEnabled(FourCharCode("AudQ")));
    EXPECT_FALSE(window.IsCommandEnabled(FourCharCode("SplQ")));
    EXPECT_TRUE(window.IsCommandEnabled(FourCharCode("EdtQ")));
    // The count has to hold before GetItem(1) may be read. Item 1 is the adjustment item, which an
    // index window lacks.
    ASSERT_EQ(3, window.GetToolbar().GetItemCount());
    EXPECT_FALSE(window.GetToolbar().GetItem(1).IsActive());
    const MenuModel menu = window.MakeContextualMenu();
    // The contextual menu has to agree with the commands: NewI works on an empty file, while cut
    // and SplQ have no line to work on.
    EXPECT_TRUE(menu.GetItem(menu.FindCommand(FourCharCode("NewI")))->enabled);
    EXPECT_FALSE(menu.GetItem(menu.FindCommand(FourCharCode("cut ")))->enabled);
    EXPECT_FALSE(menu.GetItem(menu.FindCommand(FourCharCode("SplQ")))->enabled);
}

TEST_F(QuotesWindowTest, AnIndexHasNoAdjustmentItemButMayStillAdjust)
{
    MakeFile(Ticker("$DJI", 3), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CQuotesWindow& window = Window(Ticker("$DJI", 3));
    // Two items instead of a stock's three: type 3 leaves the adjustment item out of the toolbar.
    // The command itself remains enabled, so the toolbar's contents must not be used to decide
    // whether a command is allowed.
    EXPECT_EQ(2, window.GetToolbar().GetItemCount());
    EXPECT_TRUE(window.IsCommandEnabled(FourCharCode("SplQ")));
    EXPECT_TRUE(window.GetToolbar().GetItem(0).IsActive());
}

TEST_F(QuotesWindowTest, EveryToolbarItemAndButtonShowsAPicture)
{
    // Held for the whole test, and checked before the images are loaded, so that a build without
    // icons fails here with a clear message and not at the first missing picture.
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    LoadToolbarImagesFromBundle();
    // Stock, mutual fund and futures files: each its own adjustment picture.
    std::vector<QImage> adjustments;
    // Type 3 is left out because an index shows two toolbar items and has no adjustment picture to
    // compare.
    for (const int16_t type : {int16_t(1), int16_t(2), int16_t(4)})
    {
        const CTickerID ticker = Ticker("ACME", type);
        MakeFile(ticker, {QuoteLine(0, 10)});
        CQuotesWindow& window = Window(ticker);
        ASSERT_EQ(3, window.GetToolbar().GetItemCount());
        for (int32_t i = 0; i < 3; ++i)
            ASSERT_NE(nullptr, window.GetToolbar().GetItem(i).GetIcon()) << type << " item " << i;
        // Icons are compared by their pixels, rendered at the same requested size. Comparing icon
        // objects would not show whether two types look alike.
        const QImage image = window.GetToolbar().GetItem(1).GetIcon()->pixmap(32, 32).toImage();
        for (const QImage& other : adjustments)
            EXPECT_NE(image, other) << type;
        adjustments.push_back(image);
        // The buttons draw their glyphs: plus and minus differ.
        std::vector<QImage> faces;
        for (const char* name : {"plusButton", "minusButton"})
        {
            QWidget* button = window.GetWindowRef()->findChild<QWidget*>(name);
            ASSERT_NE(nullptr, button) << name;
            faces.push_back(button->grab().toImage());
        }
        EXPECT_NE(faces[0], faces[1]);
        // Every pass uses the ticker ACME with another type. Closing here keeps one pass's window
        // from being around during the next.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

TEST_F(QuotesWindowTest, ThePlusAndMinusButtonsAddAndRemoveRows)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    CQuotesWindow& window = Window(Stock("ACME"));
    QWidget* plus = window.GetWindowRef()->findChild<QWidget*>("plusButton");
    QWidget* minus = window.GetWindowRef()->findChild<QWidget*>("minusButton");
    ASSERT_NE(nullptr, plus);
    ASSERT_NE(nullptr, minus);
    QTest::mouseClick(plus, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(2, window.GetList().GetItemCount());
    // Minus follows the selection: it is enabled after the added row, and the empty selection made
    // at the end of the test turns it off.
    ASSERT_TRUE(minus->isEnabled());
    // Remove asks first.
    QTest::mouseClick(minus, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(0, window.GetAlertSheetTag());
    window.AlertSheetOK();
    EXPECT_EQ(1, window.GetList().GetItemCount());
    window.SelectLines(BVector<CQuoteLineRec>(), false);
    EXPECT_FALSE(minus->isEnabled());
}

TEST_F(QuotesWindowTest, OpensAtTheLineOnOrBeforeADateAndCountsTheSelection)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(2, 11), QuoteLine(4, 12)});
    CQuotesWindow& window = Window(Stock("ACME"), BDate(Day(3)));
    // Day 3 has no line. The lines are at days 0, 2 and 4, so the nearest one not after the asked
    // date is day 2. The status shows the first and last dates of the file, 3/4/24 and 3/8/24, not
    // those of the selection.
    const BVector<CQuoteLineRec> selected = window.GetSelectedLines();
    ASSERT_EQ(1, selected.GetCount());
    EXPECT_EQ(Day(2), selected[0].date);
    EXPECT_EQ("3/4/24 - 3/8/24     3 records, 1 selected.", window.GetStatusText().ToUTF8());

    // Two edge cases at once. The lower-case ticker has to find the window already open, which the
    // count of one confirms. The date is 86400 seconds, one day, before the first line, so no line
    // is on or before it and the first line is selected instead.
    CQuotesWindow::OpenForTicker(Stock("acme"), BDate(Day(0) - 86400));
    EXPECT_EQ(Day(0), window.GetSelectedLines()[0].date);
    EXPECT_EQ(1u, BWindowController::GetWindowControllersOfKind(kQuotesWindowKind).size());

    HICommand audit;
    audit.commandID = FourCharCode("AudQ");
    window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), audit);
    // The audit window is found by its kind and not by ticker, so the ticker held by its auditor
    // is what proves that the command passed on the right file.
    auto* auditWindow = dynamic_cast<CQuoteFileAuditWindow*>(
        BWindowController::FindWindowControllerOfKind(kAuditWindowKind));
    ASSERT_NE(nullptr, auditWindow);
    EXPECT_TRUE(auditWindow->GetAuditor().ticker == Stock("ACME"));
}

TEST_F(QuotesWindowTest, TheColumnSetFixesTheWidth)
{
    // The bit sets are nested: 30 has four bits set, 62 five and 126 six. Each added bit makes the
    // window wider, from 453 to 562 to 643. Changing a column's width means changing these numbers
    // too.
    const std::pair<int16_t, int16_t> cases[] = {{30, 453}, {62, 562}, {126, 643}};
    for (const auto& [bits, width] : cases)
    {
        const CTickerID ticker = Stock(("C" + std::to_string(bits)).c_str());
        // The file is created directly, since its spec has to carry a column set of its own.
        // Wait() lets the writer finish before the window opens and reads that spec.
        CQFileRec spec;
        spec.ticker = ticker;
        spec.SetColumnBits(bits);
        CQuotesDBProcessor::CreateQuoteFile(spec, mQueue);
        Wait();
        CQuotesWindow& window = Window(ticker);
        EXPECT_EQ(bits, window.GetShownColumnBits());
        EXPECT_EQ(width, Width(window)) << bits;
        // Equal horizontal limits are what make the width fixed; the height stays free, as the
        // resize further down shows.
        Point minimum, maximum;
        window.GetSizeLimits(minimum, maximum);
        EXPECT_EQ(width, minimum.h);
        EXPECT_EQ(width, maximum.h);
        // Every column shows whole inside the window: nothing is left to scroll to
        // sideways, and the list ends at the window's edge.
        auto* list = qobject_cast<QTreeView*>(window.GetList().GetControlRef());
        ASSERT_NE(list, nullptr);
        QWidget* form = window.GetWindowRef();
        // Header, viewport and scroll bar sizes are settled by layout, so the form has to be shown
        // and its events handled before they are measured.
        form->show();
        QCoreApplication::processEvents();
        EXPECT_LE(list->header()->length(), list->viewport()->width()) << bits;
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << bits;
        EXPECT_EQ(list->geometry().right(), form->width() - 1) << bits;
        // A taller window gives the list the room; the status line stays at the bottom.
        QWidget* status = form->findChild<QWidget*>("status");
        ASSERT_NE(status, nullptr);
        // Both values are taken before the resize. The list has to absorb all 100 added units, and
        // the status line has to keep its distance from the bottom edge.
        const int listHeight = list->height();
        const int fromBottom = form->height() - status->y();
        Rect bounds = BWindow(form).GetBounds(kWindowContentRgn);
        bounds.bottom = int16_t(bounds.bottom + 100);
        BWindow(form).SetBounds(bounds, kWindowContentRgn, false);
        // On a desktop the window manager grants the new size a moment later.
        static_cast<void>(QTest::qWaitFor([&] { return list->height() != listHeight; }));
        EXPECT_EQ(list->height(), listHeight + 100) << bits;
        EXPECT_EQ(form->height() - status->y(), fromBottom) << bits;
        SaveWidgetPicture(window.GetWindowRef(),
                          Environment().ArtefactFile("quote-editor-columns-" + std::to_string(bits) + ".png"));
    }
}

TEST_F(QuotesWindowTest, FollowsATickerChangeAndClosesOnADelete)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    CQuotesWindow& window = Window(Stock("ACME"));
    CQFileRec oldSpec = QFileReadHandle(Stock("ACME"))->spec;
    CQFileRec newSpec = oldSpec;
    newSpec.ticker = Stock("ACMF");
    CQuotesDBProcessor::ChangeQuoteFile(oldSpec, newSpec, mQueue);
    Wait();
    // The writer being done is not enough: the window hears of the change through the loop, so the
    // loop's clock is moved on before the window is checked. The same pair of steps follows the
    // delete below.
    mLoop.Advance(0.15);
    // Comparing addresses shows that the open window was carried over to the new ticker and not
    // replaced by another one.
    EXPECT_EQ(&window, CQuotesWindow::FindForTicker(Stock("ACMF")));
    EXPECT_EQ("ACMF", BWindow(window.GetWindowRef()).GetTitle().ToUTF8());

    CQuotesDBProcessor::DeleteQuoteFile(Stock("ACMF"), mQueue);
    Wait();
    mLoop.Advance(0.15);
    FlushDeferredDeletes();
    EXPECT_EQ(nullptr, CQuotesWindow::FindForTicker(Stock("ACMF")));
}

TEST_F(QuotesWindowTest, ActionsRunThroughTheWindowAndUndo)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CQuotesWindow& window = Window(Stock("ACME"));
    window.AddQuoteAction(new CAddNewQuotesRowAction(&window));
    EXPECT_EQ(3, window.GetList().GetItemCount());
    ASSERT_TRUE(window.GetList().IsEditing());
    // The Date cell takes date characters only, ten at most.
    QLineEdit* field = EditField(window);
    ASSERT_NE(nullptr, field);
    field->clear();
    // Worked through: without the letters the keys give 3/5/2024/99, which is eleven characters,
    // so the last 9 is refused. The field filters characters and length, not meaning, which is why
    // a text that is no date can stand in it.
    QTest::keyClicks(field, "ab3/x5/2024/99");
    EXPECT_EQ("3/5/2024/9", field->text().toStdString());
    window.EndCellEditing(true);
    // Undo has to take back the added row in the list and in the file alike, so both are counted.
    window.Undo(true);
    EXPECT_EQ(2, window.GetList().GetItemCount());
    EXPECT_EQ(2, FileLines(Stock("ACME")).GetCount());
}

TEST_F(QuotesWindowTest, TheEditFieldStartsLeftOfADateCellAndCommitsWhatIsTyped)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CQuotesWindow& window = Window(Stock("ACME"));
    window.GetWindowRef()->show();
    auto* view = dynamic_cast<BrowserView*>(window.GetList().GetControlRef());
    ASSERT_NE(nullptr, view);
    // Gives the left edge of a cell in row 2 from its property, looking the column index up in the
    // model so that the test does not depend on column positions.
    const auto cellLeft = [&](DataBrowserPropertyID column) {
        return view->CellRect(2, view->Model().ColumnOf(column)).left();
    };

    window.GetList().SetEditItem(2, kQuotesDateColumn);
    QLineEdit* field = EditField(window);
    ASSERT_NE(nullptr, field);
    // The date field starts 6 units left of its cell, while a value field, checked next, starts
    // exactly at the cell's edge.
    EXPECT_EQ(cellLeft(kQuotesDateColumn) - 6, field->geometry().left());
    window.EndCellEditing(true);

    window.GetList().SetEditItem(2, kQuotesValueColumns[3]);
    field = EditField(window);
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(cellLeft(kQuotesValueColumns[3]), field->geometry().left());
    field->setText("12.5");
    QTest::keyClick(field, Qt::Key_Return);
    FlushDeferredDeletes();
    EXPECT_FALSE(window.GetList().IsEditing());
    EXPECT_TRUE(FileLines(Stock("ACME"))[1].close == 12.5);

    // A date that does not parse beeps and opens the field again.
    window.GetList().SetEditItem(2, kQuotesDateColumn);
    // Text that is no date beeps; a real date past the last one kept raises an alert instead, as a
    // later test shows. In both cases the field is left open, so it must be ended by hand
    // afterwards.
    EditField(window)->setText("99/99");
    QTest::keyClick(EditField(window), Qt::Key_Return);
    EXPECT_EQ(1, mAlerts.GetBeepCount());
    EXPECT_TRUE(window.GetList().IsEditing());
    window.EndCellEditing(true);
    EXPECT_EQ(2, FileLines(Stock("ACME")).GetCount());
}

TEST_F(QuotesWindowTest, WhatIsTypedIntoACellReplacesItsText)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    CQuotesWindow& window = Window(Stock("ACME"));
    window.GetWindowRef()->show();
    auto* view = dynamic_cast<BrowserView*>(window.GetList().GetControlRef());
    ASSERT_NE(nullptr, view);

    // A double-clicked cell: the typed value replaces the close, never joins it.
    Rect close{};
    // Index 3 of the value columns is the close; open, high and low come before it. The bounds are
    // used as coordinates of the view, whereas the click goes to the viewport inside it, hence the
    // mapFrom below.
    window.GetList().GetItemPartBounds(1, kQuotesValueColumns[3], close);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->viewport()->mapFrom(view, QPoint((close.left + close.right) / 2,
                                                              (close.top + close.bottom) / 2)));
    QLineEdit* field = EditField(window);
    ASSERT_NE(nullptr, field);
    QTest::keyClicks(field, "558");
    QTest::keyClick(field, Qt::Key_Return);
    FlushDeferredDeletes();
    ASSERT_EQ(1, FileLines(Stock("ACME")).GetCount());
    EXPECT_DOUBLE_EQ(FileLines(Stock("ACME"))[0].close.GetDouble(), 558);

    // A cell reached by Tab from the one typed into: its old text goes too.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->viewport()->mapFrom(view, QPoint((close.left + close.right) / 2,
                                                              (close.top + close.bottom) / 2)));
    field = EditField(window);
    ASSERT_NE(nullptr, field);
    // Shift+Tab moves back one cell, from close to low. All of the new cell's text has to be
    // selected on arrival, since that is what makes the first typed key replace it and not add to
    // it.
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    FlushDeferredDeletes();
    field = EditField(window);
    ASSERT_NE(nullptr, field);
    EXPECT_FALSE(field->text().isEmpty());
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::keyClicks(field, "5");
    QTest::keyClick(field, Qt::Key_Return);
    FlushDeferredDeletes();
    EXPECT_DOUBLE_EQ(FileLines(Stock("ACME"))[0].low.GetDouble(), 5);

    // A new line typed cell by cell with Tab keeps exactly the typed prices.
    QTest::mouseClick(window.GetWindowRef()->findChild<QWidget*>("plusButton"), Qt::LeftButton, {}, QPoint(5, 5));
    // The new row opens with its date being edited, so Tab is pressed before each value: the first
    // one lands in open, the next in high, low and close. The prices are all different, so a value
    // stored in the wrong column is noticed.
    for (const char* value : {"556.5", "560", "550", "558"})
    {
        field = EditField(window);
        ASSERT_NE(nullptr, field) << value;
        QTest::keyClick(field, Qt::Key_Tab);
        FlushDeferredDeletes();
        field = EditField(window);
        ASSERT_NE(nullptr, field) << value;
        QTest::keyClicks(field, value);
    }
    // The last value has no Tab after it, so Return is what commits the close.
    QTest::keyClick(EditField(window), Qt::Key_Return);
    FlushDeferredDeletes();
    const CQuoteLineVector lines = FileLines(Stock("ACME"));
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_DOUBLE_EQ(lines[1].open.GetDouble(), 556.5);
    EXPECT_DOUBLE_EQ(lines[1].high.GetDouble(), 560);
    EXPECT_DOUBLE_EQ(lines[1].low.GetDouble(), 550);
    EXPECT_DOUBLE_EQ(lines[1].close.GetDouble(), 558);
    SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("quote-editor-typed-line.png"));
}

TEST_F(QuotesWindowTest, AColumnSetChangeOfTheTypeRefitsFilesOnTheTypeDefault)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    // This file has a column set of its own and serves as the control: a change of the type's
    // default must leave it alone.
    CQFileRec own;
    own.ticker = Stock("OWN");
    own.SetColumnBits(vexil::kQuoteColumnsOHLCVI);
    CQuotesDBProcessor::CreateQuoteFile(own, mQueue);
    Wait();
    CQuotesWindow& window = Window(Stock("ACME"));
    CQuotesWindow& fixed = Window(Stock("OWN"));
    const int16_t before = window.GetShownColumnBits();
    // The new default alone does not touch the open window; it refits when the changed message is
    // sent.
    SetSecTypeColumnBits(1, vexil::kQuoteColumnsOHLC);
    std::vector<int> widths;
    RecordingFilter filter([&](QEvent* event) {
        if (event->type() == QEvent::Resize)
            widths.push_back(static_cast<QResizeEvent*>(event)->size().width());
    });
    // The filter is on for just the first message, so the recorded widths belong to the narrowing.
    // It comes off right after the send, which means the steps in between have to happen inside
    // SendMessage.
    window.GetWindowRef()->installEventFilter(&filter);
    CColBitsDisplayRec::Get().SendMessage(CColBitsDisplayRec::kChangedMessage, 0, nullptr);
    window.GetWindowRef()->removeEventFilter(&filter);
    EXPECT_EQ(vexil::kQuoteColumnsOHLC, window.GetShownColumnBits());
    EXPECT_EQ(453, Width(window));
    // The window narrows through widths in between.
    EXPECT_GE(std::count_if(widths.begin(), widths.end(), [](int w) { return w > 453 && w < 643; }), 2) << widths.size();
    EXPECT_EQ(5, window.GetList().GetColumnCount());
    EXPECT_EQ(vexil::kQuoteColumnsOHLCVI, fixed.GetShownColumnBits());
    // Restores the type's setting and sends the message again, which checks the way back as well.
    // Seven columns are expected if the old set was OHLCVI and otherwise six, the date column
    // included.
    SetSecTypeColumnBits(1, before);
    CColBitsDisplayRec::Get().SendMessage(CColBitsDisplayRec::kChangedMessage, 0, nullptr);
    EXPECT_EQ(before, window.GetShownColumnBits());
    EXPECT_EQ(before == vexil::kQuoteColumnsOHLCVI ? 7 : 6, window.GetList().GetColumnCount());
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST_F(QuotesWindowTest, ADateCellAsksBeforeReplacingAndRefusesNonsense)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CQuotesWindow& window = Window(Stock("ACME"));
    // CommitCell is called without a field being open, yet a refused text has to leave one open
    // for another try. Rows are counted from 1.
    window.CommitCell(1, kQuotesDateColumn, BCFString("not a date"));
    EXPECT_EQ(1, mAlerts.GetBeepCount());
    EXPECT_TRUE(window.GetList().IsEditing());
    window.EndCellEditing(true);
    EXPECT_EQ(2, FileLines(Stock("ACME")).GetCount());

    // Row 1 is given the date row 2 already has. After OK a single line is left, with row 1's
    // close of 10 and not row 2's 11. Undo has to bring back both lines, so the replaced one must
    // be kept somewhere until then.
    window.CommitCell(1, kQuotesDateColumn, BDate(Day(1)).Format());
    EXPECT_EQ(kReplaceRowAlert, window.GetAlertSheetTag());
    window.AlertSheetOK();
    CQuoteLineVector lines = FileLines(Stock("ACME"));
    ASSERT_EQ(1, lines.GetCount());
    EXPECT_TRUE(lines[0].close == 10.0);
    window.Undo(true);
    lines = FileLines(Stock("ACME"));
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_TRUE(lines[1].close == 11.0);

    window.CommitCell(2, kQuotesValueColumns[3], BCFString("12.5"));
    EXPECT_TRUE(FileLines(Stock("ACME"))[1].close == 12.5);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// A quote line's date typed past the last date the program keeps: the date alert, the
// field open again, the file unchanged; the last date itself is taken.
TEST_F(QuotesWindowTest, ADateCellRefusesADatePastTheLastKept)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CQuotesWindow& window = Window(Stock("ACME"));
    window.GetWindowRef()->show();
    const uint32_t second = FileLines(Stock("ACME"))[1].date;
    // The order matters: the accepted date comes last because it changes the line, and the refused
    // rows are compared with the date read before the loop. In 12/31/39 the two-digit year is read
    // as 2039.
    const struct
    {
        const char* typed;
        bool refused;
    } rows[] = {{"6/15/2050", true}, {"1/1/2100", true}, {"12/31/39", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Alerts add up over the passes, so each pass counts from its own starting number.
        const size_t before = mAlerts.GetAlerts().size();
        window.GetList().SetEditItem(2, kQuotesDateColumn);
        QLineEdit* field = EditField(window);
        ASSERT_NE(nullptr, field);
        // SetEditItem is not relied on to select the text; selecting it here makes the typed date
        // replace the old one.
        field->selectAll();
        QTest::keyClicks(field, row.typed);
        QTest::keyClick(field, Qt::Key_Return);
        FlushDeferredDeletes();
        ASSERT_EQ(mAlerts.GetAlerts().size(), before + (row.refused ? 1 : 0));
        EXPECT_EQ(window.GetList().IsEditing(), row.refused);
        if (window.GetList().IsEditing())
            window.EndCellEditing(true);
        ASSERT_EQ(2, FileLines(Stock("ACME")).GetCount());
        EXPECT_EQ(FileLines(Stock("ACME"))[1].date, row.refused ? second : vexil::kLastTypableDate.GetSeconds());
    }
    // These dates can be read but lie out of range, so they give an alert and no beep.
    EXPECT_EQ(0, mAlerts.GetBeepCount());
}

} // namespace
} // namespace vexil::test
