// The system test set-up window: panes by tab and type, parameter rows, the
// systems list, the count line, the accounting labels, validation and the
// stored defaults.
#include "systemtest/ui/CSystemTestSpecWindow.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/FolderWalk.h"
#include "foundation/MainLoop.h"
#include "foundation/ProcessContext.h"
#include "systemtest/SystemTestSpecCheck.h"
#include "systemtest/ui/CSystemTestProgressWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/SystemTestForms.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/systemtest/SystemTestFixture.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/OneLineFieldRules.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Each test opens real set-up windows and drives them through their child widgets, which are found
// by object name, so a renamed widget in the layout breaks these tests. The windows are made with
// a bare new and never deleted here; TearDown closes whatever is still open.
class SpecWindowTest : public test::SystemTestTest
{
protected:
    // The application object has to exist before a window can be built, and the nibs and the
    // window class are registered before a test opens one. The ticker and systems are saved last,
    // once the base fixture has its folders ready.
    void SetUp() override
    {
        SystemTestTest::SetUp();
        test::EnsureApplication();
        SetMainLoop(&mLoop);
        RegisterFrameworkNibs();
        CSystemTestSpecWindow::Register();
        AddTicker("AAA", test::Sawtooth(test::kJan3, 40));
        // The three systems differ in their parameter count. Two has Lvl = 9 from its first rule
        // and Top = 12 from its second, in that order, so they fill rows 0 and 1. One has Up = 11
        // alone, and None has no parameters at all.
        mTwo = SaveSystem("Two", "Lvl : 9; C <= Lvl", "Top : 12; C >= Top");
        mOne = SaveSystem("One", "Up : 11; C >= Up", "C <= 9");
        mNone = SaveSystem("None", "C <= 9", "C >= 12");
    }
    // Windows are closed and their deferred deletes run while the main loop is still installed.
    // The loop pointer is cleared afterwards, because mLoop is a member and dies with the fixture.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        SetMainLoop(nullptr);
        SystemTestTest::TearDown();
    }

    // Builds a one-ticker spec on AAA. Whatever is not set here keeps its default-constructed
    // value, which the tests change where they need to. An empty handle means no trading system is
    // chosen.
    static CSystemTestSpecRec Spec(int32_t type, const StHandle& system)
    {
        CSystemTestSpecRec spec;
        spec.TestType = type;
        spec.TradingSystemFileRef = system;
        spec.Scope.Ticker = test::Ticker("AAA", 1);
        return spec;
    }
    static CSystemTestSpecWindow* Open(const CSystemTestSpecRec& spec)
    {
        return new CSystemTestSpecWindow(spec, BVector<BCFString>(uint8_t(1)));
    }
    // Gives null when the window has no child of that name and type. Field, Type and Choose use
    // the result unchecked, so a test that is unsure of a widget must check it first.
    template <class T>
    static T* Find(CSystemTestSpecWindow* window, const char* name)
    {
        return window->GetWindowRef()->findChild<T*>(name);
    }
    static QTabBar* Tabs(CSystemTestSpecWindow* window) { return Find<QTabBar>(window, "tabs"); }
    static QString Field(CSystemTestSpecWindow* window, const char* name)
    {
        return Find<QLineEdit>(window, name)->text();
    }
    // Clears the field, then sends key by key, so the input goes through the field's own key
    // handling and edit signals as a user's would. Setting the text directly would skip both.
    static void Type(CSystemTestSpecWindow* window, const char* name, const char* text)
    {
        auto* field = Find<QLineEdit>(window, name);
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    // Chooses item (from 1) of a pop-up as a click would.
    static void Choose(CSystemTestSpecWindow* window, const char* name, int item)
    {
        auto* popup = Find<QComboBox>(window, name);
        popup->setCurrentIndex(item - 1);
        // Qt does not emit activated for a change of index made in code, so it is emitted by hand.
        // Tests pass test type constants as item, which ties those constants to the pop-up's order
        // counted from 1.
        emit popup->activated(item - 1);
        QCoreApplication::processEvents();
    }
    // Hands the file to the pop-up's own object without opening its menu; the route through the
    // menu has a test of its own further down.
    static void ChooseSystem(CSystemTestSpecWindow* window, const StHandle& system)
    {
        window->GetTradingSystemPopup().ChooseFolder(ResolveAliasToFSRef(system.Get()));
        QCoreApplication::processEvents();
    }
    static QString CountLine(CSystemTestSpecWindow* window) { return Find<QLabel>(window, "countLine")->text(); }
    // Asks isHidden rather than isVisible, since most tests never show the top-level window and
    // isVisible would then be false for every child. A widget that does not exist counts as not
    // shown.
    static bool Shown(CSystemTestSpecWindow* window, const char* name)
    {
        QWidget* widget = Find<QWidget>(window, name);
        return widget != nullptr && !widget->isHidden();
    }

    // Time in this loop moves when a test calls Advance, so anything that waits on it stands still
    // until then.
    ManualMainLoop mLoop;
    StHandle mTwo;
    StHandle mOne;
    StHandle mNone;
};

