/*
 * Drives the trading system window as a user would, through its named widgets, its pop-ups and the
 * commands sent to its event target, and compares what it shows with the record behind it. A test
 * either opens an untitled window or first writes a document into the trading systems folder and
 * opens that path, then takes the last window in the controller list as the one to work on. One
 * window serves every rule, order and stops pane, so a row has to be selected before the controls
 * of its pane are used. Refusals are read from the window's own alert sheet, or from the recorded
 * alerts when no window came into being. Two tests also look at drawn pixels and so wait for the
 * window manager first.
 */
#include "systemtest/ui/CTradingSystemWindow.h"

#include "foundation/AliasRecord.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "foundation/BFile.h"
#include "foundation/BUPrefs.h"
#include "foundation/PrefsStore.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/ui/TradingSystemDefaults.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "tests/ui/MaximisedRoundTripTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class TradingSystemWindowTest : public test::FormulaWindowTest
{
protected:
    void SetUp() override
    {
        test::FormulaWindowTest::SetUp();
        // Both calls are needed for a window to start from the stored defaults, and they are
        // repeated in this order after the context is recreated, which is how a restart is
        // imitated.
        CTradingSystemWindow::Register();
        CTradingSystemWindow::ReadDefaultPrefs();
        mFolder = GetDataFolders().tradingSystems;
    }
    void TearDown() override
    {
        test::FormulaWindowTest::TearDown();
    }

    // The list is fetched anew on each call and also holds windows that are not visible yet: a
    // window still waiting behind its password sheet is found here.
    static std::vector<BWindowController*> Windows()
    {
        return BWindowController::GetWindowControllersOfKind(kTradingSystemWindowKind);
    }
    // Relies on the list being in opening order, newest last. Null when no window is open or when
    // the last one is of another class.
    static CTradingSystemWindow* Newest()
    {
        const auto windows = Windows();
        return windows.empty() ? nullptr : dynamic_cast<CTradingSystemWindow*>(windows.back());
    }
    // The null path asks for an untitled window. A failed opening is reported but does not stop
    // the test, so the answer may then be null or an older window.
    CTradingSystemWindow* NewWindow()
    {
        EXPECT_TRUE(CTradingSystemWindow::OpenWindow(nullptr));
        return Newest();
    }
    // Asks isHidden rather than isVisible, since a child of a window that is not on screen is
    // never visible. What counts here is whether the widget itself was hidden by the pane logic,
    // so the tests need not show the window.
    static bool Shown(BWindowController* window, const char* name)
    {
        return !Child<QWidget>(window, name)->isHidden();
    }
    // Chooses item (from 1) of a pop-up as a click would.
    static void Choose(BWindowController* window, const char* name, int item)
    {
        // Items count from 1 and combo box indexes from 0. Setting the index in code does not emit
        // activated, which Qt keeps for choices made by the user, so it is emitted by hand; this
        // also works when the item was already the current one.
        auto* popup = Child<QComboBox>(window, name);
        popup->setCurrentIndex(item - 1);
        emit popup->activated(item - 1);
        QCoreApplication::sendPostedEvents();
    }
    static void Click(QAbstractButton* button)
    {
        // Clicks close to the left edge at half height, because a check box reacts only to clicks
        // on its indicator and label, and these may not reach the middle of a wide one.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QCoreApplication::sendPostedEvents();
    }
    void Replace(CTradingSystemWindow* window, const char* text)
    {
        // Empties the editor with a key press, as a user would, before typing. Type alone adds to
        // the text already there.
        Child<QPlainTextEdit>(window, "formulaEditor")->selectAll();
        QTest::keyClick(Child<QPlainTextEdit>(window, "formulaEditor"), Qt::Key_Backspace);
        Type(window, text);
    }
    fs::path SaveSystem(const char* name, const CTradingSystemRec& system)
    {
        // The document is saved from a copy, so the caller's record stays as it was. The answered
        // path is the one to give to OpenWindow.
        BFile file(mFolder, BCFString::FromUTF8(name));
        CTradingSystemRec copy = system;
        SaveTradingSystemDocument(file, copy, CTradingSystemWindowStateRec());
        return mFolder / name;
    }
    static bool ItemEnabled(BPopupMenu popup, int item)
    {
        // Reads the menu's own data, whose items count from 0, so item 1 is entry 0. The item must
        // exist, as the result is used unchecked.
        return popup.GetMenuRefData()->GetItem(item - 1)->enabled;
    }
    static std::string AlertText(BWindowController* window)
    {
        // Joins the main and the informative text with a bar, so one search covers both. Empty
        // when there is no sheet or when the sheet is not a message box.
        auto* box = qobject_cast<QMessageBox*>(window->GetAlertSheet());
        return box == nullptr ? "" : (box->text() + "|" + box->informativeText()).toStdString();
    }

    fs::path mFolder;
};

