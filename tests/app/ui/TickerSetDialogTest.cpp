/*
 * Drives the ticker selection sheet through its widgets, commands and notifications, then checks
 * the panel shown, the result handed back and what is kept in the preferences. The fixture puts
 * five records in the shared quotes database; a test opens a sheet on the parent window, acts on
 * it and reads back the list, the OK button or mResult. Ending a sheet runs through posted events
 * and deferred deletes, so these must be flushed before asking whether it is gone. The last
 * confirmed selection outlives a sheet, which is why the run-wide state is reset around each test.
 */
#include "app/ui/CBatchTickerSelectionDialog.h"

#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/SheetTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QString>
#include <QPushButton>
#include <QSize>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

// Stocks and indexes, listed out of ticker order.
const std::pair<const char*, int16_t> kTickers[] = {{"MSFT", 1}, {"IBM", 1}, {"SPX", 3}, {"AAPL", 1}, {"DJI", 3}};

// Keeps the order of the vector, so comparisons against it check the sorting as well as the
// contents.
std::vector<std::string> TickerTexts(const BVector<CTickerID>& tickers)
{
    std::vector<std::string> texts;
    for (const CTickerID& ticker : tickers)
        texts.push_back(ticker.GetTicker().ToUTF8());
    return texts;
}

} // namespace

// The database and the run-wide state are shared by the whole process, while mResult belongs to
// one test. Sheets hold a pointer to mResult, so they have to be gone before the fixture is.
class TickerSetDialogTest : public test::SheetTest
{
protected:
    void SetUp() override
    {
        test::SheetTest::SetUp();
        // Without this a selection confirmed in an earlier test would come back in the first sheet
        // of this one, and checks for an empty list would fail.
        CBatchTickerSelectionDialog::ResetRunWideState();
        for (const auto& [text, type] : kTickers)
        {
            CVadovuRurozeRec record;
            // Only the ticker and its type are set. The drawing test later replaces two of these
            // records with ones that have prices.
            record.InitFromTickerID(MakeTickerIDFromText(BCFString(text), type));
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        }
    }

    void TearDown() override
    {
        // Windows go first and their deferred deletes are run next, so no sheet is left pointing
        // at mResult. The reset follows, so that nothing a closing sheet stores is carried into
        // the next test.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        CBatchTickerSelectionDialog::ResetRunWideState();
        test::SheetTest::TearDown();
    }

