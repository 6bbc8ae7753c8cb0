/*
 * Tests the preferences window from its controls to the values they store and the messages they
 * cause. A test shows a panel, works its controls by id through the helpers, and then reads the
 * result from the shared preference objects, the stored keys or the recorded steps. Some tests
 * close and reopen the window, or open a chart window, to see that a stored choice is picked up
 * again. The fixture's window pointer is shared by these steps, and pointers to controls hold only
 * while their panel is shown.
 */
#include "app/CPrefsWindow.h"

#include "app/ApplicationParts.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ui/CChartWindow.h"
#include "app/PrefsPanels.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BListener.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/FolderWalk.h"
#include "foundation/Handles.h"
#include "quotes/VadovuRurozePrefs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BPopupMenu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QKeyEvent>

#include <algorithm>
#include <fstream>

namespace vexil::test {
namespace {

// Gives null when the window has no such control at the moment, which the tests use to show that a
// panel's controls went away with it.
template <class Widget>
Widget* Control(CPrefsWindow& window, int32_t id)
{
    return FindControl<Widget>(window.GetWindowRef(), id);
}

// Chooses a pop-up item (from 1) as the user does, then lets the change report arrive.
void Choose(CPrefsWindow& window, int32_t id, int item)
{
    QComboBox* popup = Control<QComboBox>(window, id);
    ASSERT_NE(popup, nullptr);
    // Items count from 1 and the combo box from 0, so item 3 becomes index 2. Setting the index
    // from code does not emit activated, which Qt keeps for a user's choice, so the signal is
    // emitted by hand.
    popup->setCurrentIndex(item - 1);
    emit popup->activated(item - 1);
    QCoreApplication::processEvents();
}

void Click(CPrefsWindow& window, int32_t id)
{
    QAbstractButton* button = Control<QAbstractButton>(window, id);
    ASSERT_NE(button, nullptr);
    // Toggles a check box as a mouse click would; Qt ignores the call on a disabled button.
    button->click();
    QCoreApplication::processEvents();
}

int32_t StoredLong(const char* key)
{
    // Starts at -1, a value no test expects, so a load that leaves it untouched makes the
    // comparison fail.
    int32_t value = -1;
    BUPrefs::LoadLong(BCFString(key), value);
    return value;
}

// A document of ours (short header and fingerprint) that a stored reference can find.
std::filesystem::path WriteDocument(DocumentDatabase database, const char* name, const char* type, char fingerprint)
{
    // The folder is the one where StoredDefault looks for the same database, so a document written
    // here can be located there.
    const std::filesystem::path folder = GetDocumentDatabaseFolder(database);
    std::filesystem::create_directories(folder);
    std::string bytes = "VXLa";                        // creator
    // The type must be four characters long to keep the later fields in place: 4 for the creator,
    // 4 for the type, 4 for the version and 8 for the fingerprint make 20 bytes.
    bytes += type;                                     // file type
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end.
    bytes += std::string("\0\0\0\1", 4);              // version 1
    // Seven zero bytes and the given one make eight, so documents written with 1 and 2 differ in
    // the last byte alone.
    bytes += std::string(7, '\0') + fingerprint;       // fingerprint
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone looks for it.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
}

// The item of a database pop-up's menu with that text, chosen as the user does.
void ChooseMenuItem(CPrefsWindow& window, int32_t id, const char* text)
{
    BPopupMenu popup;
    popup.AttachByID(id, window.GetWindowRef());
    MenuRef menu = popup.GetMenuRefData();
    ASSERT_NE(menu, nullptr);
    // Menu items count from 0 here, unlike the item numbers that Choose takes. The first item with
    // the text wins.
    for (int32_t i = 0; i < menu->GetCount(); ++i)
    {
        if (menu->GetItem(i)->text.ToUTF8() != text)
            continue;
        // The choice travels as a command event to the window's event target, carrying the item's
        // command, its menu and its index, instead of through the combo box as in Choose.
        BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
        event.SetHICommandParam(kEventParamDirectObject, HICommand{menu->GetItem(i)->command, menu, i});
        event.SendToTarget(window.GetEventTarget());
        QCoreApplication::processEvents();
        return;
    }
    FAIL() << "no item " << text;
}

// The name of the file the stored reference finds, "" when none.
std::string StoredDefault(const char* keyPrefix, DocumentDatabase database)
{
    // The holder keeps the located handle for the length of this function, long enough to copy the
    // file name out of it.
    StHandleHolder alias(BFingerprintedFileRef::LoadAndLocate(BCFString(keyPrefix),
                                                              GetDocumentDatabaseFolder(database)));
    return alias.Get() != nullptr ? GetAliasFileName(alias.Get()).ToUTF8() : std::string();
}

// One key typed into a field as the user types it.
void Type(QWidget* field, Qt::Key key, const QString& text)
{
    // The event is delivered directly and at once, so the field needs no focus and its text is up
    // to date when this returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
}

// Keeps the messages in the order they came. Comparing the whole vector also catches a message
// sent twice, which a search for it would miss.
struct CountingListener : BListener
{
    void ReceiveMessage(MessageT message, int32_t, void*) override { heard.push_back(message); }
    std::vector<MessageT> heard;
};

} // namespace

class PrefsWindowTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        mWindow = CPrefsWindow::ShowPrefsWindow();
    }

    // ShowPrefsWindow hands back the window that is already open, so the old one has to be
    // disposed of and deleted first for a new one to be built. Control pointers taken earlier are
    // invalid afterwards.
    void Reopen()
    {
        BWindowController::DisposeWindow(mWindow->GetWindowRef());
        test::FlushDeferredDeletes();
        mWindow = CPrefsWindow::ShowPrefsWindow();
    }

    // Closes the preferences window and opens a chart window as File > New Chart does.
    CChartWindow* CloseAndOpenANewChart()
    {
        BWindowController::DisposeWindow(mWindow->GetWindowRef());
        test::FlushDeferredDeletes();
        // Cleared because the window is gone; a test that goes on with the preferences must call
        // ShowPrefsWindow again.
        mWindow = nullptr;
        BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
        QCoreApplication::processEvents();
        // Null when the command opened no chart window, which the callers check.
        return dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    }

    CPrefsWindow* mWindow = nullptr;
};