TEST_F(SpecWindowTest, BatchSystemsOnTheParametersTabShowsTheScopeAndDisablesParameters)
{
    CSystemTestSpecWindow* window = Open(Spec(kTestSingle, mTwo));
    // A type of 0 leaves the window on the type its spec has; the other tests pass a real type to
    // switch tab and type in one call.
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, 0);
    ASSERT_TRUE(Shown(window, "value0"));

    Choose(window, "testType", kTestBatchSystems);
    EXPECT_EQ(window->GetTabNum(), CSystemTestSpecWindow::kScopeTab);
    EXPECT_EQ(Tabs(window)->currentIndex(), 0);
    // The tab bar counts from 0: Scope, Accounting, Parameters. A batch of systems has no single
    // parameter list to edit, so the last one is turned off.
    EXPECT_FALSE(Tabs(window)->isTabEnabled(2));
    EXPECT_TRUE(Shown(window, "systemsList"));
    // The parameter row is gone from the window, not merely hidden, so this checks for null
    // instead of using Shown.
    EXPECT_EQ(Find<QWidget>(window, "value0"), nullptr);
    // The pop-up for one system gives way to a text in its place, as the systems now come from the
    // list.
    EXPECT_FALSE(Shown(window, "tradingSystem"));
    EXPECT_TRUE(Shown(window, "batchSystemsText"));

    // Another type enables the tab again without showing it.
    Choose(window, "testType", kTestSingle);
    EXPECT_TRUE(Tabs(window)->isTabEnabled(2));
    EXPECT_EQ(window->GetTabNum(), CSystemTestSpecWindow::kScopeTab);
    EXPECT_TRUE(Shown(window, "ticker"));
    EXPECT_TRUE(Shown(window, "tradingSystem"));
}

TEST_F(SpecWindowTest, ChoosingTheSameSystemKeepsValuesAnotherResetsThem)
{
    // This constructor takes the system to test by pointer, with the rest of the set-up coming
    // from the defaults; a null pointer, used further down, takes the system from the defaults
    // too.
    CSystemTestSpecWindow* window = new CSystemTestSpecWindow(&mTwo);
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, kTestOptimize);
    EXPECT_EQ(Field(window, "start0"), "9");
    EXPECT_EQ(Field(window, "start1"), "12");
    // Edits are spread over start, step and end, and over both rows, so a reset of any one column
    // or row would be seen below.
    Type(window, "start0", "5");
    Type(window, "step0", "1");
    Type(window, "end1", "20");

    // Choosing the system already chosen must not count as a change, or the typed 5, 1 and 20
    // would fall back to the saved values.
    ChooseSystem(window, mTwo);
    EXPECT_EQ(Field(window, "start0"), "5");
    EXPECT_EQ(Field(window, "step0"), "1");
    EXPECT_EQ(Field(window, "end1"), "20");

    ChooseSystem(window, mOne);
    ASSERT_EQ(window->GetParameterNames().GetCount(), 1);
    // A reference into the window's own spec, so it must not be used after the window closes.
    const CSystemTestOptimizeRec& values = window->GetSpec().Optimize;
    ASSERT_EQ(values.Values.GetCount(), 1);
    // A fresh parameter starts as a range of one value: start and end both take the system's 11
    // and the step is zero. The old row 0 values, 5 and 1, must not carry over to Up just because
    // it sits in the same row.
    EXPECT_EQ(values.Values[0], BPrice::FromDouble(11));
    EXPECT_EQ(values.End[0], BPrice::FromDouble(11));
    EXPECT_EQ(values.Step[0], BPrice());
    EXPECT_EQ(Field(window, "start0"), "11");
    EXPECT_EQ(Field(window, "step0"), "0");
    EXPECT_FALSE(Shown(window, "start1"));
}

TEST_F(SpecWindowTest, TwoParametersShowTwoRowsAndHiddenRowsAreNeverRead)
{
    for (int32_t type : {kTestSingle, kTestOptimize})
    {
        CSystemTestSpecWindow* window = new CSystemTestSpecWindow(&mTwo);
        window->ShowTab(CSystemTestSpecWindow::kParametersTab, type);
        // An optimisation has start, end and step fields in a row where a single test has one
        // value field, so the names to look for depend on the type.
        const char* field = type == kTestOptimize ? "start" : "value";
        // Five rows are looked at although Two fills two, which checks that the spare rows stay
        // out of sight.
        for (int row = 0; row < 5; ++row)
        {
            const std::string name = field + std::to_string(row);
            EXPECT_EQ(Shown(window, name.c_str()), row < 2) << type << " " << name;
            EXPECT_EQ(Shown(window, ("name" + std::to_string(row)).c_str()), row < 2) << type;
        }
        EXPECT_EQ(Find<QLabel>(window, "name1")->text(), "Top:");
        // Row 2 exists as a hidden widget, so text can still be put in it. ReadControls has to
        // stop at the system's parameter count: reading the 77 would give the spec a third value
        // with no parameter behind it.
        Type(window, (std::string(field) + "2").c_str(), "77");
        window->ReadControls();
        EXPECT_EQ(window->GetSpec().Optimize.Values.GetCount(), 2) << type;
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
    }
}

