// The Edit menu and the File menu's document items through the real menu bar and
// keys, pressed on the active window.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BUPrefs.h"
#include "foundation/ClipboardSeam.h"
#include "download/ui/CDialDataWindow.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "portfolio/ui/CPortfolioAddRowsAction.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class EditKeysTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    // The windows that keys and the Edit menu's status go to, for a failure's message.
    static std::string Routing()
    {
        const auto name = [](const QObject* window) {
            if (window == nullptr)
                return std::string("none");
            const QString shown = window->objectName();
            return (shown.isEmpty() ? QString(window->metaObject()->className()) : shown).toStdString();
        };
        return "(active: " + name(QApplication::activeWindow()) + ", focus: " + name(QGuiApplication::focusWindow()) +
               ", front: " + name(BWindow::GetFrontWindow()) + ")";
    }

    static QMenuBar* BarOf(BWindowController& window)
    {
        QWidget* widget = window.GetWindowRef();
        widget->raise();
        widget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
        return widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // A new trading system, active, with its menu bar and its visible formula editor,
    // clicked into and "Close > 10" typed.
    static void NewTradingSystem(BWindowController*& system, QMenuBar*& bar, QPlainTextEdit*& editor)
    {
        BCarbonEvent::ProcessCommand(FourCharCode("NwTS"));
        QCoreApplication::processEvents();
        system = BWindowController::FindWindowControllerOfKind(kTradingSystemWindowKind);
        ASSERT_NE(system, nullptr);
        bar = BarOf(*system);
        ASSERT_NE(bar, nullptr);
        for (QPlainTextEdit* view : system->GetWindowRef()->findChildren<QPlainTextEdit*>())
            if (view->isVisible() && !view->isReadOnly())
                editor = view;
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        ASSERT_EQ(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, "Close > 10");
        ASSERT_EQ(editor->toPlainText(), QString("Close > 10"));
    }

    // Presses the key on the window once Qt has it as the active window, the one whose
    // menu keys a key reaches. A menu just closed can still be handed the keyboard it
    // grabbed, which Qt hears of late on a busy desktop; a user's key reaches the
    // program only after that, the test's at once. Answers the windows as they stood
    // when the key was pressed.
    static std::string Key(BWindowController& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* target = window.GetWindowRef();
        EXPECT_WAIT(QApplication::activeWindow() == target) << " " << Routing();
        const std::string routing = Routing();
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
        return routing;
    }

    // The Undo item's text as the opened Edit menu shows it, and whether it is enabled.
    static std::pair<QString, bool> UndoItem(QMenuBar& bar)
    {
        QAction* undo = OpenMenuAndFind(bar, "Edit", "Undo", true);
        std::pair<QString, bool> shown{undo != nullptr ? undo->text() : QString(), undo != nullptr && undo->isEnabled()};
        CloseBarMenu(bar, "Edit");
        return shown;
    }

    // Opens the menu bar's Edit menu, checks the item's state as the user sees it and,
    // when it is enabled, triggers it.
    static void EditItem(QMenuBar& bar, const char* text, bool enabled = true)
    {
        QAction* item = OpenMenuAndFind(bar, "Edit", text, true);
        ASSERT_NE(item, nullptr) << text;
        // The windows the status was asked of, should it be wrong.
        EXPECT_EQ(item->isEnabled(), enabled) << text << " " << Routing();
        const bool use = item->isEnabled();
        CloseBarMenu(bar, "Edit");
        if (use)
            item->trigger();
        QCoreApplication::processEvents();
    }

};

std::vector<std::string> HolidayFiles(CHolidaysWindow& window)
{
    std::vector<std::string> names;
    for (DataBrowserItemID id : window.GetFileList().GetItems())
        names.push_back(window.GetFileList().GetRecord(id)->ToUTF8());
    return names;
}

TEST_F(EditKeysTest, CtrlZUndoesAndCtrlShiftZRedoesInTheHolidaysWindow)
{
    CHolidaysWindow& window = *CHolidaysWindow::ShowHolidaysWindow();
    QMenuBar* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    // Edit opened once while nothing can be undone leaves the key working later.
    EXPECT_FALSE(UndoItem(*bar).second);
    const std::vector<std::string> before = HolidayFiles(window);
    HICommand newFile;
    newFile.commandID = FourCharCode("NewF");
    window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), newFile);
    window.EndEditing(false);
    const std::vector<std::string> edited = HolidayFiles(window);
    ASSERT_EQ(edited.size(), before.size() + 1);

    const auto [text, enabled] = UndoItem(*bar);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Undo ")) && text.size() > 5) << text.toStdString();
    Key(window, Qt::Key_Z);
    EXPECT_EQ(HolidayFiles(window), before);
    Key(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(HolidayFiles(window), edited);
    Key(window, Qt::Key_Z);
    Key(window, Qt::Key_Y);
    EXPECT_EQ(HolidayFiles(window), edited);
}

