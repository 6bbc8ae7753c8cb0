/*
 * Exercises the two editor windows from end to end: file naming, deletion, renaming, drops, cell
 * editing, the splitter, stored selections and refused input. A typical test puts records into the
 * holiday or mapping database, opens the window, selects a file and acts through commands, mouse
 * and keys. It then checks the database as well as the lists, since an edit counts once it is
 * stored. Deferred deletes are flushed after many of the key and click steps, because editors and
 * views may be destroyed later than the event that closes them. Tests that swap the alert seam or
 * change date preferences put them back at the end.
 */
#include "tests/quotes/ui/EditorWindowFixture.h"

#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BAutoLayout.h"
#include "ui/BrowserEditCommands.h"
#include "ui/BrowserView.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "tests/ui/OneLineFieldRules.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

TEST_F(EditorWindowTest, BothWindowsNumberNewFilesAndHoldBroadcastsWhileEditing)
{
    auto check = [](auto& window) {
        // A new file opens with its name being edited, so the edit is ended before the next
        // command. The second file finds "Untitled" taken and becomes "Untitled 1".
        Command(window, FourCharCode("NewF"));
        window.EndEditing(false);
        Command(window, FourCharCode("NewF"));
        window.EndEditing(false);
        EXPECT_EQ(Files(window), (std::vector<std::string>{"Untitled", "Untitled 1"}));

        // A change that arrives while a name is typed waits for the edit to stop.
        window.StartEditingFile("Untitled");
        ASSERT_TRUE(window.GetFileList().IsEditing());
        EXPECT_EQ(window.GetCurrentIndex(), 2);   // the typing marker stands on the stack
        using Kind = typename std::remove_reference_t<decltype(window)>::KindType;
        typename Kind::File extra;
        extra.name = BCFString("Zed");
        Kind::AddFile(extra, false, nullptr, nullptr);
        EXPECT_TRUE(window.IsRefreshPending());
        // The database already holds three files, but the list must go on showing two while the
        // name is open; a rebuild now would pull the row away from under the editor.
        EXPECT_EQ(Files(window).size(), 2u);
        // Undo while typing abandons the edit; the held rebuild follows.
        window.Undo(false);
        EXPECT_FALSE(window.GetFileList().IsEditing());
        EXPECT_FALSE(window.IsRefreshPending());
        EXPECT_EQ(Files(window), (std::vector<std::string>{"Untitled", "Untitled 1", "Zed"}));
    };
    check(*CHolidaysWindow::ShowHolidaysWindow());
    check(*CMappingsWindow::ShowMappingsWindow());
}

TEST_F(EditorWindowTest, DeleteAsksFirstAndOkRemovesUndoably)
{
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Command(window, FourCharCode("NewF"));
    window.EndEditing(false);
    Select(window, {"Untitled"});
    // The clear command acts on the list that has the focus, so the file list is focused
    // explicitly to get the question about files.
    window.FocusFileList();
    Command(window, FourCharCode("clea"));
    EXPECT_EQ(window.GetAlertSheetTag(), kDeleteFilesSheet);
    // Asking must not remove anything yet; the file disappears when the sheet is answered with OK.
    EXPECT_EQ(Files(window).size(), 1u);
    window.AlertSheetOK();
    EXPECT_TRUE(Files(window).empty());
    window.Undo(false);
    EXPECT_EQ(Files(window), (std::vector<std::string>{"Untitled"}));
}