TEST_F(SpecWindowTest, AddingAFolderListsEachSystemOnceFilesBeforeSubfolders)
{
    const fs::path folder = GetDataFolders().tradingSystems;
    fs::create_directory(folder / "Sub");
    // A copy of None under another name makes a system that lies in a subfolder, so the folder
    // command has to go down a level to find it.
    fs::copy_file(folder / "None.tradingsystem", folder / "Sub" / "Alpha.tradingsystem");
    CSystemTestSpecWindow* window = Open(Spec(kTestBatchSystems, StHandle()));
    // Two is listed first by itself, so that adding the folder afterwards meets a system that is
    // already there.
    window->AddTradingSystems(kAddTestedSystemCommand, ResolveAliasToFSRef(mTwo.Get()));
    ASSERT_EQ(window->GetTradingSystemNames().GetCount(), 1);

    window->AddTradingSystems(kAddTestedFolderCommand, folder);
    const CTradingSystemNameList& names = window->GetTradingSystemNames();
    // Three systems in the folder and one in Sub make four. Two is found a second time and must
    // not be listed again, which would give five.
    ASSERT_EQ(names.GetCount(), 4);
    // The names shown and the systems in the spec are separate lists and must stay the same
    // length, since the spec is what gets run.
    EXPECT_EQ(window->GetSpec().Scope.TradingSystems.GetCount(), 4);
    // Alpha, from the subfolder, stands first, and Two comes last although it was added before the
    // others, so the list does not keep the order of adding.
    const char* expected[] = {"Alpha.tradingsystem", "None.tradingsystem", "One.tradingsystem",
                              "Two.tradingsystem"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(names[i].Name.ToUTF8(), expected[i]);
    EXPECT_EQ(CountLine(window), "4 tests will run.");
    // What was just added is selected, so Remove is active and takes them out.
    EXPECT_TRUE(Find<QWidget>(window, "removeSystems")->isEnabled());
    // Removing the selection empties the list, so Two must be selected as well, even though the
    // folder command found it already listed.
    window->RemoveTradingSystems();
    EXPECT_EQ(window->GetSpec().Scope.TradingSystems.GetCount(), 0);
    EXPECT_EQ(CountLine(window), "0 tests will run.");
}

TEST_F(SpecWindowTest, CountLine)
{
    CSystemTestSpecWindow* none = Open(Spec(kTestOptimize, mNone));
    // With no parameters there is nothing to vary, yet the count is 1 and not 0.
    EXPECT_EQ(CountLine(none), "1 test will run.");

    CSystemTestSpecWindow* two = Open(Spec(kTestOptimize, mTwo));
    two->ShowTab(CSystemTestSpecWindow::kParametersTab, 0);
    // Lvl keeps its start of 9, so 9 to 11 by 1 gives 9, 10 and 11. Top is still 12 to 12 with
    // step 0 and counts as one value, so the product is 3 x 1 = 3.
    Type(two, "end0", "11");
    Type(two, "step0", "1");
    QCoreApplication::processEvents();
    // Reads the fields into the spec and writes them back, so the count is checked against the
    // stored values after a full round trip.
    two->ReadControls();
    two->FillControls();
    EXPECT_EQ(CountLine(two), "3 tests will run.");
}

TEST_F(SpecWindowTest, ShortCurrencySymbolsLabelTheStartingEquity)
{
    // Symbols of up to three characters are built into the label, with fewer spaces the longer the
    // symbol is: four for "$", three for "kr", one for "EUR". "Euro" has four characters and
    // leaves the layout's text alone.
    const struct
    {
        const char* symbol;
        const char* label;
    } cases[] = {
        {"$", "%    Starting Equity $"},
        {"kr", "%   Starting Equity kr"},
        {"EUR", "% Starting Equity EUR"},
        {"Euro", "% of Equity, Starting:"},   // longer: the layout's own text
    };
    for (const auto& c : cases)
    {
        // The symbol is a program-wide preference and is set before the window opens, so the
        // window's labels are made from it.
        BPricePrefs::Get().currencySymbol = c.symbol;
        CSystemTestSpecWindow* window = Open(Spec(kTestSingle, mTwo));
        window->ShowTab(CSystemTestSpecWindow::kAccountingTab, 0);
        EXPECT_EQ(Find<QLabel>(window, "percentLabel")->text().toStdString(), c.label) << c.symbol;
        // For short symbols the dollars label and the second commission type show the symbol as
        // well. The long one is left out here, as only its percent label is checked.
        if (std::string(c.symbol).size() <= 3)
        {
            EXPECT_EQ(Find<QLabel>(window, "dollarsLabel")->text().toStdString(), c.symbol);
            EXPECT_EQ(Find<QComboBox>(window, "commType")->itemText(1).toStdString(), c.symbol);
        }
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
    }
}

TEST_F(SpecWindowTest, ScopeErrorsShowTheScopeTabWithTheAlert)
{
    // Starts from a spec that is otherwise filled in and lets the case spoil one thing, so that
    // the code returned can be traced to that change.
    auto spec = [&](int32_t type, const StHandle& system, auto change) {
        CSystemTestSpecRec s = Spec(type, system);
        change(s);
        return s;
    };
    // 3000 days before the fixture's start date. With the end set 10 days later, the range closes
    // 2990 days before that date: valid as a pair of dates, but with no quotes of AAA inside it.
    const BDate early(test::kJan3 - 3000u * 86400u);
    const struct
    {
        int32_t code;
        CSystemTestSpecRec spec;
    } cases[] = {
        {kSpecNoSystems, spec(kTestBatchSystems, StHandle(), [](CSystemTestSpecRec&) {})},
        {kSpecNoTicker, spec(kTestSingle, mNone, [](CSystemTestSpecRec& s) { s.Scope.Ticker = CTickerID(); })},
        {kSpecTickerNotListed,
         spec(kTestSingle, mNone, [](CSystemTestSpecRec& s) { s.Scope.Ticker = test::Ticker("ZZZ", 1); })},
        {kSpecNoBatchTickers, spec(kTestBatchTickers, mNone, [](CSystemTestSpecRec& s) {
             // An explicit list with nothing inserted is an empty batch, so the check has to look
             // at the list's contents and not just at its kind.
             s.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
         })},
        {kSpecNoParameters, spec(kTestOptimize, mNone, [](CSystemTestSpecRec&) {})},
        {kSpecBadDates, spec(kTestSingle, mNone, [](CSystemTestSpecRec& s) { s.Scope.ScopeBegDate = BDate(); })},
        {kSpecNoQuotesInRange, spec(kTestSingle, mNone, [&](CSystemTestSpecRec& s) {
             s.Scope.ScopeBegDate = early;
             s.Scope.ScopeEndDate = BDate(early.GetSeconds() + 10u * 86400u);
         })},
    };
    for (const auto& c : cases)
    {
        CSystemTestSpecWindow* window = Open(c.spec);
        // The window is put on another tab first; otherwise finding it on Scope afterwards would
        // prove nothing.
        window->ShowTab(CSystemTestSpecWindow::kAccountingTab, 0);
        // ValidateSpec does more than return the code: on an error it also turns to the pane at
        // fault and puts up the alert, which the next checks look for.
        EXPECT_EQ(window->ValidateSpec(), c.code);
        EXPECT_EQ(window->GetTabNum(), CSystemTestSpecWindow::kScopeTab) << c.code;
        EXPECT_EQ(Tabs(window)->currentIndex(), 0) << c.code;
        // The alert is a sheet that belongs to this window. The cast gives null both when there is
        // no sheet and when it is not a message box.
        auto* alert = qobject_cast<QMessageBox*>(window->GetAlertSheet());
        ASSERT_NE(alert, nullptr) << c.code;
        BCFString title;
        BCFString message;
        // The expected wording is fetched by code from the shared error texts, so rewording a
        // message does not break this test.
        GetSystemTestSpecErrorText(c.code, title, message);
        EXPECT_EQ(alert->text().toStdString(), title.ToUTF8()) << c.code;
        EXPECT_EQ(alert->informativeText().toStdString(), message.ToUTF8()) << c.code;
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }
}

// A typed date that is no date is refused before the test runs, with an alert
// naming the field; the fields keep what was typed.
TEST_F(SpecWindowTest, AnImpossibleDateIsRefusedAndKeptAsTyped)
{
    // Records alerts in place of showing them, so the test can count them and read their text
    // without a message box waiting for an answer.
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    CSystemTestSpecWindow* window = Open(Spec(kTestSingle, mNone));
    window->ShowTab(CSystemTestSpecWindow::kScopeTab, 0);
    // February has no 30th. The end date beside it is a real one, so exactly one alert is due and
    // it must name the Begin Date field.
    Type(window, "begDate", "2/30/2025");
    Type(window, "endDate", "3/1/2025");
    BCarbonEvent::SendCommandToTarget(kRunSystemTestCommand, window->GetEventTarget());
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    // The seam points at a local, so it is taken out before the first ASSERT. A failed ASSERT
    // returns from the test at once and would leave the pointer to a dead object.
    SetAlertSeam(nullptr);
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
    ASSERT_EQ(alerts.GetAlerts().size(), 1u);
    EXPECT_NE(alerts.GetAlerts()[0].message.ToUTF8().find("Begin Date"), std::string::npos);
    EXPECT_EQ(Field(window, "begDate"), QStringLiteral("2/30/2025"));
    EXPECT_EQ(Field(window, "endDate"), QStringLiteral("3/1/2025"));
}

// Dates typed past the last date the program keeps: Run Test gives the date alert and
// the window stays with the range it had; the last date itself runs. The Ticker field
// holds only what a ticker can, and Save Window As Default keeps what it shows.
TEST_F(SpecWindowTest, DatesPastTheLastKeptAndUnstorableTickersAreRefusedAtTheFields)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    CSystemTestSpecWindow* window = Open(Spec(kTestSingle, mNone));
    window->ShowTab(CSystemTestSpecWindow::kScopeTab, 0);
    // The range before any typing, kept so that a refused date can be shown to leave both ends of
    // the spec untouched.
    const BDate begin = window->GetSpec().Scope.ScopeBegDate;
    const BDate end = window->GetSpec().Scope.ScopeEndDate;
    const struct
    {
        const char* field;
        const char* typed;
        // The accepted row has to come last: its run turns the window into the progress window,
        // and the loop stops there because the set-up window can no longer be used.
        bool refused;
    } rows[] = {{"begDate", "6/15/2050", true}, {"endDate", "1/1/2100", true}, {"endDate", "12/31/39", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        const QString old = Field(window, row.field);
        Type(window, row.field, row.typed);
        // Alerts add up over the rows, so the test looks at the growth: one more for a refused
        // date, none for the accepted one.
        const size_t shown = alerts.GetAlerts().size();
        BCarbonEvent::SendCommandToTarget(kRunSystemTestCommand, window->GetEventTarget());
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        ASSERT_EQ(alerts.GetAlerts().size(), shown + (row.refused ? 1 : 0));
        auto* progress = dynamic_cast<CSystemTestProgressWindow*>(
            BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind));
        EXPECT_EQ(progress == nullptr, row.refused);
        if (!row.refused)
        {
            ASSERT_NE(progress, nullptr);
            // Typed as 12/31/39, the date comes out as the limit itself. So the limit is
            // inclusive, and a two-digit year is understood.
            EXPECT_EQ(progress->GetSpec().Scope.ScopeEndDate, vexil::kLastTypableDate);
            break;
        }
        EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find(row.typed), std::string::npos);
        EXPECT_EQ(window->GetSpec().Scope.ScopeBegDate, begin);
        EXPECT_EQ(window->GetSpec().Scope.ScopeEndDate, end);
        // Puts the valid text back, so the next row has a single bad field and its alert can only
        // be about that one.
        Find<QLineEdit>(window, row.field)->setText(old);
    }

    // A new window is needed, as the first was handed over to the progress window.
    CSystemTestSpecWindow* next = Open(Spec(kTestSingle, mNone));
    next->ShowTab(CSystemTestSpecWindow::kScopeTab, 0);
    // Tries the field with various input and returns the text it ended up holding. Saving the
    // defaults must then put exactly that into the spec, with nothing cut or changed on the way.
    const QString held = TryOneLineField(Find<QLineEdit>(next, "ticker"), OneLineField::kTicker, 17, alerts);
    EXPECT_EQ(SendThroughMenuRoute(next->GetWindowRef(), kSaveWindowAsDefaultCommand).status, 0);
    EXPECT_EQ(next->GetSpec().Scope.Ticker.GetTicker().ToUTF8(), held.toStdString());
    SetAlertSeam(nullptr);
}