TEST_F(EditKeysTest, CtrlZUndoesAndCtrlShiftZRedoesInAPortfolio)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("AAA"), KnownPortfolioTicker("BBB")});
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    // The rows the sheet shows (the document keeps a removed row's slot).
    const auto rows = [window] {
        int32_t count = 0;
        for (const CPortfolioWindowRowRec& row : window->GetSheet().rowRecs)
            count += IsRealPortfolioRow(row.rowId) ? 1 : 0;
        return count;
    };
    const int32_t before = rows();
    BVector<CTickerID> tickers(1);
    tickers.push_back(KnownPortfolioTicker("CCC"));
    window->AddAction(new CPortfolioAddRowsAction(window, tickers), false, false);
    ASSERT_EQ(rows(), before + 1);
    EXPECT_TRUE(UndoItem(*bar).second);
    Key(*window, Qt::Key_Z);
    EXPECT_EQ(rows(), before);
    Key(*window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), before + 1);
}

TEST_F(EditKeysTest, CtrlZUndoesAndCtrlShiftZRedoesInAChart)
{
    CChartWindow* window = CChartWindow::OpenNew();
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(UndoItem(*bar).second);
    CChartView* chart = window->GetChartView(0);
    ASSERT_NE(chart, nullptr);
    const std::string heading = chart->GetChart().specs.text.ToUTF8();
    CChartSpecsRec changed = chart->GetChart().specs;
    changed.text = BCFString("Walk");
    chart->PostItemChange(kChartSelectBody, 0, &changed, false, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->GetChart().specs.text.ToUTF8(), "Walk");
    const auto [text, enabled] = UndoItem(*bar);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(text, QStringLiteral("Undo Chart Heading Change"));
    std::string routing = Key(*window, Qt::Key_Z);
    EXPECT_EQ(chart->GetChart().specs.text.ToUTF8(), heading) << routing;
    routing = Key(*window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(chart->GetChart().specs.text.ToUTF8(), "Walk") << routing;
}

TEST_F(EditKeysTest, CtrlSOnANewChartSavesItThroughTheSaveSheet)
{
    CChartWindow* window = CChartWindow::OpenNew();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(BarOf(*window), nullptr);
    Key(*window, Qt::Key_S);
    ASSERT_TRUE(window->IsSheetPending());
    // The save sheet: a name typed, then OK clicked.
    QLineEdit* name = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QLineEdit* field = top->findChild<QLineEdit*>("nameField"); field != nullptr && field->isVisible())
            name = field;
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Keyed Suite"));
    QTest::mouseClick(name->window()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    bool saved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Environment().DataHome()))
        saved = saved || entry.path().filename().string().rfind("Keyed Suite", 0) == 0;
    EXPECT_TRUE(saved);
    EXPECT_FALSE(window->IsSheetPending());
}

TEST_F(EditKeysTest, SaveWindowAsDefaultInTheDownloadWindowStoresItsSettings)
{
    ASSERT_NE(CDialDataWindow::ShowDialDataWindow(), nullptr);
    CDialDataWindow* window = CDialDataWindow::FindDialDataWindow();
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    QAction* item = OpenMenuAndFind(*bar, "File", "Save Window As Default", true);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    CloseBarMenu(*bar, "File");
    // The window's position is stored with its settings.
    const BCFString key = window->GetAutosaveName() + BCFString("PositionRect");
    Rect stored;
    EXPECT_FALSE(BUPrefs::LoadRect(key, stored));
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(BUPrefs::LoadRect(key, stored));
}

TEST_F(EditKeysTest, ThePasswordItemOnATradingSystemOpensThePasswordSheet)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwTS"));
    QCoreApplication::processEvents();
    BWindowController* window = BWindowController::FindWindowControllerOfKind(kTradingSystemWindowKind);
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    QAction* item = OpenMenuAndFind(*bar, "Edit", "Password...");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    CloseBarMenu(*bar, "Edit");
    EXPECT_FALSE(window->IsSheetPending());
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->IsSheetPending());
}

