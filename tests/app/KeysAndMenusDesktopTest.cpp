// Keys and menus on a desktop with a window manager, through X input: the Edit menu
// opened from the keyboard, names typed into a Save As sheet, Tab through a scan's
// and a trading system's fields, the chart's layouts and zoom key, Return in a window
// that is not a dialog, lists chosen and edited from the keyboard, a click on a
// chart's text item or on overlapping studies, each window's own Edit names, and the
// template boxes.
#include "app/ApplicationParts.h"
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "charts/ui/ChartItemViews.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/HolidayEditorKind.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ui/CQuotesWindow.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/KeyboardMenuTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BToolbarItemView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

std::string FourCharString(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

class KeysAndMenusDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        fs::create_directories(GetDataFolders().portfolios);
        mTicker = KnownPortfolioTicker("ACME");
    }

    // The front window of that kind once it is framed and active.
    static QWidget* ActiveWindowOfKind(OSType kind)
    {
        if (!QTest::qWaitFor([kind] { return BWindowController::FindWindowControllerOfKind(kind) != nullptr; }))
            return nullptr;
        QWidget* window = BWindowController::FindWindowControllerOfKind(kind)->GetWindowRef();
        Activate(window);
        return window;
    }

    // Tab through the X server; answers the widget the focus moved to.
    static QWidget* PressTab()
    {
        QWidget* focus = QApplication::focusWidget();
        XKey(QStringLiteral("Tab"));
        (void)VEXIL_WAIT_FOR(QApplication::focusWidget() != focus);
        return QApplication::focusWidget();
    }

    // Framed, then activated as a click on its title bar does.
    static void Activate(QWidget* window)
    {
        WaitForFrame(window);
        WmActivate(window);
        EXPECT_WAIT(window->isActiveWindow());
    }

    static QMenuBar* Bar(QWidget* window) { return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

    static QPoint Middle(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // Clicks the sender, then the item of its pop-up menu with that text (or beginning
    // with it, with prefix).
    static bool ChooseFromPopUp(QWidget* sender, const QString& text, bool prefix = false)
    {
        bool chosen = false;
        ClickAndAnswerPopUp(Middle(sender), [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                if (const QString shown = action->text().remove(QLatin1Char('&'));
                    (shown == text || (prefix && shown.startsWith(text))) && action->isEnabled()) {
                    XClick(menu.mapToGlobal(menu.actionGeometry(action).center()));
                    chosen = true;
                    return;
                }
            menu.close();
        });
        return chosen;
    }

    // The sheet of that kind on the window, framed and active.
    static QWidget* SheetOfKind(BWindowController& window, OSType kind)
    {
        const bool shown = QTest::qWaitFor(
            [&] { return window.GetChildSheet() != nullptr && window.GetChildSheet()->GetKind() == kind; });
        if (!shown)
            return nullptr;
        QWidget* sheet = window.GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        EXPECT_WAIT(sheet->isActiveWindow());
        return sheet;
    }

    static CChartWindow* OpenChart(const CTickerID& ticker)
    {
        EXPECT_TRUE(OpenChartForTicker(ticker, -1));
        return dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    }

    static int32_t TextItemCount(CChartView& view)
    {
        int32_t count = 0;
        for (const auto& pane : view.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                count += int32_t(axis->textItems.size());
        return count;
    }

    static std::vector<std::string> TextItemTexts(CChartView& view)
    {
        std::vector<std::string> texts;
        for (const auto& pane : view.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                for (const auto& item : axis->textItems)
                    texts.push_back(item->text.ToUTF8());
        return texts;
    }

    static std::vector<int32_t> LineStudyKinds(CChartView& view)
    {
        std::vector<int32_t> kinds;
        for (const auto& pane : view.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                for (const auto& study : axis->lineStudies)
                    kinds.push_back(study->typeCode);
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

    // A horizontal line at the price, or a vertical one on the first bar.
    static void AddLineStudy(CChartView& view, int32_t kind, double price)
    {
        const CQuoteLineSeries& series = view.GetQuoteSeries();
        auto study = CreateLineStudy(kind, nullptr, nullptr, nullptr, false);
        ASSERT_NE(study, nullptr);
        if (kind == kVerticalLine)
            study->dates.items = {series[0].date};
        else
            study->prices.items = {BPrice::FromDouble(price)};
        view.GetChart().AddLineStudy(series, study, 0, 0, -1);
        view.RebuildViews(-1, -1);
    }

    // A chart of the fixture's two bars, active and zoomed in until the bars stand well
    // apart, so that lines drawn between them lie clear of the close's line; nullptr
    // when one of these fails.
    CChartView* OpenTwoBarChart(CChartWindow*& chart)
    {
        chart = OpenChart(mTicker);
        if (chart == nullptr)
            return nullptr;
        Activate(chart->GetWindowRef());
        CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
        if (view == nullptr || view->GetQuoteSeries().GetCount() != 2)
            return nullptr;
        for (int zoom = 0; zoom < 12 && view->GetChart().xAxis.barSpacing < 30; ++zoom)
            BCarbonEvent::ProcessCommand(FourCharCode("ZmIn"));
        return view->GetChart().xAxis.barSpacing >= 30 ? view : nullptr;
    }

    // A point of the first pane's body where exactly that many line studies, and
    // nothing else, are hit, in screen coordinates.
    static std::optional<QPoint> PointOnStudies(CChartView& view, int32_t count)
    {
        // Hit testing uses the geometry of the last draw.
        view.GetView()->grab();
        QWidget* body = view.GetPaneViews().items[0].bodyClick->GetView();
        for (int y = 2; y < body->height() - 2; ++y)
            for (int x = 2; x < body->width() - 2; ++x) {
                const BVector<BViewController*> hits =
                    view.GetItemViewsAtPoint(HIPoint{float(x), float(y)}, 0);
                if (hits.size() == count && std::all_of(hits.items.begin(), hits.items.end(), [](BViewController* hit) {
                        return ItemKindOfView(hit) == kChartSelectLineStudy;
                    }))
                    return body->mapToGlobal(QPoint(x, y));
            }
        return std::nullopt;
    }

    // The texts of the choice menu a click at the point brings up, its picture kept;
    // the menu is then closed without a choice.
    std::vector<std::string> ChoiceMenuAt(QPoint global, const char* picture)
    {
        std::vector<std::string> texts;
        ClickAndAnswerPopUp(global, [&](QMenu& menu) {
            for (QAction* action : menu.actions())
                texts.push_back(action->text().toStdString());
            SaveWidgetPicture(&menu, Environment().ArtefactFile(picture));
            menu.close();
        });
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // The Edit menu's Undo and Delete items as the window, its menu opened with the
    // mouse, names them.
    static std::pair<std::string, std::string> UndoAndDeleteNames(QWidget* window)
    {
        std::pair<std::string, std::string> names;
        QMenu* edit = OpenBarMenu(*Bar(window), QStringLiteral("Edit"));
        if (edit == nullptr || !VEXIL_WAIT_FOR(edit->isVisible()))
            return names;
        for (QAction* action : edit->actions()) {
            const uint32_t command = action->property("menuItemCommand").toUInt();
            if (command == FourCharCode("undo"))
                names.first = action->text().remove(QLatin1Char('&')).toStdString();
            else if (command == FourCharCode("clea"))
                names.second = action->text().remove(QLatin1Char('&')).toStdString();
        }
        CloseBarMenu(*Bar(window), QStringLiteral("Edit"));
        return names;
    }

    // Moves the inspector off the point, as a user would on a small screen.
    static void MoveOffSpot(QWidget* inspector, QPoint spot)
    {
        const QRect frame = WaitForFrame(inspector);
        if (!frame.contains(spot))
            return;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int left = spot.x() + 40 + frame.width() <= screen.right() ? spot.x() + 40 : spot.x() - 40 - frame.width();
        WmMoveResize(inspector, QRect(QPoint(left, frame.top()), frame.size()));
        ASSERT_WAIT(!WaitForFrame(inspector).contains(spot));
    }

    CTickerID mTicker;
};

// With the text of a formula selected, the Edit menu opened with Alt and the arrows
// offers the text's commands, Undo named after its edit, and each item chosen with
// Return acts on the text.
TEST_F(KeysAndMenusDesktopTest, EditMenuOpenedFromTheKeyboardActsOnTheFocusedText)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwCI"));
    QWidget* window = ActiveWindowOfKind(kCustomIndicatorWindowKind);
    ASSERT_NE(window, nullptr);
    QPlainTextEdit* text = nullptr;
    for (QPlainTextEdit* view : window->findChildren<QPlainTextEdit*>())
        if (view->isVisible() && !view->isReadOnly())
            text = view;
    ASSERT_NE(text, nullptr);
    XClick(Middle(text));
    ASSERT_WAIT(text->hasFocus());
    XKey(QStringLiteral("c l o s e ctrl+a"));
    ASSERT_WAIT(text->toPlainText() == QStringLiteral("close") && text->textCursor().hasSelection());
    QMenuBar* bar = Bar(window);
    ASSERT_NE(bar, nullptr);

    // The item of the Edit menu that sends the command.
    const auto itemOf = [](QMenu& menu, OSType command) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->property("menuItemCommand").toUInt() == command)
                return action;
        return nullptr;
    };
    // Undo as the menu opened with the mouse names it.
    QAction* mouseUndo = itemOf(*OpenBarMenu(*bar, QStringLiteral("Edit")), FourCharCode("undo"));
    ASSERT_NE(mouseUndo, nullptr);
    ASSERT_TRUE(mouseUndo->isEnabled());
    const QString undoName = mouseUndo->text();
    CloseBarMenu(*bar, QStringLiteral("Edit"));
    ASSERT_WAIT(text->hasFocus());

    QApplication::clipboard()->clear();
    struct Step
    {
        OSType command;
        const char* textAfter;
        const char* clipboardAfter;
    };
    const Step steps[] = {{FourCharCode("copy"), "close", "close"},
                          {FourCharCode("cut "), "", "close"},
                          {FourCharCode("past"), "close", "close"},
                          {FourCharCode("sall"), "close", "close"},
                          {FourCharCode("undo"), "", "close"}};
    for (const Step& step : steps) {
        const std::string name = FourCharString(step.command);
        QMenu* edit = OpenMenuFromKeyboard(*bar, QStringLiteral("Edit"));
        ASSERT_NE(edit, nullptr) << name;
        QAction* item = itemOf(*edit, step.command);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
        if (step.command == FourCharCode("undo"))
        {
            EXPECT_EQ(item->text(), undoName);
        }
        ChooseWithKeys(*edit, *item);
        EXPECT_WAIT(text->hasFocus());
        EXPECT_WAIT_EQ(text->toPlainText().toStdString(), std::string(step.textAfter));
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), step.clipboardAfter) << name;
        if (step.command == FourCharCode("sall"))
        {
            EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("close"));
        }
    }
}