    // Opens the sheet with a copy of selection (nullptr: none).
    CBatchTickerSelectionDialog* Open(const CBatchTickerSelectionRec* selection)
    {
        CBatchTickerSelectionDialogDataRec data;
        data.okButtonText = BCFString("Add");
        // The sheet gets its own copy, so the caller's record can go out of scope while the sheet
        // is open.
        if (selection != nullptr)
            data.selection = std::make_unique<CBatchTickerSelectionRec>(*selection);
        // The sheet reports through &mResult. Open does not clear mResult, so a null check means
        // something only until the first OK of a test.
        auto* sheet = new CBatchTickerSelectionDialog(mParent->GetWindowRef(), std::move(data), &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }

    static QPushButton* Button(BWindowController* sheet, const char* name)
    {
        // Gives nullptr when no button of that name is in the window. Press does not check for
        // this.
        return sheet->GetWindowRef()->findChild<QPushButton*>(name);
    }

    static void Press(BWindowController* sheet, const char* name)
    {
        // A disabled button swallows the click, so a test that wants OK to act must first choose
        // something.
        QTest::mouseClick(Button(sheet, name), Qt::LeftButton);
        // Events posted by the click are delivered first, as handling them may schedule the
        // deletion that the next call carries out. After OK or Cancel the sheet pointer must not
        // be used again.
        QCoreApplication::sendPostedEvents();
        test::FlushDeferredDeletes();
    }

    static void Command(CBatchTickerSelectionDialog* sheet, OSType command)
    {
        // The command goes straight to the sheet, with no menu opened, so it works even where the
        // matching menu item would be disabled.
        HICommand hi;
        hi.commandID = command;
        sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), hi);
    }

    // The tickers of the list's selected rows, in row order.
    static std::vector<std::string> SelectedTickers(CBatchTickerSelectionDialog* sheet)
    {
        std::vector<std::string> texts;
        // Reads the selection from the list control itself, not from the result, so it also works
        // before the sheet has ended.
        for (const CVadovuRurozeRec& record : sheet->GetTickerList().GetItemsVector(kDataBrowserItemIsSelected))
            texts.push_back(record.tickerID.GetTicker().ToUTF8());
        return texts;
    }

    // Selects the list row of ticker.
    static void SelectTicker(CBatchTickerSelectionDialog* sheet, const char* ticker)
    {
        CVadovuRurozeRec record;
        record.InitFromTickerID(MakeTickerIDFromText(BCFString(ticker), 0));
        // Searches the records loaded under the current type filter, so a ticker that is filtered
        // out selects nothing and reports no error.
        const BVector<CVadovuRurozeRec>& loaded = sheet->GetLoadedRecords();
        // Item IDs start at 1, since 0 means no item in the Data Browser; the record at index 0 is
        // therefore item 1.
        for (int32_t k = 0; k < loaded.GetCount(); ++k)
            if (loaded[k].tickerID.GetTicker() == BCFString(ticker))
                sheet->GetTickerList().SelectItem(DataBrowserItemID(k + 1), false);
        // Brings OK up to date with the new selection, so that a caller can check or press the
        // button at once.
        sheet->UpdateOKButton();
    }

    static bool SheetIsOpen() { return BWindowController::FindWindowControllerOfKind(FourCharCode("BatS")) != nullptr; }

    std::unique_ptr<CBatchTickerSelectionRec> mResult;
};

TEST_F(TickerSetDialogTest, TypesPanelFollowsTheBitsAndTheCheckCommands)
{
    CBatchTickerSelectionRec incoming;
    incoming.kind = CBatchTickerSelectionRec::kSecurityTypes;
    // No bits set means that the panel opens with no box checked and OK disabled. Opened by its
    // tab instead, the panel starts with the stock box checked.
    incoming.typeBits = 0;
    CBatchTickerSelectionDialog* sheet = Open(&incoming);
    ASSERT_EQ(sheet->GetCategory(), 2);
    EXPECT_EQ(Button(sheet, "okButton")->text(), QString("Add"));
    // Collected once and used after every press, which relies on the check commands changing the
    // boxes in place and not rebuilding the panel.
    const auto boxes = sheet->GetWindowRef()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 7);

    struct Step
    {
        const char* button;   // nullptr: none, the state as opened
        int checked;
        bool okActive;
    };
    // The panel's own buttons send 'CAll' and 'UCAl'.
    const Step steps[] = {{nullptr, 0, false}, {"checkAllButton", 7, true}, {"uncheckAllButton", 0, false},
                          {"checkAllButton", 7, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.button != nullptr ? step.button : "opened");
        if (step.button != nullptr)
        {
            // Fatal on purpose: Press would dereference the null pointer.
            ASSERT_NE(Button(sheet, step.button), nullptr);
            EXPECT_TRUE(Button(sheet, step.button)->isVisible());
            Press(sheet, step.button);
        }
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->isChecked(); }),
                  step.checked);
        EXPECT_EQ(Button(sheet, "okButton")->isEnabled(), step.okActive);
    }
    // The buttons lie inside the sheet, clear of the boxes and of OK and Cancel.
    const QRect inside = sheet->GetWindowRef()->rect();
    for (const char* name : {"checkAllButton", "uncheckAllButton"})
    {
        const QRect button = Button(sheet, name)->geometry();
        EXPECT_TRUE(inside.contains(button)) << name;
        for (QWidget* other : std::initializer_list<QWidget*>{Button(sheet, "okButton"), Button(sheet, "cancelButton")})
            EXPECT_FALSE(button.intersects(other->geometry())) << name;
        for (QCheckBox* box : boxes)
            EXPECT_FALSE(button.intersects(box->geometry())) << name;
    }
    // The picture is for looking at and is not compared with anything. The last step left all
    // seven boxes checked.
    sheet->GetWindowRef()->grab().save(
        QString::fromStdString(Environment().ArtefactFile("ticker-set-types.png").string()));
    // Clears the seven boxes, so that the click below leaves type 3 as the only one chosen.
    Press(sheet, "uncheckAllButton");

    // Indexes only: every index once, in ticker order.
    sheet->GetWindowRef()->findChild<QCheckBox*>("typeBox3")->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
    Press(sheet, "okButton");
    EXPECT_FALSE(SheetIsOpen());
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->kind, CBatchTickerSelectionRec::kSecurityTypes);
    // Type n is bit n - 1, so type 3 alone gives 1 << 2 = 4.
    EXPECT_EQ(mResult->typeBits, 4);
    // The fixture adds SPX before DJI, so this order can only come from sorting.
    EXPECT_EQ(TickerTexts(mResult->tickers), (std::vector<std::string>{"DJI", "SPX"}));
}