TEST_F(SpecWindowTest, RunTestHandsTheWindowToTheProgressWindow)
{
    CSystemTestSpecWindow* window = Open(Spec(kTestSingle, mNone));
    // Kept apart from the controller, which is gone once the test runs, while the top-level window
    // itself lives on under the progress window.
    WindowRef topLevel = window->GetWindowRef();
    // Moved once it shows framed, as a user moves it (on a desktop the window manager
    // frames it a moment after it shows, and moves it a moment after it is asked to).
    ASSERT_TRUE(WaitUntilFramed({topLevel}));
    topLevel->move(120, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FrameRect(topLevel).topLeft() == QPoint(120, 90); }));
    // Taken after the move has settled, to be compared once the window has changed hands. Both
    // this and the frame's corner are checked, since a window manager may treat them differently.
    const QPoint topLeft = topLevel->pos();
    BCarbonEvent::SendCommandToTarget(kRunSystemTestCommand, window->GetEventTarget());
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestSpecKind), nullptr);
    auto* progress =
        dynamic_cast<CSystemTestProgressWindow*>(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind));
    ASSERT_NE(progress, nullptr);
    // The very same top-level window, not a new one placed at the same spot.
    EXPECT_EQ(progress->GetWindowRef(), topLevel);
    ASSERT_TRUE(WaitUntilFramed({topLevel}));
    EXPECT_EQ(topLevel->pos(), topLeft);
    EXPECT_EQ(FrameRect(topLevel).topLeft(), QPoint(120, 90));
    EXPECT_EQ(progress->GetSpec().Scope.Ticker, test::Ticker("AAA", 1));
}