// Ctrl+S in a new portfolio and in a new chart, then a name typed and Return: the
// typed name replaces the one offered, and the document is saved under it.
TEST_F(KeysAndMenusDesktopTest, ANameTypedIntoTheSaveSheetReplacesTheOneOffered)
{
    struct Case
    {
        OSType newCommand;
        OSType kind;
        const char* name;
        fs::path folder;
    };
    const Case cases[] = {{FourCharCode("NewP"), kPortfolioWindowKind, "KeyPF", GetDataFolders().portfolios},
                          {FourCharCode("NwCS"), kChartWindowKind, "KeyChart", GetDataFolders().charts}};
    for (const Case& c : cases) {
        BCarbonEvent::ProcessCommand(c.newCommand);
        QWidget* window = ActiveWindowOfKind(c.kind);
        ASSERT_NE(window, nullptr) << c.name;
        BWindowController* controller = BWindowController::FindWindowControllerOfKind(c.kind);
        XKey(QStringLiteral("ctrl+s"));
        QWidget* sheet = SheetOfKind(*controller, FourCharCode("SvAs"));
        ASSERT_NE(sheet, nullptr) << c.name;
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
        ASSERT_NE(field, nullptr);
        EXPECT_WAIT(field->hasFocus());
        EXPECT_EQ(field->selectedText(), field->text()) << c.name;
        QString keys;
        for (const char* at = c.name; *at != 0; ++at)
            keys += QString(QChar(*at)) + QLatin1Char(' ');
        XKey(keys + QStringLiteral("Return"));
        EXPECT_WAIT(fs::exists(c.folder / c.name)) << c.name;
        EXPECT_WAIT(controller->GetChildSheet() == nullptr);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
    std::vector<std::string> saved;
    for (const fs::path& folder : {GetDataFolders().portfolios, GetDataFolders().charts})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            saved.push_back(entry.path().filename().string());
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"KeyChart", "KeyPF"}));
}