TEST_F(PrefsWindowTest, OpensOnThePanelLastShown)
{
    EXPECT_EQ(mWindow->GetPanel(), kPrefsPanelSuites);
    EXPECT_EQ(CPrefsWindow::ShowPrefsWindow(), mWindow);
    mWindow->ShowPanel(kPrefsPanelDates);
    // Comparing the pointers shows that the panel was not rebuilt; a rebuilt one could look the
    // same.
    QWidget* box = Control<QWidget>(*mWindow, 1120);
    mWindow->ShowPanel(kPrefsPanelDates);   // already shown: the controls stay
    EXPECT_EQ(Control<QWidget>(*mWindow, 1120), box);
    Reopen();
    EXPECT_EQ(mWindow->GetPanel(), kPrefsPanelDates);
}

TEST_F(PrefsWindowTest, WindowIsThePanelBelowTheToolbarAndAtLeast412Wide)
{
    struct Case
    {
        OSType panel;
        int width;
        int height;
    };
    // The toolbar adds 56 to the panel's height, so 114 becomes 170 and 266 becomes 322. The width
    // is the panel's own but no less than 412: 360 is widened to 412, and 530 stays.
    const Case cases[] = {
        {kPrefsPanelNumbers, 412, 114 + 56},   // a panel 360 wide
        {kPrefsPanelDecimals, 530, 266 + 56},
    };
    for (const Case& c : cases)
    {
        mWindow->ShowPanel(c.panel);
        EXPECT_EQ(mWindow->GetWindowRef()->width(), c.width);
        EXPECT_EQ(mWindow->GetWindowRef()->height(), c.height);
    }
    // The loop ends on the Decimals panel, so its control is the one present, at 32 + 56 = 88.
    // Changing the order of the cases would break this check and the next.
    EXPECT_EQ(Control<QWidget>(*mWindow, 1310)->y(), 32 + 56);   // moved below the toolbar
    EXPECT_EQ(Control<QWidget>(*mWindow, 1201), nullptr);         // the old panel's controls are gone
}