TEST_F(TickerSetDialogTest, IncomingListSelectsExactlyItsTickersUnderAllTypes)
{
    // A first sheet ends with the list filtered to indexes.
    CBatchTickerSelectionDialog* first = Open(nullptr);
    ASSERT_EQ(first->GetCategory(), 1);
    auto* popup = first->GetWindowRef()->findChild<QComboBox*>("typePopup");
    popup->setCurrentIndex(2);
    // Setting the index from code is not a user's hit, so the hit is passed to the sheet by hand;
    // it then reloads the list with DJI and SPX only.
    first->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), popup);
    EXPECT_EQ(first->GetLoadedRecords().GetCount(), 2);
    SelectTicker(first, "SPX");
    Press(first, "okButton");
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(TickerTexts(mResult->tickers), (std::vector<std::string>{"SPX"}));

    // The first sheet left SPX as the remembered selection and indexes as the filter. The incoming
    // list must override both: MSFT is of type 1 and would have no row under the index filter.
    CBatchTickerSelectionRec incoming;
    incoming.kind = CBatchTickerSelectionRec::kExplicitList;
    // Inserted as MSFT, DJI but expected back as DJI, MSFT, which tells row order from insertion
    // order.
    incoming.tickers.Insert(MakeTickerIDFromText(BCFString("MSFT"), 1));
    incoming.tickers.Insert(MakeTickerIDFromText(BCFString("DJI"), 3));
    CBatchTickerSelectionDialog* sheet = Open(&incoming);
    ASSERT_EQ(sheet->GetCategory(), 1);
    EXPECT_EQ(sheet->GetWindowRef()->findChild<QComboBox*>("typePopup")->currentText(), QString("All"));
    EXPECT_EQ(sheet->GetLoadedRecords().GetCount(), 5);
    // Rows are in ticker order.
    EXPECT_EQ(SelectedTickers(sheet), (std::vector<std::string>{"DJI", "MSFT"}));
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
}

TEST_F(TickerSetDialogTest, CancelWritesThePanelButKeepsTheRunWideSelection)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    EXPECT_FALSE(Button(sheet, "okButton")->isEnabled()) << "no row selected";
    SelectTicker(sheet, "IBM");
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
    // Empties the saved category, so that the value loaded after Cancel must have been written by
    // Cancel.
    BUPrefs::SaveValue(BCFString("BatchTickerSelectionSheetCategory"), vexil::PrefValue());
    Press(sheet, "cancelButton");
    EXPECT_FALSE(SheetIsOpen());
    // Cancel leaves the result pointer untouched; the caller tells it from OK by the null.
    EXPECT_EQ(mResult, nullptr);
    int32_t category = 0;
    EXPECT_TRUE(BUPrefs::LoadLong(BCFString("BatchTickerSelectionSheetCategory"), category));
    EXPECT_EQ(category, 1);

    sheet = Open(nullptr);
    // IBM was selected when the first sheet was cancelled, so an empty list here shows that Cancel
    // did not remember it. The same choice confirmed with OK does come back in the third sheet.
    EXPECT_TRUE(SelectedTickers(sheet).empty());
    SelectTicker(sheet, "IBM");
    Press(sheet, "okButton");
    ASSERT_NE(mResult, nullptr);

    sheet = Open(nullptr);
    EXPECT_EQ(SelectedTickers(sheet), (std::vector<std::string>{"IBM"}));
}