// Tab through every field of a new scan changes nothing: no mark in the title, the
// range pop-up as it was.
TEST_F(KeysAndMenusDesktopTest, TabThroughAScansFieldsChangesNothing)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwSc"));
    QWidget* window = ActiveWindowOfKind(kDatabaseScanWindowKind);
    ASSERT_NE(window, nullptr);
    auto* range = window->findChild<QComboBox*>(QStringLiteral("rangePopup"));
    ASSERT_NE(range, nullptr);
    const QString before = range->currentText();
    std::vector<QWidget*> visited;
    for (int tab = 0; tab < 16; ++tab)
        visited.push_back(PressTab());
    EXPECT_NE(std::find(visited.begin(), visited.end(), window->findChild<QLineEdit*>(QStringLiteral("beginDate"))),
              visited.end());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(range->currentText(), before);
}

// Tab through every field of a trading system's Stops pane changes nothing; a digit
// typed into a field it reached is a change.
TEST_F(KeysAndMenusDesktopTest, TabThroughATradingSystemsFieldsChangesNothing)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwTS"));
    QWidget* window = ActiveWindowOfKind(kTradingSystemWindowKind);
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
    ASSERT_NE(list, nullptr);
    const QModelIndex stops = list->model()->index(kRowStops - 1, 0);
    XClick(list->viewport()->mapToGlobal(list->visualRect(stops).center()));
    ASSERT_WAIT(list->currentIndex().row() == kRowStops - 1);
    std::vector<QLineEdit*> fields;
    for (int tab = 0; tab < 24; ++tab)
        if (auto* field = qobject_cast<QLineEdit*>(PressTab()))
            fields.push_back(field);
    // The five amounts and the two periods.
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(std::unique(fields.begin(), fields.end()) - fields.begin(), 7);
    EXPECT_FALSE(window->isWindowModified());
    for (int tab = 0; tab < 24 && qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr; ++tab)
        PressTab();
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    XKey(QStringLiteral("End 7"));
    EXPECT_WAIT(window->isWindowModified());
}