TEST_F(EditorWindowTest, RenameQuestionCancelEditsTheNameAgainAndOkReplaces)
{
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    for (const char* name : {"Alpha", "Beta"})
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut(name), {}}, false, nullptr, nullptr);
    // The action is created with new and handed to the window; the test keeps no pointer and never
    // deletes it. "Alpha" exists already, so the rename stops at a question.
    window.AddAction(new CRenameHolidayFileAction(&window, "Beta", "Alpha", false), false, false);
    EXPECT_EQ(window.GetAlertSheetTag(), kHolidayFileExists);
    window.AlertSheetCancel();
    EXPECT_TRUE(window.GetFileList().IsEditing());
    // Passing true discards the name edit that Cancel reopened, so the second attempt starts with
    // both files unchanged and no editor open.
    window.EndEditing(true);

    window.AddAction(new CRenameHolidayFileAction(&window, "Beta", "Alpha", false), false, false);
    window.AlertSheetOK();
    EXPECT_EQ(Files(window), (std::vector<std::string>{"Alpha"}));
    // The replaced file must come back along with the old name: one undo restores both "Alpha" and
    // "Beta".
    window.Undo(false);
    EXPECT_EQ(Files(window), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(EditorWindowTest, HolidayDropsOfTextAndOfADate)
{
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Select(window, {"NYSE"});
    window.RebuildItemList();

    QMimeData text;
    // Rows are separated by carriage returns and a row's date and name by a tab, so this text
    // describes three holidays.
    text.setText("7/4/2008\tFourth\r1/1/2009\tNew Year\r5/25/2009\tMemorial");
    // Opening the window and selecting a file may rebuild the lists too, so the counts are taken
    // here and just the difference is judged.
    const int32_t rebuilds = window.GetRebuildCount();
    const int32_t itemRebuilds = window.GetItemRebuildCount();
    EXPECT_EQ(window.DoDragReceive(&text, 1), 0);
    // Announced holiday by holiday, shown once.
    EXPECT_EQ(window.GetRebuildCount() - rebuilds, 1);
    EXPECT_EQ(window.GetItemRebuildCount() - itemRebuilds, 1);
    EXPECT_EQ(window.GetItems().GetItemCount(), 3);
    // One undo takes back all three dropped holidays. The later count of two, one from the second
    // text drop and one from the date drop, would not come out if any had stayed.
    window.Undo(false);
    text.setText("7/4/2008\tFourth");
    EXPECT_EQ(window.DoDragReceive(&text, 1), 0);
    BDate christmas;
    christmas.SetDate(2008, 12, 25);
    const uint32_t s = christmas.GetSeconds();
    QMimeData date;
    // The date is sent as four bytes, highest first, built with shifts so that the machine's byte
    // order plays no part: 0x01020304 would become 01 02 03 04.
    const char bytes[4] = {char(s >> 24), char(s >> 16), char(s >> 8), char(s)};
    // This drag offers a date without text, so there is no name to take and the new holiday is
    // expected as "Untitled".
    date.setData("application/x-vexil-BDat", QByteArray(bytes, 4));
    EXPECT_EQ(window.DoDragReceive(&date, 1), 0);
    const BVector<CHoliday> holidays = HolidayEditorKind::GetItemsOf("NYSE");
    ASSERT_EQ(holidays.GetCount(), 2);
    EXPECT_EQ(holidays[0].name.ToUTF8(), "Fourth");
    EXPECT_EQ(holidays[1].date, christmas);
    EXPECT_EQ(holidays[1].name.ToUTF8(), "Untitled");
    EXPECT_EQ(window.GetUndoMenuText().ToUTF8(), "Undo Drag");

    // With two files selected there is no file to drop into.
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("LSE"), {}}, false, nullptr, nullptr);
    Select(window, {"NYSE", "LSE"});
    EXPECT_EQ(window.DoDragReceive(&text, 1), -1857);
}