TEST_F(TickerSetDialogTest, DoubleClickEndsTheSheetAsOK)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    SelectTicker(sheet, "AAPL");
    // Item 1 is AAPL, the first row in ticker order and the one just selected. The notification is
    // sent directly, so the flushing that Press does has to follow here.
    sheet->GetTickerList().ItemNotification(1, kDataBrowserItemDoubleClicked);
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_FALSE(SheetIsOpen());
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->kind, CBatchTickerSelectionRec::kExplicitList);
    EXPECT_EQ(TickerTexts(mResult->tickers), (std::vector<std::string>{"AAPL"}));
    // The parent is told once, with the kind code of the sheet, so it can tell which sheet ended.
    ASSERT_EQ(mParent->results.size(), 1u);
    EXPECT_EQ(mParent->results[0].second, FourCharCode("BatS"));
}

TEST_F(TickerSetDialogTest, TabsSwitchPanelsOnlyWhenAnotherIsChosen)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    const BCFString key("BatchTickerSelectionSheetCategory");
    // Emptied first, so that the failed load below shows that choosing the tab already shown
    // returns without saving.
    BUPrefs::SaveValue(key, vexil::PrefValue());
    sheet->SwitchCategory(1);
    int32_t category = 0;
    EXPECT_FALSE(BUPrefs::LoadLong(key, category)) << "the shown tab writes nothing";

    struct Case
    {
        int32_t asked, shown;
        bool okActive;   // nothing chosen yet on either panel but the types' stock box
    };
    // 7 is no category and falls back to 1. On 2 OK is active at once because the stock box starts
    // checked.
    const Case cases[] = {{3, 3, false}, {2, 2, true}, {7, 1, false}};
    for (const Case& c : cases)
    {
        // No events are flushed in this loop, so the panel and the OK button must have changed by
        // the time the call returns.
        sheet->SwitchCategory(c.asked);
        EXPECT_EQ(sheet->GetCategory(), c.shown) << c.asked;
        EXPECT_EQ(Button(sheet, "okButton")->isEnabled(), c.okActive) << c.asked;
    }
    // findChildren also returns hidden widgets, so a count of 0 means that the boxes were removed
    // and not just hidden.
    EXPECT_EQ(sheet->GetWindowRef()->findChildren<QCheckBox*>().size(), 0) << "the types panel is gone";
}

// The portfolio panel's pop-up is filled in after the panel is fitted to the font: at a
// larger font it still holds its longest item, and the panel keeps one fixed size that
// holds it whether the sheet opens on it or the user clicks its tab; at 9 pt the panel
// keeps its form's size.
TEST_F(TickerSetDialogTest, PortfolioPanelHoldsItsPopUpAtTheFontOpenedOnItOrByItsTab)
{
    // The font belongs to the whole application. The destructor puts it back even when a failed
    // ASSERT leaves the test early.
    struct FontGuard
    {
        QFont standard = QApplication::font();
        ~FontGuard() { QApplication::setFont(standard); }
    } guard;
    for (const int points : {9, 12})
    {
        SCOPED_TRACE(points);
        QFont font = guard.standard;
        font.setPointSize(points);
        QApplication::setFont(font);
        // Filled in opening order: sizes[0] from the sheet opened on the portfolio panel, sizes[1]
        // from the one that reached it by its tab.
        std::vector<QSize> sizes;
        for (const int32_t opensOn : {CBatchTickerSelectionRec::kPortfolioFile, CBatchTickerSelectionRec::kSecurityTypes})
        {
            CBatchTickerSelectionRec incoming;
            incoming.kind = opensOn;
            CBatchTickerSelectionDialog* sheet = Open(&incoming);
            QWidget* window = sheet->GetWindowRef();
            if (opensOn != CBatchTickerSelectionRec::kPortfolioFile)
            {
                auto* tabs = window->findChild<QTabBar*>("tabs");
                ASSERT_NE(tabs, nullptr);
                // Categories count from 1 and tab indexes from 0, hence the - 1.
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CBatchTickerSelectionRec::kPortfolioFile - 1).center());
                // The panel is built when the hit the bar posts arrives.
                ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->GetCategory() == CBatchTickerSelectionRec::kPortfolioFile; }));
            }
            QCoreApplication::processEvents();
            auto* popup = window->findChild<QComboBox*>("portfolioPopup");
            ASSERT_NE(popup, nullptr);
            EXPECT_GE(popup->width(), popup->sizeHint().width()) << opensOn;
            EXPECT_TRUE(window->rect().contains(popup->geometry())) << opensOn;
            EXPECT_EQ(window->minimumSize(), window->maximumSize()) << opensOn << ": the panel has a fixed size";
            sizes.push_back(window->size());
            // Ends this sheet before the next one opens, so the second size is measured on a new
            // window.
            Press(sheet, "cancelButton");
            ASSERT_FALSE(SheetIsOpen());
        }
        // Both entries exist here, since a failed ASSERT in the loop would have left the test.
        EXPECT_EQ(sizes[0], sizes[1]);
        if (points == 9)
            EXPECT_EQ(sizes[0], QSize(322, 177));
    }
}