TEST_F(PrefsWindowTest, NumberFormatItemSetsMarkersAndIsAnnounced)
{
    CountingListener listener;
    BPricePrefs::Get().AddListener(&listener);
    mWindow->ShowPanel(kPrefsPanelNumbers);
    // Item 3 swaps the two markers, so the example shows a point after the thousands and a comma
    // before the decimals.
    Choose(*mWindow, 1201, 3);
    EXPECT_EQ(BPricePrefs::Get().decimalMarker, ',');
    EXPECT_EQ(BPricePrefs::Get().thousandsMarker, '.');
    EXPECT_EQ(Control<QLabel>(*mWindow, 1250)->text(), QString("$1.234,56"));
    EXPECT_EQ(listener.heard, std::vector<MessageT>{BPricePrefs::kChangedMessage});
    // The listener lives on the stack while the preferences are shared, so it has to be taken off
    // before the test ends.
    BPricePrefs::Get().RemoveListener(&listener);
}

TEST_F(PrefsWindowTest, DateOrderPopupListsTheDateFormats)
{
    // Set before the panel is shown, because the pop-up must open on the matching item: true is
    // index 1, the second format. Choosing item 1 then turns it back to false.
    BDatePrefs::Get().intlDateOrdering = true;
    mWindow->ShowPanel(kPrefsPanelDates);
    QComboBox* order = Control<QComboBox>(*mWindow, 1101);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->count(), 2);
    EXPECT_EQ(order->itemText(0), QString("Month Day Year"));
    EXPECT_EQ(order->currentIndex(), 1);
    Choose(*mWindow, 1101, 1);
    EXPECT_FALSE(BDatePrefs::Get().intlDateOrdering);
    EXPECT_EQ(Control<QLabel>(*mWindow, 1151)->text(), QString("1/2/05"));
}

TEST_F(PrefsWindowTest, NumberFormatItemsAndMarkersMatchBothWays)
{
    struct Case
    {
        int32_t item;
        char decimalMarker;
        char thousandsMarker;
    };
    // A thousands marker of 0 means none, as in items 7 and 8. Each pair is checked in both
    // directions, so no two items here may share the same markers.
    const Case cases[] = {{1, '.', ','}, {3, ',', '.'}, {4, ',', ' '}, {5, '.', '\''}, {7, '.', 0}, {8, ',', 0}};
    for (const Case& c : cases)
    {
        const NumberMarkers markers = MarkersForNumberFormatItem(c.item);
        EXPECT_EQ(markers.decimalMarker, c.decimalMarker) << c.item;
        EXPECT_EQ(markers.thousandsMarker, c.thousandsMarker) << c.item;
        EXPECT_EQ(NumberFormatItemForMarkers(c.decimalMarker, c.thousandsMarker), c.item);
    }
    EXPECT_EQ(MarkersForNumberFormatItem(2).thousandsMarker, ',');   // a separator item: the default
}

TEST_F(PrefsWindowTest, BlackAndWhiteFollowsWhiteBackgroundsWithoutLosingItsValue)
{
    // Both values are stored before the window is reopened, so that the new window reads them as
    // it builds its controls.
    BUPrefs::SaveBoolean(BCFString("CChartWindowPrintAllBackgroundsWhite"), true);
    BUPrefs::SaveBoolean(BCFString("CChartWindowPrintBlackAndWhite"), true);
    Reopen();
    EXPECT_TRUE(Control<QWidget>(*mWindow, 1586)->isEnabled());
    Click(*mWindow, 1585);
    EXPECT_FALSE(Control<QWidget>(*mWindow, 1586)->isEnabled());
    // Starts as false, so the true expected below can only have come from the store. Disabling the
    // box must not write over its value.
    bool blackAndWhite = false;
    EXPECT_TRUE(BUPrefs::LoadBoolean(BCFString("CChartWindowPrintBlackAndWhite"), blackAndWhite));
    EXPECT_TRUE(blackAndWhite);
}

