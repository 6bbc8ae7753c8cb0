// What the keyboard alone reaches on a desktop, through X input: a one-line field's
// selection served by the Edit menu opened with Alt, Return and Escape in sheets,
// Return on a listed document of the database window, and every Preferences pane.
#include "app/CPrefsWindow.h"
#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserToolbarViews.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "download/ui/CCorvaneHQCustomRangeDialog.h"
#include "foundation/BDate.h"
#include "foundation/BSkipLineRules.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQFileRec.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/KeyboardMenuTestSupport.h"
#include "tests/app/KeyboardUserTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/SheetTestSupport.h"
#include "textimport/ui/CSkipLinesDialog.h"
#include "textimport/ui/CUTICreateTickerDialog.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDialog.h"
#include "ui/BDocument.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Sends real keys and clicks through the X server to the program's own windows, then compares what
// widgets, window controllers and the data folders show. The fixture registers three tickers and
// offers helpers to activate a window, find its menu bar and find a menu item by command. Keys go
// to whichever window is active, so the tests wait for the frame and activation before typing.
// Input arrives asynchronously, so results are mostly waited for, not read at once. Windows are
// closed and deferred deletes flushed between stages, so that a later search by kind cannot find a
// window from an earlier one.
class KeyboardReachDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and a fatal failure in it leaves before any ticker is
        // registered. Afterwards mTickers holds AAA, BBB and CCC at 0, 1 and 2, and the tests rely
        // on that order.
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        for (const char* ticker : {"AAA", "BBB", "CCC"})
            mTickers.push_back(KnownPortfolioTicker(ticker));
    }

    static void Activate(QWidget* window)
    {
        // The frame is awaited before the window manager is asked to activate the window. The last
        // wait matters because a key sent earlier would go to the window that was active before.
        WaitForFrame(window);
        WmActivate(window);
        EXPECT_WAIT(window->isActiveWindow());
    }

    // The empty name matches a child of whatever name, and looking at direct children only keeps
    // out menu bars nested deeper. The answer is nullptr when the window has none.
    static QMenuBar* Bar(QWidget* window) { return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

    static QAction* ItemOf(QMenu& menu, OSType command)
    {
        // Compares the command number kept as a property on each action, so the item's wording
        // plays no part. Submenus are not searched, and an action without the property counts as
        // command 0.
        for (QAction* action : menu.actions())
            if (action->property("menuItemCommand").toUInt() == command)
                return action;
        return nullptr;
    }

    // A saved chart of AAA, named name, in the charts database.
    void SaveAChart(const char* name)
    {
        // The assertions here return from this helper alone, so a caller has to wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(OpenChartForTicker(mTickers[0], -1));
        QWidget* window = FramedActiveWindowOfKind(kChartWindowKind);
        ASSERT_NE(window, nullptr);
        auto* chart = static_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
        XKey(QStringLiteral("ctrl+s"));
        // The sheet has to exist, be framed and be active before the name is typed; keys sent
        // sooner would land in the chart window.
        ASSERT_WAIT(chart->GetChildSheet() != nullptr);
        QWidget* sheet = chart->GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        ASSERT_WAIT(sheet->isActiveWindow());
        // Each character becomes a key name of its own: "KeyChart" is sent as "K e y C h a r t
        // Return". A name may therefore hold only characters that are their own key names, such as
        // letters and digits; a slash would have to be spelled "slash".
        QString keys;
        for (const char* at = name; *at != 0; ++at)
            keys += QString(QChar(*at)) + QLatin1Char(' ');
        XKey(keys + QStringLiteral("Return"));
        // The file must bear exactly the typed name, so text left over in the sheet's field would
        // make this wait fail.
        ASSERT_WAIT(fs::exists(GetDataFolders().charts / name));
        // No chart window may outlive this helper: the database window test later takes the mere
        // existence of a chart controller as proof that Return opened one.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }

    std::vector<CTickerID> mTickers;
};

// Tab into a scan's date field (its text selected), then Alt: the selection stays,
// Escape gives the field back with it, and the Edit menu opened from the keyboard
// offers Copy, Cut and Delete for it, each acting on the text.
TEST_F(KeyboardReachDesktopTest, AOneLineFieldKeepsItsSelectionForTheKeyboardsEditMenu)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwSc"));
    QWidget* window = FramedActiveWindowOfKind(kDatabaseScanWindowKind);
    ASSERT_NE(window, nullptr);
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("beginDate"));
    ASSERT_NE(field, nullptr);
    // A date typed, then Tab away and back, which selects the field's text.
    ASSERT_TRUE(TabUntilFocused(field));
    // Types 1/2/20, leaves the field and comes back to it.
    XKey(QStringLiteral("1 slash 2 slash 2 0 Tab shift+Tab"));
    ASSERT_WAIT(field->hasFocus());
    // The text is read back and not assumed to be 1/2/20, so the test does not depend on how the
    // field writes a date after it is left.
    const QString text = field->text();
    ASSERT_FALSE(text.isEmpty());
    ASSERT_EQ(field->selectedText(), text);
    QMenuBar* bar = Bar(window);
    ASSERT_NE(bar, nullptr);

    // Alt alone moves the focus to the bar. A field that dropped its selection on losing focus
    // would leave the Edit menu nothing to act on, hence the check both here and after Escape.
    XKey(QStringLiteral("alt"));
    ASSERT_WAIT(bar->hasFocus());
    EXPECT_EQ(field->selectedText(), text);
    XKey(QStringLiteral("Escape"));
    ASSERT_WAIT(field->hasFocus());
    EXPECT_EQ(field->selectedText(), text);

    // One command chosen from the Edit menu, with what the field and the clipboard must hold
    // afterwards.
    struct Step
    {
        OSType command;
        const char* keysBefore;   // typed into the field first
        QString textAfter;
        QString clipboardAfter;
    };
    // The order matters, as each step starts from what the one before left. Copy keeps the text
    // selected for Cut; Cut empties the field but leaves the text on the clipboard; ctrl+v and
    // ctrl+a then restore and select it for Delete, which must leave the clipboard alone.
    const Step steps[] = {{FourCharCode("copy"), "", text, text},
                          {FourCharCode("cut "), "", QString(), text},
                          // Pasted back and selected by keys.
                          {FourCharCode("clea"), "ctrl+v ctrl+a", QString(), text}};
    // Starts from an empty clipboard, so that the text found after Copy can only have come from
    // that step.
    QApplication::clipboard()->clear();
    for (const Step& step : steps) {
        // Unpacks the four-character code from the high byte down, so the trace reads "copy" or
        // "clea" and not a number.
        const std::string name{char(step.command >> 24), char(step.command >> 16), char(step.command >> 8),
                               char(step.command)};
        SCOPED_TRACE(name);
        if (*step.keysBefore != 0)
            XKey(QString::fromLatin1(step.keysBefore));
        // Each step needs the whole text selected. This waits for the paste and select-all before
        // Delete, and proves that Copy left the selection in place for Cut.
        ASSERT_WAIT(field->selectedText() == text);
        QMenu* edit = OpenMenuFromKeyboard(*bar, QStringLiteral("Edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(field->selectedText(), text);
        // All three items are checked at every step, not just the one about to be chosen. The null
        // check also lets the item be dereferenced further down.
        for (const OSType command : {FourCharCode("copy"), FourCharCode("cut "), FourCharCode("clea")}) {
            QAction* item = ItemOf(*edit, command);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        }
        if (step.command == FourCharCode("copy"))
            SaveWidgetPicture(edit, Environment().ArtefactFile("edit-menu-from-keys-over-a-field.png"));
        ChooseWithKeys(*edit, *ItemOf(*edit, step.command));
        EXPECT_WAIT(field->hasFocus());
        EXPECT_WAIT_EQ(field->text().toStdString(), step.textAfter.toStdString());
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), step.clipboardAfter.toStdString());
    }
    static_cast<BDocument*>(BWindowController::FindWindowControllerOfKind(kDatabaseScanWindowKind))
        ->SetModified(false);
}