TEST_F(TickerSetDialogTest, TypingSelectsTheTickerAndExpiresAfterAPause)
{
    ManualClock clock(0, 1000000);
    ManualMainLoop loop;
    // Both are set before the sheet opens, so that no timer or time stamp of the sheet comes from
    // the real ones.
    SetClock(&clock);
    SetMainLoop(&loop);
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    QWidget* list = sheet->GetTickerList().GetControlRef();

    // "I" and "IB" find IBM; "IBX" sorts after IBM, so the next row, MSFT, is taken. A pause of
    // 0.5 s keeps the typed text and 1.3 s drops it, so D starts afresh. Down moves the selection
    // to IBM but leaves the text, and E then makes "DE", whose next ticker is DJI. Escape clears
    // the selection.
    struct Step
    {
        double pause;    // seconds since the previous key
        Qt::Key key;
        const char* selected;   // "" none
    };
    // Sorted by ticker: AAPL DJI IBM MSFT SPX.
    const Step steps[] = {
        {0, Qt::Key_I, "IBM"},   {0.5, Qt::Key_B, "IBM"},  {0.5, Qt::Key_X, "MSFT"},   // "IBX": the next ticker
        {1.3, Qt::Key_D, "DJI"},
        {0.1, Qt::Key_Down, "IBM"}, {0.1, Qt::Key_E, "DJI"},   // the list moves; "DE" keeps typing on
        {0.1, Qt::Key_Escape, ""}, {1.3, Qt::Key_Z, "SPX"},   // past the end: the last row
    };
    for (const Step& step : steps)
    {
        // Clock and loop move by the same pause, 0.5 s being 500000 microseconds, so time read
        // from the clock agrees with timers run by the loop.
        clock.AdvanceMicroseconds(uint64_t(step.pause * 1000000));
        loop.Advance(step.pause);
        QTest::keyClick(list, step.key);
        const std::vector<std::string> selected = SelectedTickers(sheet);
        // An empty selection is compared as "", which also avoids calling front() on an empty
        // vector.
        EXPECT_EQ(selected.empty() ? std::string() : selected.front(), step.selected) << step.key;
        EXPECT_LE(selected.size(), 1u);
    }

    // Sorted by type, the typed text looks for the ticker itself, then a prefix.
    sheet->GetTickerList().SetSortProperty(kVadovuRurozeTypeColumn);
    // The sort was changed from code, so the sheet is told by hand that the list's state has
    // changed.
    sheet->DoBrowserNotification(kDataBrowserUserStateChanged, list, 0);
    // The 2 s pauses make each key a new search. S and M match by prefix; no ticker starts with Q,
    // and SPX stays selected.
    const Step byType[] = {{2, Qt::Key_S, "SPX"}, {2, Qt::Key_Q, "SPX"}, {2, Qt::Key_M, "MSFT"}};
    for (const Step& step : byType)
    {
        clock.AdvanceMicroseconds(uint64_t(step.pause * 1000000));
        loop.Advance(step.pause);
        QTest::keyClick(list, step.key);
        EXPECT_EQ(SelectedTickers(sheet), std::vector<std::string>{step.selected}) << step.key;
    }
    // TearDown would close the windows too, but only after clock and loop, locals of this test,
    // are destroyed. The sheet therefore goes first, then the global pointers to them are cleared.
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    SetMainLoop(nullptr);
    SetClock(nullptr);
}