// The toolbar's Layout pop-up: 2x2 marks the suite changed, Ctrl+W asks, and the
// suite saved comes back 2x2. Ctrl+1, as "Zoom to 1x1" shows, zooms and reverts.
TEST_F(KeysAndMenusDesktopTest, ALayoutFromTheToolbarIsAChangeAndCtrl1Zooms)
{
    CChartWindow* chart = OpenChart(mTicker);
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    Activate(window);
    ASSERT_TRUE(window->isActiveWindow());
    chart->SetModified(false);
    ASSERT_TRUE(ChooseFromPopUp(chart->GetToolbarItem(CChartWindow::kLayoutToolbarItem).GetView(),
                                QStringLiteral("2x2")));
    EXPECT_EQ(chart->GetSuite().doc.layoutCode, FourCharCode("CL22"));
    EXPECT_WAIT(window->isWindowModified());

    // The zoom's item shows its key, which zooms and reverts without a change.
    QAction* zoom = OpenMenuAndFind(*Bar(window), QStringLiteral("Window"), QStringLiteral("Zoom to 1x1"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->shortcut().toString(), QStringLiteral("Ctrl+1"));
    CloseBarMenu(*Bar(window), QStringLiteral("Window"));
    WmActivate(window);
    ASSERT_WAIT(window->isActiveWindow());
    chart->SetModified(false);
    XKey(QStringLiteral("ctrl+1"));
    EXPECT_WAIT(chart->GetSuite().doc.zoomedToOne != 0);
    XKey(QStringLiteral("ctrl+1"));
    EXPECT_WAIT(chart->GetSuite().doc.zoomedToOne == 0);
    EXPECT_FALSE(window->isWindowModified());
    chart->SetModified(true);

    // Ctrl+W asks; Save asks for a name; the suite reopens 2x2.
    XKey(QStringLiteral("ctrl+w"));
    QMessageBox* question = nullptr;
    ASSERT_WAIT((question = window->findChild<QMessageBox*>()) != nullptr && question->isVisible());
    WaitForFrame(question);
    QAbstractButton* save = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::AcceptRole)
            save = button;
    ASSERT_NE(save, nullptr);
    XClick(Middle(save));
    QWidget* sheet = SheetOfKind(*chart, FourCharCode("SvAs"));
    ASSERT_NE(sheet, nullptr);
    XKey(QStringLiteral("F o u r Return"));
    const fs::path file = GetDataFolders().charts / "Four";
    ASSERT_WAIT(fs::exists(file) && BWindowController::FindWindowControllerOfKind(kChartWindowKind) == nullptr);
    CChartWindow* reopened = CChartWindow::OpenFile(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetSuite().doc.layoutCode, FourCharCode("CL22"));
}

// Return in the welcome window presses its default button (Close).
TEST_F(KeysAndMenusDesktopTest, ReturnInTheWelcomeWindowPressesItsDefaultButton)
{
    CWelcomeWindow* welcome = CWelcomeWindow::ShowWelcomeWindow();
    ASSERT_NE(welcome, nullptr);
    QWidget* window = welcome->GetWindowRef();
    Activate(window);
    ASSERT_TRUE(window->isActiveWindow());
    XKey(QStringLiteral("Return"));
    EXPECT_WAIT(BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind) == nullptr);
}

// Down in a portfolio with nothing selected selects the first row, Up the last real
// one (the totals and averages rows below it are never selected), wherever the
// current row was left.
TEST_F(KeysAndMenusDesktopTest, AnArrowInAPortfolioWithNothingSelectedSelectsTheRowAtItsEnd)
{
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers(
        {KnownPortfolioTicker("AAA"), KnownPortfolioTicker("BBB"), KnownPortfolioTicker("CCC")});
    ASSERT_NE(portfolio, nullptr);
    portfolio->SetModified(false);
    QWidget* window = portfolio->GetWindowRef();
    Activate(window);
    ASSERT_TRUE(window->isActiveWindow());
    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model() != nullptr && view->model()->rowCount() >= 3)
            list = view;
    ASSERT_NE(list, nullptr);
    struct Case
    {
        const char* key;
        int row;
    };
    const Case cases[] = {{"Down", 0}, {"Up", portfolio->GetSheet().CountRealRows() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        list->setFocus();
        // A row chosen and let go again leaves the current row where it was.
        list->setCurrentIndex(list->model()->index(1, 0));
        list->selectionModel()->clearSelection();
        ASSERT_WAIT(list->hasFocus());
        XKey(QString::fromLatin1(c.key));
        ASSERT_WAIT(list->selectionModel()->hasSelection());
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.front().row(), c.row);
    }
    SaveWidgetPicture(window, Environment().ArtefactFile("portfolio-up-selects-last.png"));
}