TEST_F(TradingSystemWindowTest, UntitledWindowsAreNumberedAndOpenFilesComeToTheFront)
{
    // The first untitled window carries no number; the second and third get 2 and 3, and the name
    // label follows the title.
    for (const char* title : {"Trading System", "Trading System 2", "Trading System 3"}) {
        CTradingSystemWindow* window = NewWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetTitleText().ToUTF8(), title);
        EXPECT_EQ(Child<QLabel>(window, "nameText")->text().toStdString(), title);
    }
    const Rect content = Newest()->GetWindowBounds(33);
    EXPECT_EQ(content.right - content.left, 595);
    EXPECT_EQ(content.bottom - content.top, 300);
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    // Numbering goes on after all windows are closed: the next one is 4, not a fresh start without
    // a number.
    EXPECT_EQ(NewWindow()->GetTitleText().ToUTF8(), "Trading System 4");
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();

    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > O");
    const fs::path file = SaveSystem("Breakout.tradingsystem", system);
    // The same file is opened by two routes, the document opener and the window class. Both answer
    // true, yet only one window may exist afterwards.
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBSY"), file));
    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&file));
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Newest()->GetRecord().Name.ToUTF8(), "Breakout.tradingsystem");
    EXPECT_EQ(Newest()->GetEditor().GetText().ToUTF8(), "C > O");
    // A new document has no file to match, so this adds a second window beside the open one.
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSY")));
    EXPECT_EQ(Windows().size(), 2u);
}