TEST_F(PrefsWindowTest, PanelChoicesStoreTheirOwnersKeys)
{
    // Without a stored padding the charts have none.
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1591)->currentIndex(), 0);
    // One item stands for two stored values: item 5 gives mode 1 together with security type 3.
    Choose(*mWindow, 1541, 5);
    EXPECT_EQ(StoredLong("CChartWindowNavigatorMode"), 1);
    EXPECT_EQ(StoredLong("CChartWindowNavigatorSecType"), 3);
    // The stored padding is an amount and not the item's position: item 3 stores 19.
    Choose(*mWindow, 1591, 3);
    EXPECT_EQ(StoredLong("CChartWindowViewsPadding"), 19);

    mWindow->ShowPanel(kPrefsPanelGeneral);
    QLineEdit* maximum = Control<QLineEdit>(*mWindow, 1043);
    ASSERT_NE(maximum, nullptr);
    // With everything selected, the first digit replaces the old text. The field then goes from
    // "0", with the x refused, to "07", and Backspace leaves "0", which is why 0 is stored and not
    // 7.
    maximum->selectAll();
    Type(maximum, Qt::Key_0, "0");
    Type(maximum, Qt::Key_X, "x");   // digits only, at most two
    Type(maximum, Qt::Key_7, "7");
    EXPECT_EQ(maximum->text(), QString("07"));
    Type(maximum, Qt::Key_Backspace, QString());
    EXPECT_EQ(StoredLong("UTIManyTextDocsDraggedMax"), 0);

    // The rule is stored as the item number counted from 1, so item 2 reads back as 2.
    Choose(*mWindow, 1061, 2);
    // Hiding after a chart or the quote editor opened is on until the box is cleared.
    Click(*mWindow, 1065);
    const VadovuRurozePrefs vadovuRuroze = ReadVadovuRurozePrefs();
    EXPECT_EQ(vadovuRuroze.dblClickRule, 2);
    EXPECT_FALSE(vadovuRuroze.autoHide);
}

TEST_F(PrefsWindowTest, TemplatePopupsShowAndStoreEachTypesDefault)
{
    // The two documents get different fingerprints, so a reference to one cannot be mistaken for
    // the other.
    const std::filesystem::path index = WriteDocument(DocumentDatabase::kTemplates, "Index.charttemplate", "VXLe", 1);
    WriteDocument(DocumentDatabase::kTemplates, "Stock.charttemplate", "VXLe", 2);
    StHandleHolder alias(NewAliasRecordHandle(index));
    // Stores a reference under the Index key alone, so the panel has one default to show, while
    // pop-up 1427 falls back to the factory entry.
    BFingerprintedFileRef::ConvertFlattenedToPrefs(alias.Get(), BCFString("DefaultTemplateIndexRef"),
                                                   GetDocumentDatabaseFolder(DocumentDatabase::kTemplates));
    mWindow->ShowPanel(kPrefsPanelTemplates);
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1422)->currentText(), QString("Index.charttemplate"));
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1427)->currentText(), QString("Factory Default"));
    // Drops the steps recorded so far, so that the one looked for below comes from the menu
    // choice.
    TakeSteps();

    ChooseMenuItem(*mWindow, 1420, "Stock.charttemplate");
    EXPECT_EQ(StoredDefault("DefaultTemplateStockRef", DocumentDatabase::kTemplates), "Stock.charttemplate");
    const std::vector<std::string> steps = TakeSteps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), hook::kDefaultTemplatePrefsChanged), steps.end());

    // Reverting removes this type's reference only; the Stock default stored a moment ago must
    // still be found.
    ChooseMenuItem(*mWindow, 1422, "Revert to Factory Default");
    EXPECT_EQ(StoredDefault("DefaultTemplateIndexRef", DocumentDatabase::kTemplates), "");
    EXPECT_EQ(StoredDefault("DefaultTemplateStockRef", DocumentDatabase::kTemplates), "Stock.charttemplate");
    mWindow->ShowPanel(kPrefsPanelDates);   // the pop-ups let go of the controls that go
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1420), nullptr);
}

TEST_F(PrefsWindowTest, ViewPopupStoresTheDefaultPortfolioView)
{
    WriteDocument(DocumentDatabase::kViews, "Wide.portfolioview", "VXLv", 3);
    mWindow->ShowPanel(kPrefsPanelPortfolios);
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1620)->currentText(), QString("Factory Default"));
    TakeSteps();
    ChooseMenuItem(*mWindow, 1620, "Wide.portfolioview");
    EXPECT_EQ(StoredDefault("DefaultPortfolioViewRef", DocumentDatabase::kViews), "Wide.portfolioview");
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1620)->currentText(), QString("Wide.portfolioview"));
    const std::vector<std::string> steps = TakeSteps();
    // Counted rather than searched for, since one choice must announce the change exactly once.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), hook::kDefaultPortfolioViewChanged), 1);
    Reopen();   // closing with the pop-up attached
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1620)->currentText(), QString("Wide.portfolioview"));
}

} // namespace vexil::test