TEST_F(TickerSetDialogTest, ColumnWidthsComeBackAndArrowsMoveTheTickerBorder)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    // Both widths differ from the first widths of 90 and 180, so finding them in the next sheet
    // shows that they were restored.
    sheet->GetTickerList().SetNamedColumnWidth(kVadovuRurozeTickerColumn, 120);
    sheet->GetTickerList().SetNamedColumnWidth(kVadovuRurozeNameColumn, 150);
    Press(sheet, "cancelButton");
    vexil::PrefRef state;
    EXPECT_TRUE(BUPrefs::CopyValue(BCFString("BatchTickerSelectionSheetDBUserState"), state) && state);

    sheet = Open(nullptr);
    TVectorBrowser<CVadovuRurozeRec>& list = sheet->GetTickerList();
    EXPECT_EQ(list.GetNamedColumnWidth(kVadovuRurozeTickerColumn), 120);
    EXPECT_EQ(list.GetNamedColumnWidth(kVadovuRurozeNameColumn), 150);

    // The two widths always add up to 270. An arrow moves the border by 5: three times right from
    // 120 gives 125, 130 and then 134, where 135 is cut off. One left gives 129, and twenty more
    // would give 29 but stop at 74.
    struct Step
    {
        Qt::Key key;
        int presses;
        int ticker, name;
    };
    // The ticker column stays within 74..134; the name column takes the difference.
    const Step steps[] = {{Qt::Key_Right, 3, 134, 136}, {Qt::Key_Left, 1, 129, 141}, {Qt::Key_Left, 20, 74, 196}};
    for (const Step& step : steps)
    {
        for (int k = 0; k < step.presses; ++k)
            QTest::keyClick(list.GetControlRef(), step.key);
        EXPECT_EQ(list.GetNamedColumnWidth(kVadovuRurozeTickerColumn), step.ticker) << step.key;
        EXPECT_EQ(list.GetNamedColumnWidth(kVadovuRurozeNameColumn), step.name) << step.key;
    }
}

// Nothing saved yet: the sheet opens wide enough for every column at its first width,
// so no cell's text is cut short.
TEST_F(TickerSetDialogTest, FirstListSheetShowsEveryColumnAtItsFirstWidth)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    TVectorBrowser<CVadovuRurozeRec>& list = sheet->GetTickerList();
    const std::pair<DataBrowserPropertyID, int> firstWidths[] = {
        {kVadovuRurozeTickerColumn, 90}, {kVadovuRurozeTypeColumn, 50},    {kVadovuRurozeNameColumn, 180},
        {kVadovuRurozeCloseColumn, 80},  {kVadovuRurozeChangeColumn, 70},  {kVadovuRurozePercentColumn, 70},
        {kVadovuRurozeDateColumn, 80},   {kVadovuRurozeCountColumn, 60}};
    // The first widths add up to 680, the least width the list must have to show all columns
    // without scrolling.
    int total = 0;
    for (const auto& [column, width] : firstWidths)
    {
        EXPECT_GE(list.GetNamedColumnWidth(column), width) << column;
        total += width;
    }
    EXPECT_GE(list.GetControlRef()->width(), total);
}