TEST_F(TradingSystemWindowTest, PanesShowByRowAndRuleType)
{
    CTradingSystemWindow* window = NewWindow();
    struct Case
    {
        int32_t row;
        // Each flag is the expected visibility of the widgets compared below, for the row given
        // first.
        bool ruleType, editor, orderType, whenTaken, orderGroup, stops;
    };
    // Defaults: Enter Long and Exit Long are custom formulas, Enter Short "same as".
    const Case cases[] = {
        {2, true, true, false, false, false, false},  {4, true, false, false, false, false, false},
        {7, false, false, true, true, false, false},  {9, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        window->SelectItem(c.row);
        EXPECT_EQ(Shown(window, "ruleType"), c.ruleType) << c.row;
        EXPECT_EQ(Shown(window, "formulaEditor"), c.editor) << c.row;
        // The status line belongs to the editor and the label to the stops pane, so each shares
        // the flag of its companion instead of having one of its own.
        EXPECT_EQ(Shown(window, "statusText"), c.editor) << c.row;
        EXPECT_EQ(Shown(window, "orderType"), c.orderType) << c.row;
        EXPECT_EQ(Shown(window, "whenTaken"), c.whenTaken) << c.row;
        EXPECT_EQ(Shown(window, "orderGroup"), c.orderGroup) << c.row;
        EXPECT_EQ(Shown(window, "lossBox"), c.stops) << c.row;
        EXPECT_EQ(Shown(window, "stopsLabel4910"), c.stops) << c.row;
    }
    // Not Used hides the editor and keeps the formula; Custom Formula brings it back.
    window->SelectItem(2);
    Type(window, "C > 10");
    // The rule type only decides whether the formula is shown. If choosing Not Used cleared the
    // text, a user trying out the pop-up would lose the rule.
    Choose(window, "ruleType", kRuleNotUsed);
    EXPECT_FALSE(Shown(window, "formulaEditor"));
    Choose(window, "ruleType", kRuleCustomFormula);
    EXPECT_TRUE(Shown(window, "formulaEditor"));
    EXPECT_EQ(window->GetEditor().GetText().ToUTF8(), "C > 10");
    // Order type 4 shows the group instead of "Orders Taken".
    window->SelectItem(8);
    Choose(window, "orderType", 4);
    EXPECT_TRUE(Shown(window, "orderGroup"));
    EXPECT_FALSE(Shown(window, "whenTaken"));
}

// Order type 2 cannot be combined with item 1 of the pop-up, so choosing it moves the selection
// and the record to 2 and disables item 1. Going back to order type 1 enables item 1 again but
// leaves 2 selected: the earlier choice is not restored.
TEST_F(TradingSystemWindowTest, MarketOnOpenCannotBeTakenToday)
{
    CTradingSystemWindow* window = NewWindow();
    window->SelectItem(kRowEntry);
    BPopupMenu whenTaken(3110, window->GetWindowRef());
    EXPECT_EQ(whenTaken.GetSelectedItem(), 1);
    Choose(window, "orderType", 2);
    EXPECT_EQ(window->GetRecord().EntryExecution.WhenTaken, 2);
    EXPECT_EQ(whenTaken.GetSelectedItem(), 2);
    EXPECT_FALSE(ItemEnabled(whenTaken, 1));
    Choose(window, "orderType", 1);
    EXPECT_TRUE(ItemEnabled(whenTaken, 1));
    EXPECT_EQ(whenTaken.GetSelectedItem(), 2);
    EXPECT_TRUE(window->HasUnsavedChanges());
}

TEST_F(TradingSystemWindowTest, LimitOrdersAlwaysPlaceAnOrder)
{
    CTradingSystemWindow* window = NewWindow();
    window->SelectItem(kRowEntry);
    Choose(window, "orderType", 4);
    auto* useLimit = Child<QCheckBox>(window, "useLimit");
    auto* useStop = Child<QCheckBox>(window, "useStop");
    EXPECT_TRUE(useLimit->isChecked());
    EXPECT_EQ(window->GetRecord().EntryExecution.UseLimit, 1);
    // The limit is the only box ticked here, so the click must not clear it. Once the stop is
    // ticked as well, the same click does: at least one of the two has to stay on.
    Click(useLimit);
    EXPECT_TRUE(useLimit->isChecked());
    Click(useStop);
    Click(useLimit);
    EXPECT_FALSE(useLimit->isChecked());
    EXPECT_TRUE(useStop->isChecked());
}

// A rule defined as the same as, or the opposite of, itself would have no meaning, so those two
// items are disabled for the rule being edited. For row r they are items r + 1 and r + 6: row 2
// disables 3 and 8, row 5 disables 6 and 11. The other rules' items must stay enabled, which also
// proves that the menu is updated on each change of row. Item 7 is left out of the check.
TEST_F(TradingSystemWindowTest, RuleSourceMenuRefusesTheRuleItself)
{
    CTradingSystemWindow* window = NewWindow();
    BPopupMenu rules(1130, window->GetWindowRef());
    struct Case
    {
        int32_t row;
        int sameAs, opposite;
    };
    for (const Case c : {Case{2, 3, 8}, Case{3, 4, 9}, Case{4, 5, 10}, Case{5, 6, 11}}) {
        window->SelectItem(c.row);
        for (int item = 3; item <= 11; ++item) {
            if (item == 7)
                continue;
            EXPECT_EQ(ItemEnabled(rules, item), item != c.sameAs && item != c.opposite)
                << "row " << c.row << " item " << item;
        }
    }
}

TEST_F(TradingSystemWindowTest, AmountFieldsFilterAndPanesKeepTheirValues)
{
    CTradingSystemWindow* window = NewWindow();
    window->SelectItem(kRowEnterLong);
    Type(window, "C > O AND V > 100");
    Child<QPlainTextEdit>(window, "formulaEditor")->setFocus();
    // Offsets 4 to 9 cover "O AND". The selection is expected to return with the text after the
    // window has shown two other panes.
    window->GetEditor().GetView().SetSelection(4, 9);

    window->SelectItem(kRowEntry);
    Choose(window, "orderType", 4);
    auto* limit = Child<QLineEdit>(window, "limitAmount");
    limit->clear();
    // The limit amount takes a minus sign, while the loss amount further down drops it as it is
    // typed, so the same keys leave "-1.5" in one field and "1.5" in the other.
    QTest::keyClicks(limit, QStringLiteral("-1.5"));
    EXPECT_EQ(limit->text(), QStringLiteral("-1.5"));

    window->SelectItem(kRowStops);
    auto* loss = Child<QLineEdit>(window, "lossAmount");
    loss->clear();
    QTest::keyClicks(loss, QStringLiteral("-1.5"));
    EXPECT_EQ(loss->text(), QStringLiteral("1.5"));

    window->SelectItem(kRowEnterLong);
    EXPECT_EQ(window->GetEditor().GetText().ToUTF8(), "C > O AND V > 100");
    int32_t start = 0;
    int32_t end = 0;
    window->GetEditor().GetView().GetSelection(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    window->SelectItem(kRowEntry);
    // The same field widget is read again after two changes of pane. The record must hold the
    // number with its sign, not just the text.
    EXPECT_EQ(limit->text(), QStringLiteral("-1.5"));
    EXPECT_EQ(window->GetRecord().EntryExecution.LimitTriggerAmt, -1.5);
    window->SelectItem(kRowStops);
    EXPECT_EQ(loss->text(), QStringLiteral("1.5"));
}

TEST_F(TradingSystemWindowTest, TypingMarksModifiedAndTheStatusTells)
{
    CTradingSystemWindow* window = NewWindow();
    // Lets timers of the main loop that are due within a quarter of a second fire, so that a
    // delayed check cannot mark an untouched window as modified unnoticed.
    mLoop.Advance(0.25);
    EXPECT_FALSE(window->HasUnsavedChanges());
    Type(window, "C > O");
    EXPECT_TRUE(window->HasUnsavedChanges());
    EXPECT_EQ(Child<QLabel>(window, "statusText")->text().toStdString(), "Syntax: OK");
    Replace(window, "C + O - 1 Blah");
    const std::string status = Child<QLabel>(window, "statusText")->text().toStdString();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the parser's own wording open.
    EXPECT_EQ(status.rfind("Syntax Error: ", 0), 0u) << status;
    // The command selects the text at fault. In "C + O - 1 Blah" the unknown word takes offsets 10
    // to 14, the end being exclusive.
    BCarbonEvent::SendCommandToTarget(FourCharCode("Synt"), window->GetEventTarget());
    int32_t start = 0;
    int32_t end = 0;
    window->GetEditor().GetView().GetSelection(start, end);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 14);
    // Switching panes is no edit.
    window->SetModified(false);
    window->SelectItem(kRowStops);
    window->SelectItem(kRowEnterLong);
    // The clock is moved on before the check, so that a change noticed late would still be caught.
    mLoop.Advance(0.25);
    EXPECT_FALSE(window->HasUnsavedChanges());
}

TEST_F(TradingSystemWindowTest, RunTestRefusesWhatCannotRun)
{
    const auto opened = [] { return BWindowController::GetWindowControllersOfKind(kSystemTestSpecKind); };

    CTradingSystemRec unused;
    // The rules count from 1 to 4, while their rows in the list are 2 to 5.
    for (int32_t rule = 1; rule <= 4; ++rule)
        unused.SetRuleType(rule, kRuleNotUsed);
    CTradingSystemRec circular;
    circular.EnterLongType = 4;   // same as Exit Long
    circular.ExitLongType = 3;    // same as Enter Long
    // With one custom formula present the system passes the rule about needing at least one, so
    // the refusal can come only from the loop between the other two.
    circular.EnterShortType = kRuleCustomFormula;
    circular.EnterShortFormula = BCFString("C > O");
    CTradingSystemRec badExitLong;
    // The first rule is correct, so the window has to look past it and find the error in the
    // second.
    badExitLong.EnterLongFormula = BCFString("C > O");
    badExitLong.ExitLongFormula = BCFString("C < O Blah");
    const struct
    {
        const char* name;
        const CTradingSystemRec* system;
        const char* message;
        // The row expected to be selected after the refusal. The first two messages leave the
        // selection alone; a syntax error moves it to the rule at fault.
        int32_t row;
    } cases[] = {
        {"Unused.tradingsystem", &unused, "At least one of the four Rules must be specified with a Custom Formula.",
         kRowStops},
        {"Circular.tradingsystem", &circular,
         "The specified 'opposite of/same as' trading Rules contain an infinite circular reference.", kRowStops},
        {"Bad.tradingsystem", &badExitLong,
         "Please correct any syntax errors in this Trading System document before attempting to Run a Test with it.",
         3},
    };
    for (const auto& c : cases) {
        const fs::path file = SaveSystem(c.name, *c.system);
        ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&file));
        CTradingSystemWindow* window = Newest();
        // Starts away from the rules, so that landing on row 3 can only come from the refusal.
        window->SelectItem(kRowStops);
        BCarbonEvent::SendCommandToTarget(FourCharCode("SWRT"), window->GetEventTarget());
        EXPECT_EQ(window->GetRunTestMessage().ToUTF8(), c.message) << c.name;
        EXPECT_NE(AlertText(window).find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(window->GetSelectedItem(), c.row) << c.name;
        if (c.row == 3) {
            int32_t start = 0;
            int32_t end = 0;
            window->GetEditor().GetView().GetSelection(start, end);
            // In "C < O Blah" the unknown word begins at offset 6.
            EXPECT_EQ(start, 6);
            EXPECT_GT(end, start);
        }
    }
    EXPECT_TRUE(opened().empty());

    // A correct system never saved asks for a save first.
    CTradingSystemWindow* fresh = NewWindow();
    // A new system has custom formulas for both Enter Long and Exit Long, so both get a correct
    // text; otherwise the refusal could be about syntax instead of the missing file.
    Type(fresh, "C > O");
    fresh->SelectItem(3);
    Type(fresh, "C < O");
    BCarbonEvent::SendCommandToTarget(FourCharCode("SWRT"), fresh->GetEventTarget());
    EXPECT_EQ(fresh->GetAlertSheetTag(), int32_t(FourCharCode("NTSR")));
    EXPECT_TRUE(opened().empty());

    // A saved one is saved and handed to the set-up window.
    CTradingSystemRec good;
    good.EnterLongFormula = BCFString("C > O");
    good.ExitLongFormula = BCFString("C < O");
    const fs::path file = SaveSystem("Good.tradingsystem", good);
    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&file));
    CTradingSystemWindow* window = Newest();
    // Typed in front of the stored formula, this gives "1 + C > O", which is still correct. The
    // window now has unsaved changes, and the run must save them before it opens the set-up
    // window.
    Type(window, "1 + ");
    BCarbonEvent::SendCommandToTarget(FourCharCode("SWRT"), window->GetEventTarget());
    ASSERT_EQ(opened().size(), 1u);
    const auto* setUp = dynamic_cast<CSystemTestSpecWindow*>(opened()[0]);
    ASSERT_NE(setUp, nullptr);
    // Compares the files themselves, so a different spelling of the path in the resolved alias
    // does not matter.
    EXPECT_TRUE(fs::equivalent(ResolveAliasToFSRef(setUp->GetSpec().TradingSystemFileRef.Get()), file));
    EXPECT_FALSE(window->HasUnsavedChanges());
}