namespace vexil::test {

// The default layout chosen in Preferences is the one the next new chart takes.
TEST_F(PrefsWindowTest, DefaultLayoutChosenHereShapesTheNextNewChart)
{
    RegisterApplicationParts();
    StartUpAndCloseEverything();
    // Fetched again because the start-up and closing ran after SetUp had opened its window.
    mWindow = CPrefsWindow::ShowPrefsWindow();
    mWindow->ShowPanel(kPrefsPanelSuites);
    QComboBox* layouts = Control<QComboBox>(*mWindow, 1551);
    ASSERT_NE(layouts, nullptr);
    ASSERT_TRUE(layouts->isVisible());
    // Layouts only, the first shown as the stored default's.
    BPopupMenu popup;
    popup.AttachByID(1551, mWindow->GetWindowRef());
    MenuRef menu = popup.GetMenuRefData();
    ASSERT_NE(menu, nullptr);
    // FindCommand answers -1 for a command that is not in the menu.
    EXPECT_EQ(menu->FindCommand(FourCharCode("Sync")), -1);
    EXPECT_EQ(menu->FindCommand(FourCharCode("CZm1")), -1);
    // The combo box and the menu share the same numbering from 0, so the current index can be used
    // in both.
    EXPECT_EQ(menu->GetItem(layouts->currentIndex())->command, FourCharCode("CL11"));
    const int32_t twoByTwo = menu->FindCommand(FourCharCode("CL22"));
    ASSERT_GE(twoByTwo, 0);
    // FindCommand counts from 0 and Choose from 1, hence the added one. The plain index is
    // compared again at the end.
    Choose(*mWindow, 1551, twoByTwo + 1);
    uint32_t stored = 0;
    BUPrefs::LoadULong(BCFString("CChartWindowLayout"), stored);
    EXPECT_EQ(stored, FourCharCode("CL22"));
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("prefs-suites-layout.png"));

    CChartWindow* chart = CloseAndOpenANewChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSuite().doc.layoutCode, FourCharCode("CL22"));
    // Clears the changed mark, so that closing has no changes to ask about.
    chart->SetModified(false);
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();

    // The panel shows the stored default when it opens again.
    mWindow = CPrefsWindow::ShowPrefsWindow();
    EXPECT_EQ(Control<QComboBox>(*mWindow, 1551)->currentIndex(), twoByTwo);
}

} // namespace vexil::test

namespace vexil::test {

// On a fresh start the Suites pane shows what the chart windows use, and a change
// to another of its settings keeps the print choices and the navigator as they were.
TEST_F(PrefsWindowTest, FreshSuitesPaneShowsAndKeepsTheChartWindowsDefaults)
{
    RegisterApplicationParts();
    StartUpAndCloseEverything();
    mWindow = CPrefsWindow::ShowPrefsWindow();
    mWindow->ShowPanel(kPrefsPanelSuites);
    for (const int32_t id : {1530, 1585, 1586})
        EXPECT_TRUE(Control<QAbstractButton>(*mWindow, id)->isChecked()) << id;
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("prefs-suites-fresh.png"));
    // Changes one setting that has nothing to do with the three boxes; the loop below then checks
    // that saving it stored their values as true.
    Choose(*mWindow, 1581, 2);
    EXPECT_EQ(StoredLong("CChartWindowPrintScaling"), 2);
    for (const char* key :
         {"CChartWindowNavigatorVisible", "CChartWindowPrintAllBackgroundsWhite", "CChartWindowPrintBlackAndWhite"})
    {
        // Reset for each key, so a value read for one key cannot pass for the next. The key must
        // be present and also true.
        bool stored = false;
        EXPECT_TRUE(BUPrefs::LoadBoolean(BCFString(key), stored) && stored) << key;
    }

    CChartWindow* chart = CloseAndOpenANewChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(chart->GetSuite().doc.navigatorVisible, 0);
    QPrinter printer;
    // Printing to a PDF file needs no printer on the machine that runs the test.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Environment().ArtefactFile("prefs-fresh-chart.pdf").string()));
    PMPrintSettings settings;
    ASSERT_EQ(chart->PrintPages(printer, chart->GetPageFormat(), settings), 0);
    EXPECT_EQ(chart->GetLastPrintFlags(), 3);   // white backgrounds in black and white
    chart->SetModified(false);
}

} // namespace vexil::test