TEST_F(TickerSetDialogTest, ContextualMenuActsOnTheList)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    auto* popup = sheet->GetWindowRef()->findChild<QComboBox*>("typePopup");
    popup->setCurrentIndex(2);
    sheet->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), popup);
    ASSERT_EQ(sheet->GetLoadedRecords().GetCount(), 2);

    // Items as (text, enabled) in menu order; separators as "-".
    auto items = [&] {
        // The caller owns the menu. It is fetched anew on each call, so the enabled flags reflect
        // the selection and filter of that moment. A null menu gives an empty result.
        std::unique_ptr<MenuModel> menu(sheet->GetTickerList().GetContextualMenu());
        std::vector<std::pair<std::string, bool>> shown;
        for (int32_t k = 0; menu != nullptr && k < menu->GetCount(); ++k)
        {
            const MenuItem& item = *menu->GetItem(k);
            // Separators are reported as disabled whatever their own flag says, so the expected
            // lists need no special case.
            shown.emplace_back(item.separator ? "-" : item.text.ToUTF8(), !item.separator && item.enabled);
        }
        return shown;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    // Nothing is selected, so Select None is disabled; the index filter hides three records, so
    // Show All Types is enabled.
    EXPECT_EQ(items(), (Items{{"Select All", true}, {"Select None", false}, {"-", false}, {"Show All Types", true}}));

    Command(sheet, kBatchSelectSelectAllCommand);
    EXPECT_EQ(SelectedTickers(sheet), (std::vector<std::string>{"DJI", "SPX"}));
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
    EXPECT_EQ(items()[1], (std::pair<std::string, bool>{"Select None", true}));

    Command(sheet, kBatchSelectSelectNoneCommand);
    EXPECT_TRUE(SelectedTickers(sheet).empty());
    EXPECT_FALSE(Button(sheet, "okButton")->isEnabled());

    // The command must reset the pop-up along with the list. With all five records showing, its
    // own menu item is disabled.
    Command(sheet, kBatchSelectAllTypesCommand);
    EXPECT_EQ(sheet->GetLoadedRecords().GetCount(), 5);
    EXPECT_EQ(popup->currentText(), QString("All"));
    EXPECT_EQ(items()[3], (std::pair<std::string, bool>{"Show All Types", false}));
}

TEST_F(TickerSetDialogTest, ListDrawsFallsRedAndRisesGreen)
{
    // AAPL fell, SPX rose; the other rows have no change to colour.
    const std::pair<const char*, std::pair<double, double>> closes[] = {{"AAPL", {90, 100}}, {"SPX", {110, 100}}};
    // AAPL goes from 100 to 90 and SPX from 100 to 110, one fall and one rise.
    for (const auto& [ticker, lastAndPrevious] : closes)
    {
        CVadovuRurozeRec record;
        // The types must match those the fixture used: SPX is 3 and AAPL is 1.
        record.InitFromTickerID(MakeTickerIDFromText(BCFString(ticker), ticker[0] == 'S' ? 3 : 1));
        record.lastLine.date = 3800000000u;
        record.lastLine.close = BPrice::FromDouble(lastAndPrevious.first);
        record.previousLine.date = 3799900000u;
        record.previousLine.close = BPrice::FromDouble(lastAndPrevious.second);
        record.count = 2;
        // Takes the place of the fixture's record for the ticker, and is done before Open so that
        // the sheet loads the prices.
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    QWidget* list = sheet->GetTickerList().GetControlRef();
    // Wider than the 680 that the columns take at their first widths, so the coloured change
    // columns are in the picture.
    list->resize(900, 200);
    const QImage image = list->grab().toImage();
    image.save(QString::fromStdString(Environment().ArtefactFile("ticker-set-list.png").string()));
    int reds = 0;
    int greens = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            // Each comparison adds 0 or 1. A pixel of 200, 30, 30 counts as red, while black,
            // white and grey text has nearly equal parts and counts as neither. The margins leave
            // room for smoothed edges.
            reds += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
            greens += c.green() > c.red() + 50 && c.green() > c.blue() + 50;
        }
    // More than ten pixels are asked for, so a few stray ones at the edges of letters do not pass
    // as coloured text.
    EXPECT_GT(reds, 10);
    EXPECT_GT(greens, 10);
}

} // namespace vexil::test