TEST_F(TradingSystemWindowTest, SaveWindowAsDefaultStoresTheFieldsForTheNextRun)
{
    CTradingSystemWindow* window = NewWindow();
    Type(window, "C > O");
    window->SelectItem(kRowExit);
    Choose(window, "orderType", 2);
    window->SelectItem(kRowStops);
    Click(Child<QCheckBox>(window, "lossBox"));
    auto* loss = Child<QLineEdit>(window, "lossAmount");
    loss->clear();
    QTest::keyClicks(loss, QStringLiteral("2.5"));
    BCarbonEvent::SendCommandToTarget(FourCharCode("SvWn"), window->GetEventTarget());

    const std::vector<std::string> keys = GetTradingSystemDefaultKeys();
    // The number of stored fields is fixed here, so a field added to or dropped from the defaults
    // has to be matched in this test. The prefix below is compared letter for letter, as stored
    // values are found by their exact key.
    ASSERT_EQ(keys.size(), 45u);
    for (const std::string& key : keys) {
        EXPECT_EQ(key.rfind("CTradingSystemWindowDefualt", 0), 0u) << key;
        EXPECT_TRUE(Environment().Context().GetPrefs().Copy(BCFString::FromUTF8(key)).has_value()) << key;
    }
    EXPECT_TRUE(Environment().Context().GetPrefs().Copy(BCFString("CTradingSystemWindowSizePrefsRect")).has_value());

    // Within the run a new window takes the whole record, formulas included.
    EXPECT_EQ(NewWindow()->GetEditor().GetText().ToUTF8(), "C > O");

    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    // Stands in for quitting and starting again: what a window shows from here on can come only
    // from the stored preferences, not from the record kept during the run.
    Environment().RecreateContext();
    CTradingSystemWindow::Register();
    CTradingSystemWindow::ReadDefaultPrefs();
    CTradingSystemWindow* restarted = NewWindow();
    const CTradingSystemRec& system = restarted->GetRecord();
    EXPECT_EQ(system.ExitExecution.OrderType, 2);
    // Never chosen by this test: it follows from order type 2, which cannot be taken at item 1.
    EXPECT_EQ(system.ExitExecution.WhenTaken, 2);
    EXPECT_EQ(system.Stops.LossStopBool, 1);
    EXPECT_EQ(system.Stops.LossStopAmt, 2.5);
    // Formulas are carried over only within a run. The stored fields leave them out, so after the
    // restart the rule is empty while orders and stops are back.
    EXPECT_TRUE(system.EnterLongFormula.GetLength() == 0);
    EXPECT_EQ(restarted->GetEditor().GetText().ToUTF8(), "");
}