TEST_F(EditorWindowTest, ABroadcastKeepsTheShownFilesSelectionAndScrollPosition)
{
    CHolidaysDBRec file;
    file.name = BCFString("NYSE");
    BDate day;
    day.SetDate(2000, 1, 3);
    // Adds 100 days in a row, from 3 January to 11 April 2000, enough rows for the list to scroll.
    // Row 50 is 22 February.
    for (int i = 0; i < 100; ++i, day.Add(int32_t(BDate::kSecondsPerDay)))
        file.holidays.Insert(CHoliday(day, "Day"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Select(window, {"NYSE"});
    TBrowser<CHoliday>& list = window.GetItems();
    list.SelectItem(list.GetItemID(50), false);
    list.SetScrollPosition(400, 0);
    // The position is read back rather than assumed to be 400, since the list may limit it. It
    // must not be zero, or a list that jumped to the top would pass unnoticed.
    const uint32_t top = list.GetScrollTop();
    ASSERT_GT(top, 0u);

    // This date is earlier than all the others, so in date order it goes on top and the selected
    // row moves from 50 to 51. A selection kept by row number would end on the former row 49,
    // which the date check below would catch.
    day.SetDate(1999, 12, 31);
    HolidayEditorKind::AddItem("NYSE", CHoliday(day, "Eve"), false, nullptr, nullptr);
    EXPECT_EQ(list.GetItemCount(), 101);
    EXPECT_EQ(list.GetScrollTop(), top);
    ASSERT_EQ(window.GetSelectedItems().GetCount(), 1);
    EXPECT_EQ(window.GetSelectedItems()[0].date, file.holidays[50].date);
}

TEST_F(EditorWindowTest, TheNewButtonsAddAMappingFileThenAMapping)
{
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    QWidget* form = window.GetWindowRef();
    ASSERT_TRUE(ClickCommandSender(form, FourCharCode("NewF")));
    FlushDeferredDeletes();
    ASSERT_EQ(window.GetFileList().GetItemCount(), 1);
    // A new mapping needs exactly one selected file to go into, so the file just made is selected
    // before the second button is clicked.
    window.GetFileList().SelectItem(window.GetFileList().GetItemID(0), false);
    ASSERT_TRUE(ClickCommandSender(form, FourCharCode("NewM")));
    FlushDeferredDeletes();
    EXPECT_EQ(window.GetItems().GetItemCount(), 1);
    SaveWidgetPicture(form, Environment().ArtefactFile("mappings-window.png"));
}

// A mapping set named with blanks only would list as no name: refused as an empty
// name is, the set keeps its name.
TEST_F(EditorWindowTest, AMappingSetNamedWithBlanksOnlyKeepsItsName)
{
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    QWidget* form = window.GetWindowRef();
    ASSERT_TRUE(ClickCommandSender(form, FourCharCode("NewF")));
    FlushDeferredDeletes();
    ASSERT_TRUE(window.GetFileList().IsEditing());
    QLineEdit* field = GetEditLine(window.GetFileList());
    ASSERT_NE(field, nullptr);
    // The whole name is selected so that the blanks replace it; typed beside the old text they
    // would not make a blank name.
    field->selectAll();
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    FlushDeferredDeletes();
    EXPECT_EQ(Files(window), (std::vector<std::string>{"Untitled"}));
    // Closes whatever edit the refused name may have left open before the fixture takes the window
    // down.
    window.EndEditing(false);
}

TEST_F(EditorWindowTest, MappingTypePopUpActsOnlyOnASingleSelectedRow)
{
    CTickerMappingDBRec file;
    file.name = BCFString("M");
    file.mappings.Insert(CTickerMappingRec("A", "A", int16_t(1)));
    file.mappings.Insert(CTickerMappingRec("B", "B", int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(file, false, nullptr, nullptr);
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    Select(window, {"M"});
    window.RebuildItemList();
    TBrowser<CTickerMappingRec>& list = window.GetItems();
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SelectAll(false);
    // With both rows selected the choice is refused, even for a row that is part of the selection.
    // The same call succeeds once that row is selected alone.
    EXPECT_FALSE(window.ChooseType(list.GetItemID(0), 3));
    list.SelectItem(list.GetItemID(0), false);
    EXPECT_TRUE(window.ChooseType(list.GetItemID(0), 3));
    // The row was stored with type 1, which the text form shows as S in the other tests; type 3
    // shows as I.
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "A\tA\tI");
}

TEST_F(EditorWindowTest, MappingEditsUpperCaseAndAnEmptiedSymbolKeepsTheMapping)
{
    CTickerMappingDBRec file;
    file.name = BCFString("M");
    file.mappings.Insert(CTickerMappingRec("A", "A", int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(file, false, nullptr, nullptr);
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    Select(window, {"M"});
    window.RebuildItemList();
    // Typed into the list's own field over the cell and accepted with Return.
    auto commit = [&](DataBrowserPropertyID column, const char* text) {
        TBrowser<CTickerMappingRec>& list = window.GetItems();
        // The record is fetched anew for every edit, because the previous commit may have changed
        // the symbol by which the row is found.
        list.FindAndStartEdit(*list.GetRecord(list.GetItemID(0)), column);
        ASSERT_TRUE(list.HasEditField());
        list.SetEditText(BCFString(text));
        // True means accept here, whereas true passed to the window's EndEditing discards the
        // text. Mixing the two up would turn these commits into cancels.
        list.EndEditField(true);
        EXPECT_FALSE(list.IsEditing());
    };
    commit(kFileDBColumnA, "abc");
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "ABC\tA\tS");
    commit(kFileDBColumnB, "ibm");
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "ABC\tIBM\tS");
    // An empty symbol is not taken as a wish to delete: the mapping stays with its former symbol
    // and ticker.
    commit(kFileDBColumnA, "");
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "ABC\tIBM\tS");
    commit(kFileDBColumnA, "ABCDEFGHIJKLMNOPQR");   // 18 characters: no symbol, refused
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M").GetCount(), 1);
}

// Double-clicks the cell of list's first row in column, as a user opens its editor.
QLineEdit* DoubleClickFirstRowCell(BBrowser& list, DataBrowserPropertyID column)
{
    auto* view = dynamic_cast<BrowserView*>(list.GetControlRef());
    Rect cell{};
    if (view == nullptr || list.GetItemPartBounds(list.GetItemID(0), column, cell) != 0)
        return nullptr;
    // As a mouse gives it, on the active window: the first click, then the second that
    // makes it a double-click.
    view->window()->activateWindow();
    // The editor needs the keyboard focus, which a window has only while active; without the wait
    // the keys typed later could go nowhere.
    if (!QTest::qWaitForWindowActive(view->window()))
        return nullptr;
    // The cell's bounds are relative to the view, but the clicks are sent to its viewport, so the
    // centre is converted. A cell from 10 to 110 is clicked at 60 before that conversion.
    const QPoint at = view->viewport()->mapFrom(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    return GetEditLine(list);
}

// However a cell's editor opens (double-click, Tab, Shift+Tab), its whole text is
// selected: what the user types replaces the old text, never joins it.
TEST_F(EditorWindowTest, ACellReachedByTabTakesOnlyWhatIsTyped)
{
    BDate fourth;
    fourth.SetDate(2008, 7, 4);
    CHolidaysDBRec holidays;
    holidays.name = BCFString("NYSE");
    holidays.holidays.Insert(CHoliday(fourth, "Untitled"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(holidays, false, nullptr, nullptr);
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("M");
    mappings.mappings.Insert(CTickerMappingRec("ABC", "XYZ", int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);

    // Typed into the first cell, then Tab (or Shift+Tab) and typed again, then Return.
    const auto walk = [](BBrowser& list, DataBrowserPropertyID first, const char* typedFirst, bool backwards,
                         const char* typedNext) {
        QLineEdit* field = DoubleClickFirstRowCell(list, first);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(list.GetEditingColumn(), first);
        // Selected text equal to the full text means the next key replaces everything.
        EXPECT_EQ(field->selectedText(), field->text());
        QTest::keyClicks(field, typedFirst);
        // Shift+Tab reaches a Qt widget as the separate key Backtab with the Shift modifier, not
        // as Tab.
        QTest::keyClick(field, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        FlushDeferredDeletes();
        // Moving on opens an editor for the next cell, and the previous field may be deleted by
        // the flush, so the pointer is fetched again.
        field = GetEditLine(list);
        ASSERT_NE(field, nullptr);
        // An empty field would make the selection check below true without proving anything.
        EXPECT_FALSE(field->text().isEmpty());
        EXPECT_EQ(field->selectedText(), field->text());
        QTest::keyClicks(field, typedNext);
        QTest::keyClick(field, Qt::Key_Return);
        FlushDeferredDeletes();
        EXPECT_FALSE(list.IsEditing());
    };

    CHolidaysWindow& holidayWindow = *CHolidaysWindow::ShowHolidaysWindow();
    holidayWindow.GetWindowRef()->show();
    Select(holidayWindow, {"NYSE"});
    holidayWindow.RebuildItemList();
    // The date is typed unchanged to reach the name cell by Tab. Were its old text not replaced,
    // the name would come out as "UntitledWalk Day One".
    walk(holidayWindow.GetItems(), kFileDBColumnA, "7/4/2008", false, "Walk Day One");
    ASSERT_EQ(HolidayEditorKind::GetItemsOf("NYSE").GetCount(), 1);
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].name.ToUTF8(), "Walk Day One");
    // Goes the other way, from the name back to the date, and changes both. The count of one shows
    // that the new date moved the holiday instead of adding a second.
    walk(holidayWindow.GetItems(), kFileDBColumnB, "Walk Day Two", true, "7/6/2008");
    BDate sixth;
    sixth.SetDate(2008, 7, 6);
    ASSERT_EQ(HolidayEditorKind::GetItemsOf("NYSE").GetCount(), 1);
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].date, sixth);
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].name.ToUTF8(), "Walk Day Two");

    CMappingsWindow& mappingWindow = *CMappingsWindow::ShowMappingsWindow();
    mappingWindow.GetWindowRef()->show();
    Select(mappingWindow, {"M"});
    mappingWindow.RebuildItemList();
    walk(mappingWindow.GetItems(), kFileDBColumnA, "ABC", false, "IBM");
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "ABC\tIBM\tS");
    walk(mappingWindow.GetItems(), kFileDBColumnB, "MSFT", true, "DEF");
    EXPECT_EQ(MappingEditorKind::GetItemsOf("M")[0].GetText().ToUTF8(), "DEF\tMSFT\tS");
}