// Return presses each sheet's default button and Escape its Cancel: the ticker
// sheet of Add Rows adds the ticker typed, and Create Ticker, Skip Lines and the
// custom range hand their answer to their window.
TEST_F(KeyboardReachDesktopTest, ReturnPressesTheDefaultButtonOfEachSheet)
{
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers({mTickers[0], mTickers[1]});
    ASSERT_NE(portfolio, nullptr);
    portfolio->SetModified(false);
    Activate(portfolio->GetWindowRef());
    // Counts only rows that IsRealPortfolioRow accepts, because the sheet's row records can
    // include others, which would spoil the comparison before and after the addition.
    const auto rows = [portfolio] {
        int count = 0;
        for (const CPortfolioWindowRowRec& row : portfolio->GetSheet().rowRecs)
            count += IsRealPortfolioRow(row.rowId) ? 1 : 0;
        return count;
    };
    const int before = rows();
    QWidget* add = FindCommandSender(portfolio->GetWindowRef(), FourCharCode("NewI"));
    ASSERT_NE(add, nullptr);
    XClick(add->mapToGlobal(add->rect().center()));
    ASSERT_WAIT(portfolio->GetChildSheet() != nullptr);
    QWidget* tickerSheet = portfolio->GetChildSheet()->GetWindowRef();
    WaitForFrame(tickerSheet);
    ASSERT_WAIT(tickerSheet->isActiveWindow());
    // CCC is registered but not among the two tickers the portfolio opened with, so accepting it
    // must raise the count by exactly one.
    XKey(QStringLiteral("c c c"));
    auto* ok = tickerSheet->findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    // Return presses a default button only while it is enabled, so the key waits until the typed
    // ticker has enabled OK.
    ASSERT_WAIT(ok->isEnabled());
    EXPECT_TRUE(ok->isDefault());
    SaveWidgetPicture(tickerSheet, Environment().ArtefactFile("ticker-sheet-return.png"));
    XKey(QStringLiteral("Return"));
    ASSERT_WAIT(portfolio->GetChildSheet() == nullptr);
    EXPECT_WAIT_EQ(rows(), before + 1);
    portfolio->SetModified(false);

    auto* parent = new RecordingParentWindow;
    parent->Open();
    Activate(parent->GetWindowRef());
    // The dialogs get the addresses of these three values, so they are declared outside the loop
    // and outlive each sheet. An empty one means that its sheet has handed over no answer.
    std::optional<CQFileRec> ticker;
    std::optional<BSkipLineRules> rules;
    std::optional<CCorvaneHQCustomRangeDialog::Range> range;
    BDate start;
    start.SetDate(2020, 1, 2);
    BDate end;
    end.SetDate(2020, 3, 4);
    struct Case
    {
        const char* name;
        OSType kind;
        std::function<BDialog*()> open;
        std::function<bool()> answered;
    };
    // Each open function builds a new dialog on every call, since a case shows its sheet twice.
    // The custom range is accepted unedited, so it must hand back the very start and end it was
    // given.
    const Case cases[] = {
        {"create-ticker", kUTICreateTickerSheetKind,
         [&] {
             CQFileRec spec;
             spec.ticker.Set(MakeTickerSymbol(BCFString("ZZZ")), 1);
             spec.SetName(BCFString("Zeta"));
             return new CUTICreateTickerDialog(parent->GetWindowRef(), true, spec, &ticker);
         },
         [&] { return ticker.has_value(); }},
        {"skip-lines", kSkipLinesSheetKind,
         [&] { return new CSkipLinesDialog(parent->GetWindowRef(), BSkipLineRules(), &rules); },
         [&] { return rules.has_value(); }},
        {"custom-range", FourCharCode("HQDR"),
         [&] { return new CCorvaneHQCustomRangeDialog(parent->GetWindowRef(), start, end, &range); },
         [&] { return range.has_value() && range->first == start && range->second == end; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Escape has to come first. The answers are never reset, so a value set by Return would
        // still be there when Escape is checked for leaving none.
        for (const char* key : {"Escape", "Return"}) {
            BDialog* sheet = c.open();
            parent->SetChildSheet(sheet);
            QWidget* shown = sheet->GetWindowRef();
            WaitForFrame(shown);
            ASSERT_WAIT(shown->isActiveWindow());
            if (std::string(key) == "Return")
                SaveWidgetPicture(shown, Environment().ArtefactFile(std::string("sheet-return-") + c.name + ".png"));
            // Taken just before the key, as results grow over all the cases: Escape must add none
            // and Return exactly one.
            const size_t answers = parent->results.size();
            XKey(QString::fromLatin1(key));
            ASSERT_WAIT(parent->GetChildSheet() == nullptr) << key;
            const bool ok = std::string(key) == "Return";
            EXPECT_EQ(c.answered(), ok) << key;
            EXPECT_EQ(parent->results.size(), answers + (ok ? 1 : 0)) << key;
            // A failed EXPECT does not end the test, so the list is checked again before back(),
            // which is undefined on an empty vector.
            if (ok && !parent->results.empty())
                EXPECT_EQ(parent->results.back().second, c.kind);
            FlushDeferredDeletes();
        }
    }
}

// The database window by keys alone: Tab stops on the toolbar's database buttons
// and the action button, which Space presses; Tab to the list, Down selects the
// listed chart and Return opens it as a double-click does.
TEST_F(KeyboardReachDesktopTest, ReturnInTheDatabaseWindowOpensTheSelectedChart)
{
    ASSERT_NO_FATAL_FAILURE(SaveAChart("KeyChart"));
    ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM")), nullptr);
    QWidget* browser = FramedActiveWindowOfKind(kFileBrowserWindowKind);
    ASSERT_NE(browser, nullptr);
    auto* files = CFileBrowserWindow::GetFileBrowser();
    // Tab until wanted has the keys; gives up when Tab stops moving them.
    const auto tabUntil = [](const std::function<bool(const QWidget&)>& wanted) {
        // The focused widget is tested before Tab is pressed, so one that already has the keys is
        // accepted without moving on. Forty presses bound the search if the focus goes round
        // without meeting the wanted widget.
        for (int tab = 0; tab < 40; ++tab) {
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && wanted(*focus))
                return true;
            XKey(QStringLiteral("Tab"));
            if (!QTest::qWaitFor([focus] { return QApplication::focusWidget() != focus; }, 2000))
                return false;
        }
        return false;
    };
    const auto commandIs = [](OSType command) {
        // The command is captured by value because the returned function runs after commandIs has
        // ended.
        return [command](const QWidget& focus) { return focus.property("commandID").toUInt() == command; };
    };

    ASSERT_TRUE(tabUntil(commandIs(FourCharCode("FBPM"))));
    SaveWidgetPicture(browser, Environment().ArtefactFile("database-window-mode-button-focused.png"));
    XKey(QStringLiteral("space"));
    ASSERT_WAIT(files->GetMode() == FourCharCode("FBPM"));
    // Goes back to the mode the window was opened in, since the listed chart is needed below.
    // Using Return here and Space before shows that both keys press these buttons.
    ASSERT_TRUE(tabUntil(commandIs(FourCharCode("FBCM"))));
    XKey(QStringLiteral("Return"));
    ASSERT_WAIT(files->GetMode() == FourCharCode("FBCM"));

    ASSERT_TRUE(tabUntil([](const QWidget& focus) { return focus.property("controlId").toInt() == kFileBrowserActionButton; }));
    bool menuShown = false;
    QTimer poll;
    poll.setInterval(20);
    // The timer runs before Space is sent because a pop-up menu runs an event loop of its own.
    // Timers still fire in that loop, so the menu can be noticed and closed from here.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu != nullptr && menu->isVisible()) {
            poll.stop();
            menuShown = true;
            menu->close();
        }
    });
    poll.start();
    XKey(QStringLiteral("space"));
    EXPECT_WAIT(menuShown);
    // Stops the timer also when no menu came, so that it cannot close a later pop-up.
    poll.stop();

    auto* list = browser->findChild<QAbstractItemView*>(QStringLiteral("fileList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tabUntil([list](const QWidget& focus) { return &focus == list; }));
    // Down is pressed only when the list has not already selected a row on getting the focus.
    if (files->GetList().GetSelectedCount() == 0)
        XKey(QStringLiteral("Down"));
    ASSERT_WAIT(files->GetList().GetSelectedCount() == 1);
    SaveWidgetPicture(browser, Environment().ArtefactFile("database-window-chart-selected.png"));
    XKey(QStringLiteral("Return"));
    ASSERT_WAIT(BWindowController::FindWindowControllerOfKind(kChartWindowKind) != nullptr);
    QWidget* chart = BWindowController::FindWindowControllerOfKind(kChartWindowKind)->GetWindowRef();
    // The title tells the saved chart from a new, unnamed one, which would satisfy the wait above
    // just as well.
    EXPECT_TRUE(chart->windowTitle().contains(QStringLiteral("KeyChart"))) << chart->windowTitle().toStdString();
}

// Preferences by keys alone: Ctrl+Tab and Ctrl+PageDown reach every pane in turn, and
// a setting changed there with the keys (Space on a box, an arrow on a pop-up, a
// typed digit) is what the pane shows when the window is opened again and the panes
// are gone through backwards with Ctrl+Shift+Tab and Ctrl+PageUp. Tab also reaches
// the panes' buttons, which Space presses.
TEST_F(KeyboardReachDesktopTest, EveryPreferencesPaneIsReachedAndChangedByKeys)
{
    // Something for the template and view pop-ups to choose.
    {
        // The view and the template are saved before Preferences opens, and both windows are
        // marked unmodified before they are closed.
        CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers({mTickers[0]});
        ASSERT_NE(portfolio, nullptr);
        fs::create_directories(GetDataFolders().views);
        portfolio->SaveView(BCFString("KeyView"), GetDataFolders().views);
        portfolio->SetModified(false);
        ASSERT_TRUE(OpenChartForTicker(mTickers[0], -1));
        auto* chart = static_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
        ASSERT_NE(chart, nullptr);
        fs::create_directories(GetDataFolders().templates);
        ASSERT_TRUE(chart->SaveTemplate(BCFString("KeyTemplate"), GetDataFolders().templates));
        chart->SetModified(false);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
    // Reduces a control to a text that can be compared before and after a key, and again once the
    // window is reopened. Other widgets give an empty text, so they never count as changed.
    const auto stateOf = [](QWidget* widget) -> std::string {
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return box->isChecked() ? "on" : "off";
        if (auto* popup = qobject_cast<QComboBox*>(widget))
            return popup->currentText().toStdString();
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            return field->text().toStdString();
        return {};
    };
    // The panel control with the keys, or the next one Tab reaches that the keys can
    // change; answers its id and the state the keys left it in.
    const auto changeByKeys = [&](QWidget* window) -> std::pair<int, std::string> {
        for (int tries = 0; tries < 12; ++tries) {
            QWidget* focus = QApplication::focusWidget();
            const int id = focus != nullptr ? focus->property("controlId").toInt() : 0;
            // Only enabled controls with ids from 1010 to 1999 are tried; anything else holding
            // the focus, such as a toolbar button, is passed over with Tab.
            if (id >= 1010 && id <= 1999 && focus->isEnabled()) {
                const std::string before = stateOf(focus);
                for (const char* keys : {"space", "Down", "Up", "End 7"}) {
                    // Space goes only to check boxes and "End 7" only to line fields, leaving Down
                    // and Up for the rest. For a pop-up, Space fails the first comparison and "End
                    // 7" the second, while both arrows pass. Up follows Down because Down changes
                    // nothing on the last entry. In a field, End moves to the end first, so 2
                    // becomes 27.
                    const bool fits = (std::string(keys) == "space") == (qobject_cast<QCheckBox*>(focus) != nullptr) &&
                                      (std::string(keys) == "End 7") == (qobject_cast<QLineEdit*>(focus) != nullptr);
                    if (!fits)
                        continue;
                    XKey(QString::fromLatin1(keys));
                    if (QTest::qWaitFor([&] { return stateOf(focus) != before; }, 2000))
                        return {id, stateOf(focus)};
                }
            }
            XKey(QStringLiteral("Tab"));
            (void)VEXIL_WAIT_FOR(QApplication::focusWidget() != focus);
            // Once the focus leaves the window, further keys would change something else, so the
            // search ends and the id 0 reports failure.
            if (QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != window)
                break;
        }
        return {0, {}};
    };

    // Listed in the order in which the keys step through the panes; both rounds below compare
    // against it.
    const OSType panes[] = {kPrefsPanelSuites,  kPrefsPanelTemplates, kPrefsPanelPortfolios, kPrefsPanelDates,
                            kPrefsPanelNumbers, kPrefsPanelDecimals,  kPrefsPanelGeneral};
    BCarbonEvent::ProcessCommand(FourCharCode("pref"));
    QWidget* window = FramedActiveWindowOfKind(kPrefsWindowKind);
    ASSERT_NE(window, nullptr);
    auto* prefs = static_cast<CPrefsWindow*>(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind));
    ASSERT_EQ(prefs->GetPanel(), kPrefsPanelSuites);
    std::map<OSType, std::pair<int, std::string>> changed;
    for (size_t at = 0; at < std::size(panes); ++at) {
        const std::string pane{char(panes[at] >> 24), char(panes[at] >> 16), char(panes[at] >> 8), char(panes[at])};
        SCOPED_TRACE(pane);
        // The first pane is already showing. After it, odd positions are reached with Ctrl+Tab and
        // even ones with Ctrl+PageDown, so the two shortcuts share the round.
        if (at > 0)
            XKey(at % 2 == 1 ? QStringLiteral("ctrl+Tab") : QStringLiteral("ctrl+Page_Down"));
        ASSERT_WAIT(prefs->GetPanel() == panes[at]);
        // The search for a control starts at the focused widget, so the focus must have settled
        // inside this window first.
        ASSERT_WAIT(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == window);
        changed[panes[at]] = changeByKeys(window);
        EXPECT_NE(changed[panes[at]].first, 0) << "nothing in the pane changed by keys";
        SaveWidgetPicture(window, Environment().ArtefactFile("prefs-pane-" + pane + "-by-keys.png"));
    }
    // Round again from the last to the first.
    XKey(QStringLiteral("ctrl+Tab"));
    ASSERT_WAIT(prefs->GetPanel() == kPrefsPanelSuites);

    WmClose(window);
    // The old window must be gone before the command is sent again. The new one then builds its
    // controls afresh, and what they show has to come from the kept settings.
    ASSERT_WAIT(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind) == nullptr);
    FlushDeferredDeletes();
    BCarbonEvent::ProcessCommand(FourCharCode("pref"));
    window = FramedActiveWindowOfKind(kPrefsWindowKind);
    ASSERT_NE(window, nullptr);
    prefs = static_cast<CPrefsWindow*>(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind));
    ASSERT_EQ(prefs->GetPanel(), kPrefsPanelSuites);
    for (size_t back = 1; back <= std::size(panes); ++back) {
        // Walks the array from its end: with seven panes, back 1 gives index 6 and back 7 gives
        // index 0. The window opens on the first pane, so the first step backwards must wrap round
        // to the last.
        const OSType pane = panes[(std::size(panes) - back) % std::size(panes)];
        XKey(back % 2 == 1 ? QStringLiteral("ctrl+shift+Tab") : QStringLiteral("ctrl+Page_Up"));
        ASSERT_WAIT(prefs->GetPanel() == pane);
        const auto& [id, state] = changed[pane];
        QWidget* control = FindControl<QWidget>(window, id);
        ASSERT_NE(control, nullptr) << id;
        // The control is found again by the id noted in the first round, as the earlier widget
        // went with its window.
        EXPECT_EQ(stateOf(control), state) << id;
    }

    // Tab stops on the panes' toolbar buttons too; Space on one shows its pane.
    const auto onDates = [] {
        // The button carries its pane's code as its command, so the same constant identifies the
        // button here and the pane below.
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus->property("commandID").toUInt() == kPrefsPanelDates;
    };
    for (int tab = 0; tab < 40 && !onDates(); ++tab) {
        QWidget* focus = QApplication::focusWidget();
        XKey(QStringLiteral("Tab"));
        (void)VEXIL_WAIT_FOR(QApplication::focusWidget() != focus);
    }
    ASSERT_TRUE(onDates());
    SaveWidgetPicture(window, Environment().ArtefactFile("prefs-pane-button-focused.png"));
    XKey(QStringLiteral("space"));
    // The backward round ended on the first pane, so the dates pane can show only because Space
    // pressed its button.
    EXPECT_WAIT(prefs->GetPanel() == kPrefsPanelDates);
}

} // namespace
} // namespace vexil::test