TEST_F(TradingSystemWindowTest, DefaultsFromALockedWindowLockNewWindowsOfTheRun)
{
    CTradingSystemRec locked;
    locked.EnterLongFormula = BCFString("C > O");
    locked.PasswordFlag = 1;
    locked.Password.Set(BCFString("Gate"));
    const fs::path file = SaveSystem("Locked.tradingsystem", locked);
    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&file));
    CTradingSystemWindow* window = Newest();
    BWindowController* sheet = window->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    // The password was set as "Gate" and is accepted as "gate", so its case does not matter.
    QTest::keyClicks(Child<QLineEdit>(sheet, "passwordField"), QStringLiteral("gate"));
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(Child<QPushButton>(sheet, "okButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    // The window becomes visible only once the password has been accepted. Without this the save
    // below would be sent to a window that is still locked.
    ASSERT_TRUE(window->GetWindowRef()->isVisible());
    BCarbonEvent::SendCommandToTarget(FourCharCode("SvWn"), window->GetEventTarget());

    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(nullptr));
    CTradingSystemWindow* fresh = Newest();
    // Within the run the defaults are the whole record, formulas and lock included. The new window
    // therefore stays hidden behind its own password sheet; shown at once, it would reveal the
    // locked formulas.
    EXPECT_FALSE(fresh->GetWindowRef()->isVisible());
    ASSERT_NE(fresh->GetChildSheet(), nullptr);
    EXPECT_EQ(fresh->GetChildSheet()->GetKind(), FourCharCode("PWRq"));
}