// Holidays with the keyboard only: Tab reaches the file list, Down chooses a file,
// Tab the holidays, Down the first of them, and F2 edits it.
TEST_F(KeysAndMenusDesktopTest, HolidaysAreChosenAndEditedWithKeysOnly)
{
    BDate day;
    day.SetDate(2030, 7, 4);
    for (const char* name : {"Alpha", "Beta"}) {
        CHolidaysDBRec file;
        file.name = BCFString(name);
        file.holidays.Insert(CHoliday(day, BCFString::FromUTF8(std::string(name) + " Day")));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, false, nullptr, nullptr);
    }
    BCarbonEvent::ProcessCommand(FourCharCode("HOLI"));
    QWidget* window = ActiveWindowOfKind(kHolidaysWindowKind);
    ASSERT_NE(window, nullptr);
    auto* holidays = static_cast<CHolidaysWindow*>(BWindowController::FindWindowControllerOfKind(kHolidaysWindowKind));
    auto* files = window->findChild<QAbstractItemView*>(QStringLiteral("fileList"));
    auto* items = window->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
    ASSERT_NE(files, nullptr);
    ASSERT_NE(items, nullptr);
    // Tab until the list has the keys.
    const auto tabTo = [](QWidget* list) {
        for (int tab = 0; tab < 12 && !list->hasFocus(); ++tab)
            PressTab();
        return list->hasFocus();
    };
    ASSERT_TRUE(tabTo(files));
    XKey(QStringLiteral("Down Down"));
    ASSERT_WAIT(holidays->GetFileList().GetSelectedCount() == 1 &&
                holidays->SelectedFileNames().size() == 1 &&
                holidays->SelectedFileNames()[0].ToUTF8() == "Beta");
    ASSERT_TRUE(tabTo(items));
    XKey(QStringLiteral("Down"));
    ASSERT_WAIT(holidays->GetItems().GetSelectedCount() == 1);
    // F2 edits the date; Tab moves to the name, which the typing replaces.
    XKey(QStringLiteral("F2"));
    ASSERT_WAIT(holidays->GetItems().IsEditing());
    XKey(QStringLiteral("Tab"));
    EXPECT_WAIT(holidays->GetItems().GetEditingColumn() == kFileDBColumnB);
    XKey(QStringLiteral("K e y e d space D a y Return"));
    EXPECT_WAIT(!holidays->GetItems().IsEditing());
    const BVector<CHoliday> beta = HolidayEditorKind::GetItemsOf("Beta");
    ASSERT_EQ(beta.GetCount(), 1);
    EXPECT_EQ(beta[0].name.ToUTF8(), "Keyed Day");
    EXPECT_EQ(beta[0].date, day);
    EXPECT_EQ(HolidayEditorKind::GetItemsOf("Alpha")[0].name.ToUTF8(), "Alpha Day");
}