TEST_F(SpecWindowTest, SaveWindowAsDefaultStoresTheSetUpForLaterWindowsAndRuns)
{
    CSystemTestSpecRec spec = Spec(kTestBatchTickers, mTwo);
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    spec.Scope.BatchTickers.tickers.Insert(test::Ticker("AAA", 1));
    CSystemTestSpecWindow* window = Open(spec);
    window->ShowTab(CSystemTestSpecWindow::kAccountingTab, 0);
    Tabs(window)->setCurrentIndex(1);
    // The value is only typed, with no ReadControls, so the save command has to collect the fields
    // itself before it stores them.
    Type(window, "commissions", "7.5");
    // Sent the way a menu choice travels, so the result also tells whether the item was enabled
    // and how it read.
    const MenuRouteResult saved = SendThroughMenuRoute(window->GetWindowRef(), kSaveWindowAsDefaultCommand);
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.text, "Save Window As Default");
    EXPECT_EQ(saved.status, 0);

    // Windows of this run start from the new defaults...
    CSystemTestSpecWindow* next = new CSystemTestSpecWindow(nullptr);
    EXPECT_EQ(next->GetSpec().TestType, kTestBatchTickers);
    EXPECT_EQ(next->GetTabNum(), CSystemTestSpecWindow::kAccountingTab);
    EXPECT_EQ(Field(next, "commissions"), "7.5");
    EXPECT_EQ(next->GetParameterNames().GetCount(), 2);

    // ...and the next run of the program reads them back from the preferences.
    int32_t value = 0;
    // Looks at the stored preference directly, which proves that the defaults were written out and
    // not just kept in memory.
    ASSERT_TRUE(BUPrefs::LoadLong(BCFString("CSystemTestSpecWindowDefaultTestType"), value));
    EXPECT_EQ(value, kTestBatchTickers);
    {
        // Stands for the next run within this block. ReadDefaultPrefs has to be called first,
        // since the defaults are checked as they come from the preferences.
        ProcessContext later;
        CSystemTestSpecWindow::ReadDefaultPrefs();
        const CSystemTestSpecRec& read = CSystemTestSpecWindow::GetDefaultSpec();
        EXPECT_EQ(CSystemTestSpecWindow::GetDefaultTabNum(), CSystemTestSpecWindow::kAccountingTab);
        EXPECT_EQ(read.TestType, kTestBatchTickers);
        EXPECT_EQ(read.Acctg.Commissions, BPrice::FromDouble(7.5));
        EXPECT_EQ(read.Scope.Ticker, test::Ticker("AAA", 1));
        EXPECT_EQ(read.Scope.ScopeBegDate, spec.Scope.ScopeBegDate);
        EXPECT_EQ(read.Scope.BatchTickers.kind, CBatchTickerSelectionRec::kExplicitList);
        // The handle read back is a different object from mTwo, so the two are compared by the
        // file they refer to.
        EXPECT_TRUE(IsSameAlias(read.TradingSystemFileRef.Get(), mTwo.Get()));
    }
}