TEST_F(TradingSystemWindowTest, SavedMaximisedReopensMaximisedWithItsUserSize)
{
    CTradingSystemWindow* window = NewWindow();
    Type(window, "C > O");
    const fs::path file = mFolder / "Wide";
    // The helper does the saving and reopening through these two callbacks. The first returns
    // nothing, as ASSERT_TRUE requires; the second answers null when the file does not open.
    test::ExpectMaximisedRoundTrip(
        window, [this](BWindowController* w) { ASSERT_TRUE(dynamic_cast<CTradingSystemWindow*>(w)->SaveAs(BCFString("Wide"), mFolder, false, false)); },
        [&file] { return CTradingSystemWindow::OpenWindow(&file) ? Newest() : nullptr; });
}

// A document whose verifier asks for 10,000,000 iterations is refused as it is
// read, with the damaged-lock message: no window, no password sheet, no hashing.
TEST_F(TradingSystemWindowTest, ADamagedLockIsRefusedAtOnce)
{
    CTradingSystemRec locked;
    locked.PasswordFlag = 1;
    locked.Password.Set(BCFString("Gate"));
    const fs::path file = SaveSystem("Crafted.tradingsystem", locked);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string sound = "$vxp1$200000$";
    const size_t at = bytes.find(sound);
    ASSERT_NE(at, std::string::npos);
    ASSERT_GE(at, 4u);
    // The slot's byte count, high byte first, stands just before it.
    uint32_t length = 0;
    // Builds the count from four bytes: 00 00 01 02 would give 258.
    for (size_t i = at - 4; i < at; ++i)
        length = (length << 8) | uint8_t(bytes[i]);
    // The new iteration count has eight digits instead of six, so the slot grows by two bytes.
    // With the old count the document would be misread for its length, and the test would no
    // longer reach the check on iterations.
    length += 2;
    // Puts the count back from its last byte to its first, taking the lowest eight bits each time.
    // The index is lowered after the comparison, so the loop covers at - 1 down to at - 4.
    for (size_t i = at; i-- > at - 4; length >>= 8)
        bytes[i] = char(length & 0xFF);
    bytes.replace(at, sound.size(), "$vxp1$10000000$");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before it is opened.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const size_t before = Windows().size();
    EXPECT_FALSE(CTradingSystemWindow::OpenWindow(&file));
    EXPECT_EQ(Windows().size(), before);
    // The refusal comes before there is a window to carry a sheet, so it arrives as one alert
    // through the recorder, and the file name is in its message.
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    const AlertRequest& alert = mAlerts.GetAlerts()[0];
    EXPECT_NE(alert.message.ToUTF8().find("Crafted.tradingsystem"), std::string::npos) << alert.message.ToUTF8();
    EXPECT_EQ(alert.informative.ToUTF8(), "The document's password lock is damaged, so it cannot be opened");
}