// A text item just placed takes the keys typed next. A click on it later leaves the
// chart active: Ctrl+C copies it as the chart's Copy does, the inspector's text field
// clicked edits its text, and Delete removes it; the quote editor's Edit menu then
// names its own Delete.
TEST_F(KeysAndMenusDesktopTest, AClickOnATextItemLeavesTheKeysWithTheChart)
{
    CChartWindow* chart = OpenChart(mTicker);
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    Activate(window);
    ASSERT_TRUE(window->isActiveWindow());
    CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
    ASSERT_NE(view, nullptr);
    const int32_t before = TextItemCount(*view);

    // The text tool, then a click in the chart's body: the inspector takes the keys.
    BCarbonEvent::ProcessCommand(FourCharCode("ATxt"));
    QWidget* area = view->GetView();
    const QPoint spot = area->mapToGlobal(QPoint(area->width() / 3, area->height() / 3));
    XClick(spot);
    ASSERT_WAIT(TextItemCount(*view) == before + 1);
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    ASSERT_NE(inspector, nullptr);
    EXPECT_WAIT(inspector->GetWindowRef()->isActiveWindow());
    auto* text = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(text, nullptr);
    XKey(QStringLiteral("H i"));
    EXPECT_WAIT(text->toPlainText() == QStringLiteral("Hi"));
    SaveWidgetPicture(inspector->GetWindowRef(), Environment().ArtefactFile("inspector-new-text-item-typed.png"));

    // Back in the chart, a click on the item selects it again, this time without
    // taking the keys from the chart. On a small screen the inspector is first moved
    // off the item, as a user would.
    ASSERT_NO_FATAL_FAILURE(MoveOffSpot(inspector->GetWindowRef(), spot));
    const auto selectWithAClick = [&] {
        WmActivate(window);
        ASSERT_WAIT(window->isActiveWindow());
        XClick(spot);
        ASSERT_WAIT(view->GetSelectionKind() == kChartSelectTextItem);
        EXPECT_WAIT(inspector->GetItemKind() == uint32_t(kChartSelectTextItem));
        EXPECT_TRUE(window->isActiveWindow());
    };
    ASSERT_NO_FATAL_FAILURE(selectWithAClick());

    // Ctrl+C puts on the clipboard what the chart's Edit > Copy, clicked, puts there.
    const auto clipboardNow = [] {
        std::vector<std::pair<QString, QByteArray>> held;
        if (const QMimeData* data = QApplication::clipboard()->mimeData())
            for (const QString& format : data->formats())
                held.emplace_back(format, data->data(format));
        return held;
    };
    QApplication::clipboard()->clear();
    XKey(QStringLiteral("ctrl+c"));
    ASSERT_WAIT(!clipboardNow().empty());
    const auto byKey = clipboardNow();
    QApplication::clipboard()->clear();
    QAction* copy = OpenMenuAndFind(*Bar(window), QStringLiteral("Edit"), QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    QMenu* chartEdit = BarMenu(*Bar(window), QStringLiteral("Edit"));
    ASSERT_WAIT(chartEdit->isVisible());
    XClick(chartEdit->mapToGlobal(chartEdit->actionGeometry(copy).center()));
    ASSERT_WAIT(!clipboardNow().empty());
    EXPECT_EQ(clipboardNow(), byKey);
    EXPECT_EQ(TextItemCount(*view), before + 1);

    // The inspector's text field, clicked, takes the keys and edits the item's text.
    QPlainTextEdit* field = nullptr;
    for (QPlainTextEdit* each : inspector->GetWindowRef()->findChildren<QPlainTextEdit*>())
        if (each->isVisible() && !each->isReadOnly())
            field = each;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Hi"));
    XClick(Middle(field));
    ASSERT_WAIT(field->hasFocus());
    XKey(QStringLiteral("ctrl+End exclam"));
    EXPECT_WAIT(TextItemTexts(*view) == std::vector<std::string>{"Hi!"});

    // Delete, with the item selected by a click again, removes it.
    ASSERT_NO_FATAL_FAILURE(selectWithAClick());
    XKey(QStringLiteral("Delete"));
    EXPECT_WAIT(TextItemCount(*view) == before);

    // The quote editor names its own items.
    CQuotesWindow::OpenForTicker(mTicker);
    QWidget* quotes = ActiveWindowOfKind(kQuotesWindowKind);
    ASSERT_NE(quotes, nullptr);
    QMenu* edit = OpenBarMenu(*Bar(quotes), QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    std::string clear;
    for (QAction* action : edit->actions())
        if (action->property("menuItemCommand").toUInt() == FourCharCode("clea"))
            clear = action->text().remove(QLatin1Char('&')).toStdString();
    CloseBarMenu(*Bar(quotes), QStringLiteral("Edit"));
    EXPECT_EQ(clear, "Delete");
}

// A click where two line studies cross, nothing selected, offers them by their kinds'
// names; two of one kind by their legends.
TEST_F(KeysAndMenusDesktopTest, AClickOnOverlappingStudiesOffersThemByName)
{
    CChartWindow* chart = nullptr;
    CChartView* view = OpenTwoBarChart(chart);
    ASSERT_NE(view, nullptr);
    const CQuoteLineSeries& series = view->GetQuoteSeries();
    // Half way up from the first close, which the vertical line stands on: the close's
    // line, rising to the second bar, is then half way along.
    const double price = (series[0].close.GetDouble() + series[1].close.GetDouble()) / 2;
    const auto add = [&](int32_t kind, double at) { AddLineStudy(*view, kind, at); };
    const auto clear = [&] {
        for (const auto& pane : view->GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                axis->lineStudies.items.clear();
        view->RebuildViews(-1, -1);
    };

    ASSERT_NO_FATAL_FAILURE(add(kHorizontalLine, price));
    ASSERT_NO_FATAL_FAILURE(add(kVerticalLine, 0));
    view->SetSelection(kChartSelectNone, 0, false);
    std::optional<QPoint> crossing = PointOnStudies(*view, 2);
    ASSERT_TRUE(crossing.has_value());
    EXPECT_EQ(ChoiceMenuAt(*crossing, "choice-menu-two-kinds.png"),
              (std::vector<std::string>{"Horizontal Line", "Vertical Line"}));

    // Two horizontal lines so close that one point is on both: their legends, which
    // give their prices.
    clear();
    ASSERT_NO_FATAL_FAILURE(add(kHorizontalLine, price));
    ASSERT_NO_FATAL_FAILURE(add(kHorizontalLine, price + 0.01));
    view->SetSelection(kChartSelectNone, 0, false);
    crossing = PointOnStudies(*view, 2);
    ASSERT_TRUE(crossing.has_value());
    const std::vector<std::string> twins = ChoiceMenuAt(*crossing, "choice-menu-one-kind.png");
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_NE(twins[0], twins[1]);
    for (const std::string& name : twins)
        EXPECT_EQ(name.rfind("Horizontal Line: ", 0), 0u) << name;
}

// A line study, then a text item, then a quote editor's row selected in turn: each
// window's Edit menu names its own items and its own last edit.
TEST_F(KeysAndMenusDesktopTest, EachWindowsEditMenuNamesItsOwnItems)
{
    CQuotesWindow::OpenForTicker(mTicker);
    QWidget* quotes = ActiveWindowOfKind(kQuotesWindowKind);
    ASSERT_NE(quotes, nullptr);
    auto* rows = quotes->findChild<QAbstractItemView*>(QStringLiteral("lines"));
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->model()->rowCount(), 2);
    const auto selectARow = [&](int row) {
        XClick(rows->viewport()->mapToGlobal(rows->visualRect(rows->model()->index(row, 0)).center()));
        ASSERT_WAIT(rows->selectionModel()->isSelected(rows->model()->index(row, 0)));
    };
    ASSERT_NO_FATAL_FAILURE(selectARow(0));
    const auto quotesBefore = UndoAndDeleteNames(quotes);
    EXPECT_EQ(quotesBefore.second, "Delete");

    CChartWindow* chart = nullptr;
    CChartView* view = OpenTwoBarChart(chart);
    ASSERT_NE(view, nullptr);
    QWidget* window = chart->GetWindowRef();
    QWidget* area = view->GetView();

    // A line study, clicked.
    const CQuoteLineSeries& series = view->GetQuoteSeries();
    ASSERT_NO_FATAL_FAILURE(
        AddLineStudy(*view, kHorizontalLine, (series[0].close.GetDouble() + series[1].close.GetDouble()) / 2));
    const std::optional<QPoint> onLine = PointOnStudies(*view, 1);
    ASSERT_TRUE(onLine.has_value());
    XClick(*onLine);
    ASSERT_WAIT(view->GetSelectionKind() == kChartSelectLineStudy);
    const auto afterLine = UndoAndDeleteNames(window);
    EXPECT_EQ(afterLine.second, "Remove Horizontal Line");

    // A text item placed, typed, then selected with a click; the inspector the line's
    // selection showed is first moved off the spot.
    const QPoint spot = area->mapToGlobal(QPoint(area->width() / 3, area->height() / 4));
    if (CChartInspectorWindow* shown = CChartInspectorWindow::FindChartInspectorWindow();
        shown != nullptr && shown->GetWindowRef()->isVisible()) {
        ASSERT_NO_FATAL_FAILURE(MoveOffSpot(shown->GetWindowRef(), spot));
        WmActivate(window);
        ASSERT_WAIT(window->isActiveWindow());
    }
    BCarbonEvent::ProcessCommand(FourCharCode("ATxt"));
    XClick(spot);
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    ASSERT_NE(inspector, nullptr);
    ASSERT_WAIT(inspector->GetWindowRef()->isActiveWindow() &&
                qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr);
    XKey(QStringLiteral("H i"));
    ASSERT_WAIT(TextItemTexts(*view) == std::vector<std::string>{"Hi"});
    ASSERT_NO_FATAL_FAILURE(MoveOffSpot(inspector->GetWindowRef(), spot));
    WmActivate(window);
    ASSERT_WAIT(window->isActiveWindow());
    XClick(spot);
    ASSERT_WAIT(view->GetSelectionKind() == kChartSelectTextItem);
    const auto afterText = UndoAndDeleteNames(window);
    EXPECT_EQ(afterText.second, "Remove Text Item");
    EXPECT_NE(afterText.first, quotesBefore.first);

    // A row of the quote editor: its own Delete and its own Undo.
    WmActivate(quotes);
    ASSERT_WAIT(quotes->isActiveWindow());
    ASSERT_NO_FATAL_FAILURE(selectARow(1));
    EXPECT_EQ(UndoAndDeleteNames(quotes), quotesBefore);
}

// Save As Template's boxes, each tried alone: the template, applied to another
// ticker's chart, brings its date axis only with the first and its line studies (in
// place of the chart's own) only with the second.
TEST_F(KeysAndMenusDesktopTest, EachTemplateBoxBringsWhatItSays)
{
    struct Case
    {
        const char* box;
        const char* name;
        bool dateAxis;
    };
    const Case cases[] = {{"templateBox1", "AxisOnly", true}, {"templateBox2", "StudiesOnly", false}};
    const CTickerID other = KnownPortfolioTicker("OTHR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The template: a chart zoomed in, with a horizontal line.
        CChartWindow* source = OpenChart(mTicker);
        ASSERT_NE(source, nullptr);
        Activate(source->GetWindowRef());
        CChartView* view = source->GetChartView(source->GetSuite().doc.currentChart);
        ASSERT_NE(view, nullptr);
        const int32_t spacing = view->GetChart().xAxis.barSpacing;
        BCarbonEvent::ProcessCommand(FourCharCode("ZmIn"));
        BCarbonEvent::ProcessCommand(FourCharCode("ZmIn"));
        const int32_t zoomed = view->GetChart().xAxis.barSpacing;
        ASSERT_NE(zoomed, spacing);
        ASSERT_NO_FATAL_FAILURE(AddLineStudy(*view, kHorizontalLine, 9.5));
        ASSERT_TRUE(ChooseFromPopUp(source->GetToolbarItem(CChartWindow::kTemplatesToolbarItem).GetView(),
                                    QStringLiteral("Save Current Chart Settings as a Template"), true));
        ASSERT_WAIT(source->GetChildSheet() != nullptr);
        QWidget* sheet = source->GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        ASSERT_WAIT(sheet->isActiveWindow());
        for (const char* name : {"templateBox1", "templateBox2"}) {
            auto* box = sheet->findChild<QCheckBox*>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr) << name;
            if (box->isChecked() != (std::string(name) == c.box))
                XClick(Middle(box));
            EXPECT_WAIT(box->isChecked() == (std::string(name) == c.box)) << name;
        }
        SaveWidgetPicture(sheet, Environment().ArtefactFile(std::string("template-sheet-") + c.name + ".png"));
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
        ASSERT_NE(field, nullptr);
        XClick(Middle(field));
        ASSERT_WAIT(field->hasFocus());
        XKey(QStringLiteral("ctrl+a"));
        QString keys;
        for (const char* at = c.name; *at != 0; ++at)
            keys += QString(QChar(*at)) + QLatin1Char(' ');
        XKey(keys + QStringLiteral("Return"));
        ASSERT_WAIT(fs::exists(GetDataFolders().templates / c.name));
        source->SetModified(false);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();

        // Another ticker's chart, with a vertical line of its own, takes the template.
        CChartWindow* target = OpenChart(other);
        ASSERT_NE(target, nullptr);
        Activate(target->GetWindowRef());
        CChartView* targetView = target->GetChartView(target->GetSuite().doc.currentChart);
        ASSERT_NE(targetView, nullptr);
        ASSERT_EQ(targetView->GetChart().xAxis.barSpacing, spacing);
        ASSERT_NO_FATAL_FAILURE(AddLineStudy(*targetView, kVerticalLine, 0));
        target->SetModified(false);
        ASSERT_TRUE(ChooseFromPopUp(target->GetToolbarItem(CChartWindow::kTemplatesToolbarItem).GetView(),
                                    QString::fromLatin1(c.name)));
        ASSERT_WAIT(target->GetWindowRef()->isWindowModified());
        targetView = target->GetChartView(target->GetSuite().doc.currentChart);
        EXPECT_EQ(targetView->GetChart().xAxis.barSpacing, c.dateAxis ? zoomed : spacing);
        EXPECT_EQ(LineStudyKinds(*targetView),
                  std::vector<int32_t>{c.dateAxis ? int32_t(kVerticalLine) : int32_t(kHorizontalLine)});
        target->SetModified(false);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

// "Show the navigator" decides whether a new chart shows its ticker list.
TEST_F(KeysAndMenusDesktopTest, ANewChartShowsTheNavigatorAsThePreferenceSays)
{
    for (const bool shown : {false, true}) {
        GetChartWindowPrefs().navigatorVisible = shown;
        CChartWindow* chart = OpenChart(mTicker);
        ASSERT_NE(chart, nullptr);
        QWidget* window = chart->GetWindowRef();
        Activate(window);
        ASSERT_TRUE(window->isActiveWindow());
        // Ctrl+N: another new chart, as a user opens one.
        XKey(QStringLiteral("ctrl+n"));
        CChartWindow* made = nullptr;
        const auto another = [&] {
            for (BWindowController* controller : g_WindowControllers)
                if (controller != chart && controller->GetKind() == kChartWindowKind)
                    made = static_cast<CChartWindow*>(controller);
            return made != nullptr;
        };
        ASSERT_WAIT(another());
        // The list takes the window's left side; without it the charts begin there.
        for (CChartWindow* each : {chart, made})
            EXPECT_EQ(each->GetChartsArea()->geometry().left() > 40, shown) << shown;
        EXPECT_EQ(made->GetSuite().doc.navigatorVisible != 0, shown);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

// A quit that reviews unsaved work (Don't Save on the one scan) or discards it (two
// scans) still keeps where the file browser and the inspector were moved: they come
// back there after a restart.
TEST_F(KeysAndMenusDesktopTest, AQuitThatDropsUnsavedWorkKeepsWindowPlaces)
{
    struct Case
    {
        int scans;
        const char* answer;
    };
    const Case cases[] = {{1, "Don"}, {2, "Discard"}};
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ++round;
        ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(0), nullptr);
        QWidget* browser = ActiveWindowOfKind(kFileBrowserWindowKind);
        ASSERT_NE(browser, nullptr);
        CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
        inspector->ShowWindow();
        WaitForFrame(inspector->GetWindowRef());
        std::vector<std::pair<QWidget*, QRect>> moved;
        for (QWidget* window : {browser, inspector->GetWindowRef()}) {
            const QRect frame = WaitForFrame(window);
            const int left = window == browser ? area.left() + 30 * round : area.right() - frame.width() - 30 * round;
            const QRect target(left, area.top() + 40 * round, frame.width(), frame.height());
            WmMoveResize(window, target);
            ASSERT_WAIT(WaitForFrame(window) == target);
            moved.emplace_back(window, target);
        }
        for (int scan = 0; scan < c.scans; ++scan) {
            BCarbonEvent::ProcessCommand(FourCharCode("NwSc"));
            BWindowController* made = nullptr;
            for (BWindowController* controller : g_WindowControllers)
                if (controller->GetKind() == kDatabaseScanWindowKind && !controller->HasUnsavedChanges())
                    made = controller;
            ASSERT_NE(made, nullptr);
            static_cast<BDocument*>(made)->SetModified(true);
            WaitForFrame(made->GetWindowRef());
        }
        ASSERT_EQ(BWindowController::GetWindowControllersWithUnsavedChanges().size(), size_t(c.scans));
        QWidget* front = BWindowController::GetWindowControllersWithUnsavedChanges().back()->GetWindowRef();
        WmActivate(front);
        ASSERT_WAIT(front->isActiveWindow());
        XKey(QStringLiteral("ctrl+q"));

        // The question (about the scan, or about all of them), answered with a click.
        QAbstractButton* answer = nullptr;
        const auto findAnswer = [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
                    for (QAbstractButton* button : box->buttons())
                        if (button->text().startsWith(QLatin1String(c.answer)))
                            answer = button;
            return answer != nullptr;
        };
        ASSERT_WAIT(findAnswer());
        WaitForFrame(answer->window());
        XClick(Middle(answer));
        ASSERT_WAIT(mApp->IsEventLoopEnding());
        // Closed as in any quit, which is what keeps their places.
        EXPECT_WAIT(BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind) == nullptr);
        EXPECT_EQ(CChartInspectorWindow::FindChartInspectorWindow(), nullptr);
        g_ReviewingOnQuit = false;

        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        mApp.reset();
        StartUpAndCloseEverything();
        ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(0), nullptr);
        browser = ActiveWindowOfKind(kFileBrowserWindowKind);
        ASSERT_NE(browser, nullptr);
        inspector = CChartInspectorWindow::GetChartInspectorWindow();
        inspector->ShowWindow();
        EXPECT_WAIT_EQ(SettledFrame(browser), moved[0].second);
        EXPECT_WAIT_EQ(SettledFrame(inspector->GetWindowRef()), moved[1].second);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