TEST_F(SpecWindowTest, SavingItsSystemReloadsTheParametersKeepingTypedValues)
{
    CSystemTestSpecWindow* window = new CSystemTestSpecWindow(&mOne);
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, kTestOptimize);
    Type(window, "start0", "15");
    // Saving under the same name replaces the file, so mOne still leads to it. Up keeps its value
    // of 11 and the second rule brings in a new parameter, Dn = 4.
    SaveSystem("One", "Up : 11; C >= Up", "Dn : 4; C <= Dn");
    // Announces a saved document the way the program does. The event carries a pointer to the
    // local path, which stays alive until the pending events have been handled.
    auto saved = [](const StHandle& system) {
        fs::path file = ResolveAliasToFSRef(system.Get());
        BCarbonEvent event(kEventClassCRVN, kEventDocumentSaved);
        event.SetPtrParam(kEventParamDirectObject, &file);
        event.SendToApplication();
        QCoreApplication::processEvents();
    };
    // Another system's save leaves the window alone.
    saved(mTwo);
    // One's file on disk already has two parameters by now. Still seeing one proves that the
    // window compares the saved file with its own system and does not reload on every save.
    EXPECT_EQ(window->GetParameterNames().GetCount(), 1);
    EXPECT_FALSE(Shown(window, "start1"));

    saved(mOne);
    ASSERT_EQ(window->GetParameterNames().GetCount(), 2);
    // Up was there before, so the typed 15 wins over the file's 11. Dn is new and takes its 4 from
    // the file.
    EXPECT_EQ(window->GetSpec().Optimize.Values[0], BPrice::FromDouble(15));
    EXPECT_EQ(window->GetSpec().Optimize.Values[1], BPrice::FromDouble(4));
    EXPECT_EQ(Field(window, "start0"), "15");
    EXPECT_EQ(Field(window, "start1"), "4");
}

TEST_F(SpecWindowTest, ItsSystemGoneFromTheFolderDropsTheParameters)
{
    CSystemTestSpecWindow* window = new CSystemTestSpecWindow(&mOne);
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, kTestOptimize);
    auto* run = window->GetWindowRef()->findChild<QPushButton*>("runTest");
    ASSERT_NE(run, nullptr);
    // Used as a marker: refreshing the window's controls would enable the button again, so finding
    // it still disabled shows that the first event did no such work.
    run->setEnabled(false);
    // The folder changed but the system is still there: nothing changes.
    BCarbonEvent::SendSimpleToApplication(FourCharCode("SyDB"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->GetParameterNames().GetCount(), 1);
    EXPECT_FALSE(run->isEnabled());

    // The file is deleted before the event goes out, so the window finds its system missing when
    // it looks.
    fs::remove(ResolveAliasToFSRef(mOne.Get()));
    BCarbonEvent::SendSimpleToApplication(FourCharCode("SyDB"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->GetParameterNames().GetCount(), 0);
    EXPECT_EQ(window->GetSpec().Optimize.Values.GetCount(), 0);
    EXPECT_FALSE(Shown(window, "start0"));
    // The marker is undone, so this time the window did refresh itself. The button being active
    // does not mean the spec would pass: the check comes when the test is run.
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(SpecWindowTest, ShowSystemOpensItsWindowExceptForABatchOfSystems)
{
    // The fixture registers just the set-up window, so this kind has to be added before the
    // command can open one.
    CTradingSystemWindow::Register();
    // The batch case goes first because windows are not closed between rounds. After the single
    // test a system window stays open, and a batch round following it would count 1 where 0 is
    // expected.
    for (int32_t type : {kTestBatchSystems, kTestSingle})
    {
        CSystemTestSpecWindow* window = Open(Spec(type, mTwo));
        BCarbonEvent::SendCommandToTarget(kShowTestedSystemCommand, window->GetEventTarget());
        QCoreApplication::processEvents();
        const auto systems = BWindowController::GetWindowControllersOfKind(kTradingSystemWindowKind);
        ASSERT_EQ(systems.size(), type == kTestSingle ? 1u : 0u) << type;
        if (type == kTestSingle)
        {
            EXPECT_EQ(dynamic_cast<CTradingSystemWindow*>(systems[0])->GetRecord().Name.ToUTF8(), "Two.tradingsystem");
        }
    }
}

// Also for a system saved outside the "Trading Systems" folder: the set-up window
// takes the system it is handed wherever its file lies.
TEST_F(SpecWindowTest, RunTestInATradingSystemWindowSetsUpATestOfItThatRuns)
{
    CTradingSystemWindow::Register();
    CSystemTestResultsWindow::Register();
    const fs::path inside = ResolveAliasToFSRef(mNone.Get());
    // A file outside the systems folder and without the .tradingsystem ending, so neither the
    // place nor the name can be what lets the system through.
    const fs::path outside = Environment().Root() / "elsewhere" / "Outside System";
    fs::create_directories(outside.parent_path());
    fs::copy_file(inside, outside);
    for (const fs::path& file : {inside, outside})
    {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(CTradingSystemWindow::OpenWindow(&file));
        auto* system = dynamic_cast<CTradingSystemWindow*>(
            BWindowController::FindWindowControllerOfKind(kTradingSystemWindowKind));
        ASSERT_NE(system, nullptr);
        if (file == inside)
            SaveWidgetPicture(system->GetWindowRef(), Environment().ArtefactFile("trading-system-window.png"));
        ASSERT_TRUE(ClickCommandSender(system->GetWindowRef(), FourCharCode("SWRT")));
        QCoreApplication::processEvents();
        auto* setUp =
            dynamic_cast<CSystemTestSpecWindow*>(BWindowController::FindWindowControllerOfKind(kSystemTestSpecKind));
        ASSERT_NE(setUp, nullptr);
        std::error_code ec;
        // Asks whether both paths lead to the same file on disk, so a different spelling of the
        // path does not matter. With the error code passed in, a missing file gives false instead
        // of throwing.
        EXPECT_TRUE(fs::equivalent(ResolveAliasToFSRef(setUp->GetSpec().TradingSystemFileRef.Get()), file, ec));
        // The pop-up has to show this file's name even when it is not one of the systems in the
        // folder.
        EXPECT_EQ(Find<QComboBox>(setUp, "tradingSystem")->currentText().toStdString(), file.filename().string());

        // One ticker, then the set-up window's own Run Test button.
        Choose(setUp, "testType", 1);
        Type(setUp, "ticker", "AAA");
        QTest::mouseClick(Find<QPushButton>(setUp, "runTest"), Qt::LeftButton);
        CSystemTestResultsWindow* results = nullptr;
        // Waits for the run to end for up to 2000 rounds of 5 ms, about ten seconds. Each round
        // lets real time pass, moves the manual loop on by 0.1 and handles events; without the
        // Advance, work that waits on that loop would never go on.
        for (int i = 0; i < 2000 && results == nullptr; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mLoop.Advance(0.1);
            QCoreApplication::processEvents();
            test::FlushDeferredDeletes();
            results = dynamic_cast<CSystemTestResultsWindow*>(
                BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind));
        }
        ASSERT_NE(results, nullptr);
        EXPECT_GT(results->GetDocument().TestedItems.GetCount(), 0);
        // Follows the system through to the stored results, so the file is the same from the
        // system window through the set-up to the finished test.
        EXPECT_TRUE(fs::equivalent(ResolveAliasToFSRef(results->GetDocument().Spec.TradingSystemFileRef.Get()), file, ec));
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }
}

TEST_F(SpecWindowTest, ChosenTickersReplaceTheBatch)
{
    CSystemTestSpecRec spec = Spec(kTestBatchTickers, mNone);
    // The window starts with a hand-made list, so that a change of kind at the end shows that the
    // sheet's choice replaced it.
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    spec.Scope.BatchTickers.tickers.Insert(test::Ticker("AAA", 1));
    CSystemTestSpecWindow* window = Open(spec);
    BCarbonEvent::SendCommandToTarget(kChooseTestTickersCommand, window->GetEventTarget());
    auto* sheet = dynamic_cast<CBatchTickerSelectionDialog*>(window->GetChildSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetKind(), FourCharCode("BatS"));
    sheet->SwitchCategory(2);
    // The command is given straight to the sheet, with nothing but its ID filled in, after the
    // category it acts on has been switched to.
    HICommand checkAll;
    checkAll.commandID = kBatchSelectCheckAllCommand;
    sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), checkAll);
    sheet->GetWindowRef()->findChild<QPushButton*>("okButton")->click();
    // The sheet's close and its deletion are both deferred, so posted events and deletes are
    // flushed before the window is asked whether it still has a sheet.
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_EQ(window->GetChildSheet(), nullptr);
    EXPECT_EQ(window->GetSpec().Scope.BatchTickers.kind, CBatchTickerSelectionRec::kSecurityTypes);
}