TEST_F(TradingSystemWindowTest, SaveFirstAnswerAsksForAName)
{
    CTradingSystemWindow* window = NewWindow();
    Type(window, "C > O");
    window->SelectItem(3);
    Type(window, "C < O");
    BCarbonEvent::SendCommandToTarget(FourCharCode("SWRT"), window->GetEventTarget());
    ASSERT_EQ(window->GetAlertSheetTag(), int32_t(FourCharCode("NTSR")));
    // Accepting the question does not start the run: an untitled system needs a name first, so the
    // save sheet takes the question's place.
    BCarbonEvent::SendCommandToTarget(kHICommandOK, window->GetEventTarget());
    ASSERT_NE(window->GetChildSheet(), nullptr);
    EXPECT_EQ(window->GetChildSheet()->GetKind(), FourCharCode("SvAs"));
}

TEST_F(TradingSystemWindowTest, FileBrowserRenamesAndDeletions)
{
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > O");
    const fs::path first = SaveSystem("First.tradingsystem", system);
    const fs::path second = SaveSystem("Second.tradingsystem", system);
    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&first));
    CTradingSystemWindow* renamed = Newest();
    ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&second));
    CTradingSystemWindow* modified = Newest();

    const fs::path moved = mFolder / "Moved.tradingsystem";
    fs::rename(first, moved);
    fs::path param = moved;
    // The file has already moved and the event carries only its new path. The window showing that
    // file has to recognise it and take over the new name in both title and label.
    BCarbonEvent::SendToApplicationWithParam(FourCharCode("FBRn"), &param);
    EXPECT_EQ(renamed->GetTitleText().ToUTF8(), "Moved.tradingsystem");
    EXPECT_EQ(Child<QLabel>(renamed, "nameText")->text().toStdString(), "Moved.tradingsystem");

    // Gives the second window unsaved changes, the one difference that decides its fate once both
    // files are gone.
    Type(modified, "1 + ");
    fs::remove(moved);
    fs::remove(second);
    BCarbonEvent::SendSimpleToApplication(FourCharCode("SyDB"));
    test::FlushDeferredDeletes();
    // The unchanged window closes with its file. The modified one stays open as an untitled
    // document, since closing it would lose the user's edits.
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows()[0], modified);
    EXPECT_TRUE(modified->IsUntitled());
}

// Where a row of the item list put its ink: measured against the cell's own
// background, which the short labels leave free at the right end.
struct RowInk
{
    int left = -1; // first inked pixel column, from the cell's left
    int top = -1;  // first inked pixel row of that column (the first glyph's stem), from the cell's top
    QColor darkest;
    bool allGreyBlue = true; // every inked pixel has red = green <= blue
    bool allNeutral = true;  // every inked pixel has red = green = blue
};

// Scans the part of the row that lies within the picture and treats each pixel unlike the
// background sample as ink. A row without ink keeps left and top at -1, which callers must check
// before using them.
RowInk InkOfRow(const QImage& image, const QRect& row)
{
    const QRect cell = row.intersected(image.rect());
    // Sampled near the right end at half height. A label long enough to reach this point would
    // spoil the whole measurement.
    const QRgb background = image.pixel(cell.right() - 2, cell.center().y());
    RowInk ink;
    // One step above 765, the sum for pure white, so the first inked pixel is taken as the darkest
    // so far.
    int darkest = 3 * 256;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == background)
                continue;
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const int column = x - cell.left();
            // Scanning down, a column is first met at its topmost inked pixel.
            if (ink.left < 0 || column < ink.left) {
                ink.left = column;
                ink.top = y - cell.top();
            }
            // Smoothed glyph edges are blends of text and background, so the relation between the
            // channels is tested instead of one exact colour.
            ink.allGreyBlue = ink.allGreyBlue && r == g && b >= r;
            ink.allNeutral = ink.allNeutral && r == g && g == b;
            if (r + g + b < darkest) {
                darkest = r + g + b;
                ink.darkest = QColor(pixel);
            }
        }
    }
    return ink;
}