// The Edit menu serves the text that has the focus, through the menu bar as through
// its keys: a formula editor and a single-line field.
TEST_F(EditKeysTest, EditMenuCopiesAndPastesInTheFocusedFormulaEditorAndTextField)
{
    BWindowController* system = nullptr;
    QMenuBar* bar = nullptr;
    QPlainTextEdit* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewTradingSystem(system, bar, editor));
    EditItem(*bar, "Copy", false);   // nothing selected
    EditItem(*bar, "Select All");
    EditItem(*bar, "Copy");
    EXPECT_EQ(GetClipboard().GetText().ToUTF8(), "Close > 10");
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    EditItem(*bar, "Paste");
    EXPECT_EQ(editor->toPlainText(), QString("Close > 10Close > 10"));
    EditItem(*bar, "Undo");
    EXPECT_EQ(editor->toPlainText(), QString("Close > 10"));
    EditItem(*bar, "Select All");
    EditItem(*bar, "Cut");
    EXPECT_EQ(editor->toPlainText(), QString());
    EXPECT_EQ(GetClipboard().GetText().ToUTF8(), "Close > 10");
    EditItem(*bar, "Paste");
    EditItem(*bar, "Select All");
    EditItem(*bar, "Delete");
    EXPECT_EQ(editor->toPlainText(), QString());

    ASSERT_NE(CDialDataWindow::ShowDialDataWindow(), nullptr);
    CDialDataWindow* download = CDialDataWindow::FindDialDataWindow();
    ASSERT_NE(download, nullptr);
    bar = BarOf(*download);
    ASSERT_NE(bar, nullptr);
    auto* ticker = download->GetWindowRef()->findChild<QLineEdit*>("ticker");
    ASSERT_NE(ticker, nullptr);
    QTest::mouseClick(ticker, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), ticker);
    ticker->clear();
    QTest::keyClicks(ticker, "ibm");   // the field types capitals
    ASSERT_EQ(ticker->text(), QString("IBM"));
    EditItem(*bar, "Select All");
    EditItem(*bar, "Copy");
    EXPECT_EQ(GetClipboard().GetText().ToUTF8(), "IBM");
    QTest::keyClick(ticker, Qt::Key_End);
    EditItem(*bar, "Paste");
    EXPECT_EQ(ticker->text(), QString("IBMIBM"));
    EditItem(*bar, "Undo");
    EXPECT_EQ(ticker->text(), QString("IBM"));
    // What the field's filter refuses stays out of a paste as out of typing.
    GetClipboard().PutText(BCFString("msft"));
    EditItem(*bar, "Select All");
    EditItem(*bar, "Paste");
    EXPECT_EQ(ticker->text(), QString("MSFT"));
}

// A click in another window's editor, and at once its Edit menu, before the desktop
// has told of the activation the click asked for (it tells late on a busy desktop):
// the menu serves the text clicked in, not the window active before.
TEST_F(EditKeysTest, TheEditMenuOpenedRightAfterAClickServesTheTextClickedIn)
{
    BWindowController* system = nullptr;
    QMenuBar* bar = nullptr;
    QPlainTextEdit* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewTradingSystem(system, bar, editor));
    CChartWindow* chart = CChartWindow::OpenNew();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(BarOf(*chart), nullptr);

    // No event is handled between the click and the menu's status.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_NE(QApplication::activeWindow(), system->GetWindowRef());
    ASSERT_EQ(system->GetWindowRef()->focusWidget(), editor);
    QAction* selectAll = OpenMenuAndFind(*bar, "Edit", "Select All");
    ASSERT_NE(selectAll, nullptr);
    EXPECT_TRUE(selectAll->isEnabled());
    CloseBarMenu(*bar, "Edit");
    selectAll->trigger();
    QCoreApplication::processEvents();
    EditItem(*bar, "Copy");
    EXPECT_EQ(GetClipboard().GetText().ToUTF8(), "Close > 10");
}

TEST_F(EditKeysTest, SelectAllSelectsEveryLineOfTheQuoteEditor)
{
    const CTickerID ticker = KnownPortfolioTicker("ACME");
    CQuotesWindow::OpenForTicker(ticker);
    CQuotesWindow* window = CQuotesWindow::FindForTicker(ticker);
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(window->GetList().GetSelectedCount(), 1);   // the last line, at opening
    EditItem(*bar, "Select All");
    EXPECT_EQ(window->GetList().GetSelectedCount(), 2);
}

// The clipboard's text as another program reads it: one entry per line, no CR left.
QStringList ClipboardLines()
{
    QString text = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(text.contains(QChar('\r'))) << text.toStdString();
    if (text.endsWith(QChar('\n')))
        text.chop(1);
    return text.split(QChar('\n'));
}