// The mappings' cell editor stays within its cell: the Ticker cell beside the
// Symbol being edited shows whole.
TEST_F(EditorWindowTest, TheMappingCellEditorStaysWithinItsCell)
{
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("M");
    mappings.mappings.Insert(CTickerMappingRec("ABC", "XYZ", int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    window.GetWindowRef()->show();
    Select(window, {"M"});
    window.RebuildItemList();
    TBrowser<CTickerMappingRec>& list = window.GetItems();
    for (const DataBrowserPropertyID column : {kFileDBColumnA, kFileDBColumnB}) {
        QLineEdit* field = DoubleClickFirstRowCell(list, column);
        ASSERT_NE(field, nullptr);
        Rect cell{};
        ASSERT_EQ(list.GetItemPartBounds(list.GetItemID(0), column, cell), 0);
        // The field's parent need not be the list control, so its corner is mapped into the list's
        // coordinates, the ones the cell bounds use.
        const QRect inList(field->mapTo(list.GetControlRef(), QPoint(0, 0)), field->size());
        EXPECT_GE(inList.left(), cell.left);
        // QRect::right() is the last pixel inside, while the cell's right edge lies one past it. A
        // cell from 0 to 100 thus allows a field of 100 pixels starting at 0, whose right() is 99.
        EXPECT_LE(inList.right(), cell.right - 1);
        EXPECT_GT(inList.top(), cell.top);
        EXPECT_LT(inList.bottom(), cell.bottom);
        if (column == kFileDBColumnA)
            SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("mappings-symbol-editing.png"));
        // Escape abandons the edit, so the next column is opened with the mapping unchanged.
        QTest::keyClick(field, Qt::Key_Escape);
        FlushDeferredDeletes();
    }
}

TEST_F(EditorWindowTest, HolidaySplitterLimitsAndMinimumWidth)
{
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    const SplitterLimits& limits = window.GetSplitter().GetLimits();
    EXPECT_EQ(limits.minimum, 173);
    EXPECT_EQ(limits.maximum, 999);
    EXPECT_EQ(limits.farMargin, 290);
    const int32_t x = int32_t(window.GetSplitter().GetFrame().origin.x);
    // The minimum width is the splitter's position plus the far margin: with the splitter at 173
    // it is 173 + 290 = 463, and after the move by 20 below it is 483.
    EXPECT_EQ(window.GetMinimumSize().h, x + 290);
    // It lives in the view 11900; over it the cursor is the resize cursor.
    QWidget* splitter = window.GetSplitter().GetView();
    EXPECT_EQ(GetControlId(splitter->parentWidget()), kHolidaysSplitterParent);
    const QPoint centre = splitter->mapTo(window.GetWindowRef(), splitter->rect().center());
    // Point takes the vertical coordinate first, so y is passed before x. The position 5, 5 tried
    // afterwards lies off the splitter and must leave the cursor to others.
    EXPECT_TRUE(window.AdjustCursor(Point{int16_t(centre.y()), int16_t(centre.x())}, 0, nullptr, 0));
    EXPECT_EQ(window.GetWindowRef()->cursor().shape(), Qt::SplitHCursor);
    EXPECT_FALSE(window.AdjustCursor(Point{5, 5}, 0, nullptr, 0));
    // Both measures are taken before the move. The file list must then grow by the distance and
    // the item list must shift by it.
    const int filesWidth = window.GetFileList().GetControlRef()->width();
    const int itemsLeft = window.GetItems().GetControlRef()->x();
    window.GetSplitter().MoveByH(20);
    window.MoveSplitter(20);
    EXPECT_EQ(window.GetMinimumSize().h, x + 20 + 290);
    EXPECT_EQ(window.GetFileList().GetControlRef()->width(), filesWidth + 20);
    EXPECT_EQ(window.GetItems().GetControlRef()->x(), itemsLeft + 20);
}

TEST_F(EditorWindowTest, StoredHolidaySelectionSurvivesADatePreferenceChange)
{
    CHolidaysDBRec file;
    file.name = BCFString("NYSE");
    BDate fourth;
    fourth.SetDate(2008, 7, 4);
    file.holidays.Insert(CHoliday(fourth, "Independence"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    {
        CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
        Select(window, {"NYSE"});
        window.RebuildItemList();
        window.GetItems().SelectAll(false);
        // Closing the window is what stores its selection. The flush finishes its destruction, so
        // the window shown later has to read the selection from the preferences.
        BWindowController::DisposeWindow(window.GetWindowRef());
        FlushDeferredDeletes();
    }
    BCFString stored;
    BVector<BCFString> dates(1);
    ASSERT_TRUE(BUPrefs::LoadStringArray("HolidaysWindowHolidaysDBSelection", dates));
    ASSERT_EQ(dates.GetCount(), 1);
    // The stored text has the month first. Read day first after the change of preference, it would
    // mean 7 April and match no holiday.
    EXPECT_EQ(dates[0].ToUTF8(), "7/4/2008");
    BDatePrefs::Get().intlDateOrdering = true;
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    const BVector<CHoliday> selected = window.GetSelectedItems();
    // The preferences are shared by the whole process, so the defaults return before the
    // assertions, which could leave the test early.
    BDatePrefs::Get().SetDefaults();
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected[0].date, fourth);
}

TEST_F(EditorWindowTest, ScreenshotOfTheHolidaysWindowWithTwoFilesAndASelection)
{
    // Makes the built icons available for as long as this object lives, so it is declared before
    // the window is opened.
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    for (const char* name : {"NYSE", "LSE"}) {
        CHolidaysDBRec file;
        file.name = BCFString(name);
        BDate day;
        day.SetDate(2026, 12, 25);
        file.holidays.Insert(CHoliday(day, "Christmas"));
        day.SetDate(2026, 1, 1);
        file.holidays.Insert(CHoliday(day, "New Year"));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    }
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Select(window, {"NYSE"});
    window.RebuildItemList();
    window.GetItems().SelectItem(window.GetItems().GetItemID(1), false);
    QWidget* widget = window.GetWindowRef();
    widget->resize(480, 376);
    // The picture is taken after the window manager has dealt with the window, so that it shows
    // the requested size.
    ASSERT_TRUE(WaitForWindowManager(widget));
    const QImage image = SaveWidgetPicture(widget, Environment().ArtefactFile("holidays-window.png"));
    EXPECT_EQ(image.width(), 480);
    EXPECT_EQ(window.GetItems().GetItemCount(), 2);
    EXPECT_EQ(window.GetFileList().GetItemCount(), 2);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// The mapping cells hold what a ticker can keep, as every ticker field does: typed and
// pasted into as a user does, Return stores what the cell shows; a refused paste
// leaves the cell, and so the mapping, as it was.
TEST_F(EditorWindowTest, MappingCellsTakeOnlyWhatATickerCanHold)
{
    RecordingAlertSeam alerts;
    // The seam is given the address of a local object, so it is reset to null at the end, before
    // that object goes out of scope.
    SetAlertSeam(&alerts);
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("M");
    mappings.mappings.Insert(CTickerMappingRec("ABC", "XYZ", int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);
    CMappingsWindow& window = *CMappingsWindow::ShowMappingsWindow();
    window.GetWindowRef()->show();
    Select(window, {"M"});
    window.RebuildItemList();
    TBrowser<CTickerMappingRec>& list = window.GetItems();
    // Reads the database rather than the list, so a comparison with it shows what was stored, not
    // what is displayed.
    const auto stored = [](DataBrowserPropertyID column) {
        const CTickerMappingRec mapping = MappingEditorKind::GetItemsOf("M")[0];
        return (column == kFileDBColumnA ? mapping.GetSource() : mapping.target.GetTicker()).ToUTF8();
    };
    for (const DataBrowserPropertyID column : {kFileDBColumnA, kFileDBColumnB}) {
        SCOPED_TRACE(column == kFileDBColumnA ? "symbol" : "ticker");
        QLineEdit* field = DoubleClickFirstRowCell(list, column);
        ASSERT_NE(field, nullptr);
        // Returns the text left in the cell after the typing and pasting tries. Return must then
        // store precisely that text.
        const QString held = TryOneLineField(field, OneLineField::kTicker, 17, alerts, false);
        if (column == kFileDBColumnB)
            SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("mappings-ticker-cell-typed.png"));
        QTest::keyClick(field, Qt::Key_Return);
        FlushDeferredDeletes();
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(stored(column), held.toStdString());

        // A paste of what no ticker holds, alone: the cell and the mapping keep their text.
        const std::string before = stored(column);
        field = DoubleClickFirstRowCell(list, column);
        ASSERT_NE(field, nullptr);
        // The first two characters would be fine by themselves. The paste must be refused as a
        // whole: the field opens with its text selected, so taking just "ab" would replace the old
        // value and fail the check.
        QApplication::clipboard()->setText(QStringLiteral("ab\u4E2D"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text().toStdString(), before);
        QTest::keyClick(field, Qt::Key_Return);
        FlushDeferredDeletes();
        EXPECT_EQ(stored(column), before);
    }
    SetAlertSeam(nullptr);
}

// A holiday's date typed past the last date the program keeps is named in the date
// alert and the holiday keeps its date; the last date itself is taken.
TEST_F(EditorWindowTest, AHolidayDatePastTheLastKeptIsRefused)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    BDate fourth;
    fourth.SetDate(2008, 7, 4);
    CHolidaysDBRec holidays;
    holidays.name = BCFString("NYSE");
    holidays.holidays.Insert(CHoliday(fourth, "Fourth"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(holidays, false, nullptr, nullptr);
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    window.GetWindowRef()->show();
    Select(window, {"NYSE"});
    window.RebuildItemList();
    // The accepted date stands last on purpose of the check: the two refused rows expect the
    // original date to be still stored, which would not hold once another was taken.
    const struct
    {
        const char* typed;
        bool refused;
        BDate stored;
    } rows[] = {{"6/15/2050", true, fourth}, {"1/1/2100", true, fourth}, {"12/31/39", false, vexil::kLastTypableDate}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // The recorder keeps alerts from earlier rows, so a row is judged by the increase: one
        // more when refused, none when accepted.
        const size_t before = alerts.GetAlerts().size();
        QLineEdit* field = DoubleClickFirstRowCell(window.GetItems(), kFileDBColumnA);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, row.typed);
        QTest::keyClick(field, Qt::Key_Return);
        FlushDeferredDeletes();
        ASSERT_EQ(alerts.GetAlerts().size(), before + (row.refused ? 1 : 0));
        if (row.refused)
        {
            // The alert has to quote the date as it was typed, so the user can tell which entry
            // was turned down.
            EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find(row.typed), std::string::npos);
        }
        ASSERT_EQ(HolidayEditorKind::GetItemsOf("NYSE").GetCount(), 1);
        EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].date, row.stored);
    }
    SetAlertSeam(nullptr);
}

} // namespace
} // namespace vexil::test