TEST_F(TradingSystemWindowTest, ItemListDrawsHeadingsGreyBlueAndOnePointLower)
{
    CTradingSystemWindow* window = NewWindow();
    auto* list = Child<QTreeView>(window, "itemList");
    window->GetWindowRef()->show();
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Rows count from 1 as in SelectItem, while the model counts from 0.
    auto ink = [&](int row) { return InkOfRow(image, list->visualRect(list->model()->index(row - 1, 0))); };

    // Every label starts with a capital whose stem tops out at the cap height.
    const RowInk entry = ink(7);
    ASSERT_GE(entry.top, 0);
    // Plain labels are indented against headings by the width of three blanks, with one pixel
    // allowed below for rounding.
    const int blanks = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("   "));
    for (int heading : {1, 6}) {
        SCOPED_TRACE(heading);
        const RowInk row = ink(heading);
        // Both rows start with a capital, so the difference in their tops is the distance the
        // heading's text is lowered.
        EXPECT_EQ(row.top, entry.top + 1);
        EXPECT_TRUE(row.allGreyBlue);
        // Fully covered pixels reach the heading colour (16-bit 0x88B8, 0x88B8, 0x9470).
        EXPECT_NEAR(row.darkest.red(), 0x88, 4);
        EXPECT_NEAR(row.darkest.blue(), 0x94, 4);
        EXPECT_GE(entry.left - row.left, blanks - 1);
    }
    // Plain rows (the unselected ones) are black.
    for (int plain : {3, 5, 8}) {
        SCOPED_TRACE(plain);
        const RowInk row = ink(plain);
        EXPECT_EQ(row.top, entry.top);
        EXPECT_TRUE(row.allNeutral);
        EXPECT_LT(row.darkest.red(), 0x30);
        EXPECT_EQ(row.left, entry.left);
    }
}

// Every pane, each order type of the exit pane and the stops: texts whole, controls
// inside the window and clear of each other.
TEST_F(TradingSystemWindowTest, EveryPaneShowsItsTextsWhole)
{
    CTradingSystemWindow* window = NewWindow();
    window->GetWindowRef()->show();
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    // Reports each fault without stopping, so a single run lists the problems of all panes, each
    // with the pane it belongs to.
    const auto expectWhole = [window](const std::string& pane) {
        for (const std::string& fault : FindFormFaults(window->GetWindowRef()))
            ADD_FAILURE() << pane << ": " << fault;
    };
    for (int32_t row = kRowEnterLong; row <= kRowStops; ++row)
    {
        // The heading lies between the rule rows and the order rows and has no pane of its own.
        if (row == kRowExecutionHeading)
            continue;
        window->SelectItem(row);
        expectWhole("row " + std::to_string(row));
    }
    window->SelectItem(kRowExit);
    // The exit pane changes its controls with the order type, so each type counts as a layout of
    // its own.
    for (int item = 1; item <= Child<QComboBox>(window, "orderType")->count(); ++item)
    {
        Choose(window, "orderType", item);
        expectWhole("order type " + std::to_string(item));
    }
    window->SelectItem(kRowStops);
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("trading-system-stops.png"));
    EXPECT_EQ(Child<QCheckBox>(window, "maxLengthBox")->text().toStdString(), "Maximum Trade Length");
}

TEST_F(TradingSystemWindowTest, ScreenshotOfARuleInError)
{
    // The build's icons, when the build has drawn them.
    test::ScopedBuiltResources resources;
    CTradingSystemWindow* window = NewWindow();
    Type(window, "MA(C, 20) > Blah");
    window->GetWindowRef()->show();
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const QImage image =
        SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("trading-system-rule-in-error.png"));
    // The same width as a new window's content: a long error message in the status line must not
    // stretch the window.
    EXPECT_EQ(image.width(), 595);
    EXPECT_EQ(Child<QLabel>(window, "statusText")->text().toStdString().rfind("Syntax Error: ", 0), 0u);
}

} // namespace
} // namespace vexil::test
