/*
 * Drives the holidays and mappings windows through their toolbars, contextual menus, drag
 * callbacks and cell editors, and compares the outcome with the quote databases. The tests fill a
 * database, open a window on it, select files or rows and then read back what the window enables,
 * offers or exports. Checks common to both windows sit in generic lambdas that take the window as
 * a parameter. Row selection and the focused list decide much of what is expected, so a selection
 * has to be made before the state that depends on it is read.
 */
#include "tests/quotes/ui/EditorWindowFixture.h"

#include "ui/BHIView.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BrowserEditCommands.h"
#include "ui/BrowserView.h"
#include "ui/DragFlavors.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <memory>
#include <utility>

namespace vexil::test {
namespace {

// The helpers keep no state of their own: they take the window or menu to look at, so one test can
// use them on both windows in turn.
class EditorToolbarTest : public EditorWindowTest
{
protected:
    template <class Window>
    static std::vector<bool> ActiveItems(Window& window)
    {
        // The flags come out in item order, so a position in the result is the item's toolbar
        // index, which the expected vectors rely on.
        std::vector<bool> active;
        for (int32_t i = 0; i < window.GetToolbar().GetItemCount(); ++i)
            active.push_back(window.GetToolbar().GetItem(i).IsActive());
        return active;
    }
    template <class Window>
    static std::shared_ptr<MenuModel> ContextMenu(Window& window, BBrowser& list)
    {
        // The callback returns the menu through a raw pointer, and the shared_ptr made from it
        // deletes it when the test lets go. If no menu is handed back the result is null, so
        // callers assert on it before looking up commands.
        MenuRef menu = nullptr;
        EXPECT_EQ(window.DoBrowserContextualMenu(list.GetControlRef(), &menu, nullptr, nullptr, nullptr), 0);
        return std::shared_ptr<MenuModel>(menu);
    }
    // The file "NYSE" with 7/4/2008 "Fourth" and 12/25/2008 "Christmas".
    static std::pair<BDate, BDate> AddTwoHolidays()
    {
        CHolidaysDBRec file;
        file.name = BCFString("NYSE");
        BDate fourth;
        fourth.SetDate(2008, 7, 4);
        BDate christmas;
        christmas.SetDate(2008, 12, 25);
        // Both holidays go into the record before the file is added, so the file enters the
        // database in one call, already holding its two rows. The dates are returned in the same
        // order, earlier first.
        file.holidays.Insert(CHoliday(fourth, "Fourth"));
        file.holidays.Insert(CHoliday(christmas, "Christmas"));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
        return {fourth, christmas};
    }
    static bool Enabled(const MenuModel& menu, OSType command)
    {
        // A command the menu lacks gives a negative index and counts as not enabled. A false
        // result therefore covers both a missing and a disabled item.
        const int32_t index = menu.FindCommand(command);
        return index >= 0 && menu.GetItem(index)->enabled;
    }
};

TEST_F(EditorToolbarTest, BothToolbarsFollowTheSelectionsAndStandOverTheirLists)
{
    // KindType supplies the file type and the add function that belong to the window, which lets
    // one body serve both databases. An ASSERT that fails in here leaves the lambda, not the whole
    // test.
    auto check = [](auto& window, OSType newItem) {
        using Kind = typename std::remove_reference_t<decltype(window)>::KindType;
        FileDBEditorToolbar& toolbar = window.GetToolbar();
        ASSERT_EQ(toolbar.GetItemCount(), 5);
        // The order of this array is the expected toolbar order: three file commands first, then
        // the two item commands. Comparing addresses shows that the lookup by command yields the
        // very item at that index.
        const OSType commands[] = {FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("DelF"), newItem,
                                   FourCharCode("DelI")};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(toolbar.FindItem(commands[i]), &toolbar.GetItem(i));
        // No file: only New file.
        EXPECT_EQ(ActiveItems(window), (std::vector<bool>{true, false, false, false, false}));

        // The files are added without any items, so the delete-item command has nothing to act on
        // and stays inactive in the checks below.
        for (const char* name : {"A", "B"}) {
            typename Kind::File file;
            file.name = BCFString(name);
            Kind::AddFile(file, false, nullptr, nullptr);
        }
        Select(window, {"A"});
        // One file enables duplicating, deleting and adding an item to it. With two selected,
        // deleting still applies, but duplicating and adding an item need a single file and go
        // inactive.
        EXPECT_EQ(ActiveItems(window), (std::vector<bool>{true, true, true, true, false}));
        Select(window, {"A", "B"});
        EXPECT_EQ(ActiveItems(window), (std::vector<bool>{true, false, true, false, false}));

        // The item group starts 26 right of the file list, its divider 16 left of it.
        const QWidget* files = window.GetFileList().GetControlRef();
        // A file list at x 20 and 173 wide, for example, puts the group at 20 + 173 + 26 = 219.
        EXPECT_EQ(toolbar.GetItem(3).GetFrame().origin.x, float(files->x() + files->width() + 26));
        const auto& dividers = toolbar.GetHeader()->GetDividers();
        ASSERT_EQ(dividers.size(), 1u);
        EXPECT_EQ(dividers[0].itemView.data(), toolbar.GetItem(3).GetView());
        EXPECT_EQ(dividers[0].offset, -16);
        EXPECT_TRUE(dividers[0].atLeftEdge);
    };
    check(*CHolidaysWindow::ShowHolidaysWindow(), FourCharCode("NewH"));
    check(*CMappingsWindow::ShowMappingsWindow(), FourCharCode("NewM"));

    // The holidays' group follows the splitter.
    CHolidaysWindow& holidays = *CHolidaysWindow::ShowHolidaysWindow();
    // The position is taken before the move, so the expectations hold whatever the starting layout
    // is.
    const float x = holidays.GetToolbar().GetItem(3).GetFrame().origin.x;
    // The splitter is moved and the window is then told the same distance; the item group must
    // shift by exactly that much, and its two buttons must stay one apart.
    holidays.GetSplitter().MoveByH(20);
    holidays.MoveSplitter(20);
    EXPECT_EQ(holidays.GetToolbar().GetItem(3).GetFrame().origin.x, x + 20);
    EXPECT_EQ(holidays.GetToolbar().GetItem(4).GetFrame().origin.x - holidays.GetToolbar().GetItem(3).GetFrame().origin.x,
              holidays.GetToolbar().GetItem(3).GetWidth() + 1);
}

TEST_F(EditorToolbarTest, ContextualMenusComeFromTheInterfaceFileAndFollowTheCommands)
{
    CHolidaysDBRec file;
    file.name = BCFString("NYSE");
    BDate day;
    day.SetDate(2008, 7, 4);
    file.holidays.Insert(CHoliday(day, "Fourth"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();

    // Nothing is selected in the file list yet, so a new file can be made but there is none to
    // duplicate or delete. Asking for the menu also moves the focus to the list it was asked for,
    // as the focus checks after both menus show.
    const auto files = ContextMenu(window, window.GetFileList());
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(Enabled(*files, FourCharCode("NewF")));
    EXPECT_FALSE(Enabled(*files, FourCharCode("Dupf")));
    EXPECT_FALSE(Enabled(*files, FourCharCode("DelF")));
    EXPECT_TRUE(window.FileListHasFocus());

    Select(window, {"NYSE"});
    window.GetItems().SelectAll(false);
    const auto items = ContextMenu(window, window.GetItems());
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(window.FileListHasFocus());
    for (OSType command : {FourCharCode("NewH"), FourCharCode("cut "), FourCharCode("copy"), FourCharCode("DelI")})
        EXPECT_TRUE(Enabled(*items, command)) << command;
    EXPECT_FALSE(Enabled(*items, FourCharCode("past")));   // the clipboard is empty

    // No mapping file exists here, so the test asks just for the presence of the command, not
    // whether it is enabled.
    CMappingsWindow& mappings = *CMappingsWindow::ShowMappingsWindow();
    const auto mappingItems = ContextMenu(mappings, mappings.GetItems());
    ASSERT_NE(mappingItems, nullptr);
    EXPECT_GE(mappingItems->FindCommand(FourCharCode("NewM")), 0);
}

TEST_F(EditorToolbarTest, DraggedHolidaysAndFileNamesCarryTheirFlavours)
{
    const auto [fourth, christmas] = AddTwoHolidays();
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("LSE"), {}}, false, nullptr, nullptr);
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Select(window, {"NYSE"});
    TBrowser<CHoliday>& list = window.GetItems();
    list.SelectAll(false);

    QMimeData holidays;
    bool added = false;
    // The row passed is the first one, yet the text carries both holidays: the payload is built
    // from the selection, not from the row named in the call.
    window.DoBrowserAddDragItem(list.GetControlRef(), &holidays, nullptr, list.GetItemID(0), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(BDragRef(&holidays).GetItemText(1), CHoliday(fourth, "Fourth").GetText() + BCFString("\n") +
                                                       CHoliday(christmas, "Christmas").GetText());
    // The date rides along as its four big-endian bytes.
    const QByteArray date = holidays.data("application/x-vexil-BDat");
    ASSERT_EQ(date.size(), 4);
    const uint32_t s = fourth.GetSeconds();
    const char bytes[4] = {char(s >> 24), char(s >> 16), char(s >> 8), char(s)};
    EXPECT_EQ(date, QByteArray(bytes, 4));
    // A second row of the same drag adds nothing more.
    window.DoBrowserAddDragItem(list.GetControlRef(), &holidays, nullptr, list.GetItemID(1), &added);
    EXPECT_EQ(holidays.data("application/x-vexil-BDat"), date);

    // Dropped back on the window while the drag comes from its own holidays list: refused.
    BrowserView::sDragSource = list.GetControlRef();
    std::vector<OSType> flavors;
    window.GetAcceptedDragFlavors(flavors);
    EXPECT_TRUE(flavors.empty());
    EXPECT_EQ(window.DoDragReceive(&holidays, 1), -1857);
    BrowserView::sDragSource = nullptr;
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE").GetCount(), 2);

    auto fileNames = [](auto& editor, const char* mime) {
        editor.GetFileList().SelectAll(false);
        QMimeData names;
        bool done = false;
        editor.DoBrowserAddDragItem(editor.GetFileList().GetControlRef(), &names, nullptr,
                                    editor.GetFileList().GetItemID(0), &done);
        EXPECT_TRUE(done);
        const QByteArray bytes = names.data(mime);
        // The names travel as UTF-16 units, two bytes each: "LSE\nNYSE" is 16 bytes and so 8
        // units. The plain text of the drag must hold the same names.
        const std::u16string units(reinterpret_cast<const char16_t*>(bytes.constData()), size_t(bytes.size()) / 2);
        EXPECT_EQ(BDragRef(&names).GetItemText(1).ToUTF8(), BCFString(units).ToUTF8());
        return BCFString(units).ToUTF8();
    };
    EXPECT_EQ(fileNames(window, "application/x-vexil-HFNm"), "LSE\nNYSE");

    for (const char* name : {"Alpha", "Beta"})
        CTickerMappingDB::GetTickerMappingDB().AddMappingFile(CTickerMappingDBRec{BCFStringMut(name), {}}, false,
                                                             nullptr, nullptr);
    EXPECT_EQ(fileNames(*CMappingsWindow::ShowMappingsWindow(), "application/x-vexil-MFNm"), "Alpha\nBeta");
}

TEST_F(EditorToolbarTest, TabAfterADateEditOntoAnotherHolidayAsksWithoutStartingTheNextCell)
{
    const auto [fourth, christmas] = AddTwoHolidays();
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    Select(window, {"NYSE"});
    TBrowser<CHoliday>& list = window.GetItems();

    // The row is found although the name given is empty and the stored one is "Fourth": the date
    // identifies it.
    list.FindAndStartEdit(CHoliday(fourth, ""), kFileDBColumnA);
    QLineEdit* field = GetEditLine(list);
    ASSERT_NE(field, nullptr);
    // This date already belongs to the Christmas row, so accepting it collides and raises the
    // question instead of moving on.
    field->setText("12/25/2008");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(window.GetAlertSheetTag(), kHolidayExists);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_FALSE(list.GetBoolProperty(FourCharCode("IgTE")));   // cleared once the Tab is done

    // Cancel goes back to the old holiday's date.
    window.AlertSheetCancel();
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(list.GetEditingColumn(), kFileDBColumnA);
    EXPECT_EQ(list.GetRecord(list.GetEditingItem())->date, fourth);
    // Ending it with the typed text discarded changes nothing.
    GetEditLine(list)->setText("1/1/2009");
    window.EndEditing(true);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].date, fourth);

    // A Tab after an accepted name edit moves on to the next cell as usual.
    list.FindAndStartEdit(CHoliday(fourth, ""), kFileDBColumnB);
    GetEditLine(list)->setText("Independence");
    QTest::keyClick(GetEditLine(list), Qt::Key_Tab);
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("NYSE")[0].name.ToUTF8(), "Independence");
}

} // namespace
} // namespace vexil::test