// Add System and Add Folder pop up the trading systems; the items chosen there fill
// the batch, and Run Test runs it.
TEST_F(SpecWindowTest, AddSystemAndAddFolderFillABatchOfSystemsThatRuns)
{
    PopUpRecorder popUps;
    CSystemTestSpecWindow* window = Open(Spec(kTestBatchSystems, StHandle()));
    QWidget* frame = window->GetWindowRef();
    frame->show();
    // The button is clicked with the mouse and must be visible, so unlike in most tests here the
    // window is really put on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // Clicks a button and picks from the pop-up it opens the first enabled item whose text
    // contains the given one. The text returned lists the items offered, or says why the click was
    // not possible, and is printed if the check after it fails.
    const auto chooseAndClick = [&](const char* button, const QString& item) -> std::string {
        QString seen;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            for (const PopUpItem& shown : popUps.lastItems)
                seen += shown.path.join(QLatin1Char('>')) + (shown.enabled ? "; " : " (off); ");
            for (QAction* action : menu.actions())
                if (action->text().contains(item) && action->isEnabled())
                    return action;
            return nullptr;
        };
        const int before = popUps.popUps;
        auto* widget = Find<QPushButton>(window, button);
        if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
            return std::string(button) + " is not there to click";
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The callback holds references to locals of this call, so it must be removed before they
        // go out of scope.
        popUps.choose = nullptr;
        // One click must open one pop-up: none would mean a dead button, and two a command handled
        // twice.
        EXPECT_EQ(popUps.popUps, before + 1) << button;
        return seen.toStdString();
    };
    const std::string systems = chooseAndClick("addSystem", QStringLiteral("Two"));
    ASSERT_EQ(window->GetTradingSystemNames().GetCount(), 1) << systems;
    EXPECT_EQ(window->GetTradingSystemNames()[0].Name.ToUTF8(), "Two.tradingsystem");
    // The Add Folder pop-up offers the systems folder itself under its own name, so that is the
    // item to look for.
    const QString root = QString::fromStdString(GetDataFolders().tradingSystems.filename().string());
    const std::string folders = chooseAndClick("addFolder", root);
    // The folder's three systems, the one listed already not twice.
    ASSERT_EQ(window->GetTradingSystemNames().GetCount(), 3) << folders;
    EXPECT_EQ(CountLine(window), "3 tests will run.");
    SaveWidgetPicture(frame, Environment().ArtefactFile("system-test-batch-systems.png"));

    auto* run = Find<QPushButton>(window, "runTest");
    ASSERT_NE(run, nullptr);
    QTest::mouseClick(run, Qt::LeftButton);
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    auto* progress =
        dynamic_cast<CSystemTestProgressWindow*>(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetSpec().TestType, kTestBatchSystems);
    // What the progress window got is the list built through the pop-ups: None, One and Two, with
    // Two counted once.
    EXPECT_EQ(progress->GetSpec().Scope.TradingSystems.GetCount(), 3);
}