// Rows copied through the Edit menu reach other programs as one line per row, each
// ended by a line feed.
TEST_F(EditKeysTest, CopiedRowsReachOtherProgramsAsLinesEndedByLineFeeds)
{
    const CTickerID ticker = KnownPortfolioTicker("ACME");
    CQuotesWindow::OpenForTicker(ticker);
    CQuotesWindow* quotes = CQuotesWindow::FindForTicker(ticker);
    ASSERT_NE(quotes, nullptr);
    QMenuBar* bar = BarOf(*quotes);
    ASSERT_NE(bar, nullptr);
    EditItem(*bar, "Select All");
    EditItem(*bar, "Copy");
    QStringList lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    for (const QString& line : lines)
        EXPECT_EQ(line.count(QChar('\t')), 6) << line.toStdString();

    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers({ticker, KnownPortfolioTicker("BBB")});
    ASSERT_NE(portfolio, nullptr);
    bar = BarOf(*portfolio);
    ASSERT_NE(bar, nullptr);
    portfolio->GetBrowser().SelectAll(false);
    portfolio->GetBrowser().GetControlRef()->setFocus();
    EditItem(*bar, "Copy");
    lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0].startsWith("ACME\t") || lines[1].startsWith("ACME\t")) << lines.join('|').toStdString();
    EditItem(*bar, "Cut");
    EXPECT_EQ(ClipboardLines().size(), 2);

    BDate fourth;
    fourth.SetDate(2008, 7, 4);
    BDate christmas;
    christmas.SetDate(2008, 12, 25);
    CHolidaysDBRec file;
    file.name = BCFString("NYSE");
    file.holidays.Insert(CHoliday(fourth, "Fourth"));
    file.holidays.Insert(CHoliday(christmas, "Christmas"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    CHolidaysWindow* holidays = CHolidaysWindow::ShowHolidaysWindow();
    ASSERT_NE(holidays, nullptr);
    BVector<BCFStringMut> names(1);
    names.push_back(BCFStringMut("NYSE"));
    holidays->SelectFiles(names, false);
    holidays->RebuildItemList();
    holidays->GetItems().SelectAll(false);
    holidays->GetItems().GetControlRef()->setFocus();
    bar = BarOf(*holidays);
    ASSERT_NE(bar, nullptr);
    EditItem(*bar, "Copy");
    EXPECT_EQ(ClipboardLines(), (QStringList{"7/4/08\tFourth", "12/25/08\tChristmas"}));
}

// Quote lines another program put on the clipboard read the same whichever of the
// three line ends they carry.
TEST_F(EditKeysTest, PastedQuoteLinesReadTheSameWithAnyLineEnd)
{
    std::vector<std::vector<std::string>> pasted;
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const CTickerID ticker = KnownPortfolioTicker(pasted.empty() ? "PCR" : pasted.size() == 1 ? "PLF" : "PCRLF");
        CQuotesWindow::OpenForTicker(ticker);
        CQuotesWindow* window = CQuotesWindow::FindForTicker(ticker);
        ASSERT_NE(window, nullptr);
        QMenuBar* bar = BarOf(*window);
        ASSERT_NE(bar, nullptr);
        const std::string text = std::string("1/5/2021\t1\t2\t0.5\t1.5\t100\t0") + end +
                                 "1/6/2021\t2\t3\t1\t2.5\t200\t0" + end;
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        EditItem(*bar, "Paste");
        const QFileReadHandle file(ticker);
        std::vector<std::string> lines;
        // The two lines the file had and the two pasted.
        for (const CQuoteLineRec& line : file->lines.GetLines().items)
            lines.push_back(line.GetText('\t').ToUTF8());
        EXPECT_EQ(lines.size(), 4u);
        pasted.push_back(lines);
    }
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(pasted[1], pasted[0]);
    EXPECT_EQ(pasted[2], pasted[0]);
}

// Tickers another program put on the clipboard as plain text, one a line with any of
// the three line ends, become rows through Edit > Paste.
TEST_F(EditKeysTest, PlainTextTickersPastedIntoAPortfolioBecomeRows)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("AAA")});
    ASSERT_NE(window, nullptr);
    for (const char* known : {"BBB", "CCC", "DDD"})
        KnownPortfolioTicker(known);
    QMenuBar* bar = BarOf(*window);
    ASSERT_NE(bar, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("bbb\nCCC\r\nDDD\r"));
    EditItem(*bar, "Paste");
    std::multiset<std::string> tickers;
    for (const CTickerID& ticker : window->GetDocument().GetTickers())
        tickers.insert(ticker.GetTicker().ToUTF8());
    EXPECT_EQ(tickers, (std::multiset<std::string>{"AAA", "BBB", "CCC", "DDD"}));
}

} // namespace
} // namespace vexil::test