// A new test's trading system pop-up offers the saved systems; the one chosen there
// gives the test its parameters.
TEST_F(SpecWindowTest, ASavedSystemChosenFromThePopUpGivesItsParameters)
{
    PopUpRecorder popUps;
    CSystemTestSpecWindow* window = Open(Spec(kTestSingle, StHandle()));
    window->GetWindowRef()->show();
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, 0);
    // With no system chosen there are no parameters, so the first row has to stay hidden until one
    // is picked.
    EXPECT_FALSE(Shown(window, "value0"));
    window->ShowTab(CSystemTestSpecWindow::kScopeTab, 0);
    bool offered = false;
    // Picks the first item that starts with Two, and notes whether it was enabled. If nothing
    // matches, null is returned, offered stays false and the ASSERT below stops the test.
    popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text().startsWith(QStringLiteral("Two")))
            {
                offered = action->isEnabled();
                return action;
            }
        return nullptr;
    };
    auto* popup = Find<QComboBox>(window, "tradingSystem");
    ASSERT_NE(popup, nullptr);
    QTest::mousePress(popup, Qt::LeftButton, {}, popup->rect().center());
    QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->rect().center());
    QCoreApplication::processEvents();
    popUps.choose = nullptr;
    ASSERT_TRUE(offered);
    EXPECT_TRUE(popup->currentText().startsWith(QStringLiteral("Two")));
    // Two's two parameters, each on its row.
    window->ShowTab(CSystemTestSpecWindow::kParametersTab, 0);
    EXPECT_TRUE(Shown(window, "value0"));
    EXPECT_TRUE(Shown(window, "value1"));
}

// The count line follows the optimised ranges as the user types them, with no other
// step in between.
TEST_F(SpecWindowTest, CountLineFollowsTheRangesAsTheyAreTyped)
{
    CSystemTestSpecWindow* two = Open(Spec(kTestOptimize, mTwo));
    two->ShowTab(CSystemTestSpecWindow::kParametersTab, 0);
    ASSERT_NE(Find<QLineEdit>(two, "end0"), nullptr);
    // Untouched, both ranges hold one value each, so the count starts at 1 x 1.
    EXPECT_EQ(CountLine(two), "1 test will run.");
    const struct
    {
        const char* field;
        const char* text;
        // Lvl from 10 to 30 by 5 gives 10, 15, 20, 25, 30: five, times one for Top. Top from 12 to
        // 14 by 1 gives three, so 5 x 3 = 15. A step of 10 leaves 10, 20, 30, so 3 x 3 = 9. Null
        // marks rows where the range is half typed, such as a start of 10 while the end is still
        // 9.
        const char* count;   // after the field, when the ranges are whole
    } typed[] = {{"start0", "10", nullptr}, {"end0", "30", nullptr}, {"step0", "5", "5 tests will run."},
                 {"end1", "14", nullptr},   {"step1", "1", "15 tests will run."}, {"step0", "10", "9 tests will run."}};
    for (const auto& t : typed)
    {
        Type(two, t.field, t.text);
        // Nothing but events is run between typing and checking. A call to ReadControls here would
        // hide a count line that fails to follow the typing.
        QCoreApplication::processEvents();
        if (t.count != nullptr)
        {
            EXPECT_EQ(CountLine(two), t.count) << t.field;
        }
    }
}

// The Tab key walks each test type's window as it reads, top to bottom: the Scope
// pane's fields come before Run Test, which ends the walk.
TEST_F(SpecWindowTest, TheTabKeyWalksTheWindowTopToBottom)
{
    for (const int32_t type : {kTestSingle, kTestBatchTickers, kTestOptimize})
    {
        SCOPED_TRACE(type);
        CSystemTestSpecWindow* window = Open(Spec(type, mTwo));
        QWidget* top = window->GetWindowRef();
        top->show();
        top->activateWindow();
        // Qt reports no focus widget for an application whose window is not active, and the walk
        // below sends its keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        QWidget* first = Find<QWidget>(window, "tradingSystem");
        QWidget* run = Find<QWidget>(window, "runTest");
        ASSERT_NE(run, nullptr);
        first->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> walk{first};
        // The cap of 40 ends the loop if focus goes round without reaching Run Test; the ASSERT
        // after it then fails instead of the test hanging.
        while (walk.size() < 40 && walk.back() != run)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk.push_back(QApplication::focusWidget());
        }
        ASSERT_EQ(walk.back(), run);
        // The walk includes its start and Run Test, so more than five entries means at least four
        // stops in between.
        EXPECT_GT(walk.size(), 5u) << "no pane field on the way to Run Test";
        for (size_t i = 1; i < walk.size(); ++i)
        {
            const int before = walk[i - 1]->mapTo(top, walk[i - 1]->rect().center()).y();
            const int at = walk[i]->mapTo(top, walk[i]->rect().center()).y();
            // Centres are compared in the window's coordinates, as the widgets sit in different
            // parents. The 4 pixels of slack allow for neighbours on one line whose heights differ
            // slightly.
            EXPECT_GE(at, before - 4) << walk[i - 1]->objectName().toStdString() << " then "
                                      << walk[i]->objectName().toStdString();
        }
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
