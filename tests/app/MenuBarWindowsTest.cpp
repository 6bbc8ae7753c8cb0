// Every kind of window a user works in, opened as the menus open it: each shows the
// menu bar in a row of its own, and every item of every menu of that bar is given as
// a user gives it. Outside programs and dialogs that would wait for a person are
// replaced: the desktop opener records, file dialogs wait on a script, and the print
// and page-setup dialogs (which never block) are dismissed.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "tests/app/SavedResultsWindow.h"
// The import document window.
#include "tests/app/ImportDocumentWindow.h"
#include "ui/BImageButtonView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Takes the desktop's openings in place of the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

// The commands that open each kind of window, and the window's name for messages
// and pictures.
struct WindowCase
{
    const char* command;
    const char* name;
    // Opens a window that no command opens by itself (command unused then).
    BWindowController* (*make)() = nullptr;
    // Gives the open window something to work on before its pop-up menus are looked
    // for, for menus that show only then.
    void (*setUp)() = nullptr;
};

// A new chart with its body selected: the inspector follows it, and its settings
// item gets its menu.
void SelectANewChartsBody()
{
    CChartWindow* chart = CChartWindow::OpenNew();
    QCoreApplication::processEvents();
    if (chart != nullptr && chart->GetChartView(0) != nullptr)
        chart->GetChartView(0)->SetSelection(kChartSelectBody, 0, true);
    QCoreApplication::processEvents();
}

constexpr WindowCase kWindowCases[] = {
    {"SVFl", "file-browser"},     {"NwCS", "chart"},
    {"NewP", "portfolio"},        {"NwCI", "custom-indicator"}, {"NwSc", "scan"},
    {"NwTS", "trading-system"},   {"NwST", "system-test"},      {"TKPK", "vadovururoze"},
    {"NotW", "notes"},            {"CrQF", "create-quote-file"}, {"AudQ", "audit"},
    {"HOLI", "holidays"},         {"MAPS", "mappings"},         {"UTIQ", "import-queue"},
    {"UTIS", "import-settings"},  {"UTIL", "import-log"},       {"DIDA", "download"},
    {"DDLg", "download-log"},     {"FNLI", "function-library"}, {"BPRO", "batch-processes"},
    {"pref", "preferences"},      {"Welc", "welcome"},
    {"CIns", "chart-inspector", nullptr, &SelectANewChartsBody},
    {"", "system-test-results", &OpenSavedSystemTestResults},
    // The import document window.
    {"", "import-document", &OpenATextFileForImport},
};

OSType WindowCommandCode(const char* text)
{
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8 |
           OSType(uint8_t(text[3]));
}

// Items left out of the run: Quit ends the session, and Close ends the window, so it
// goes last.
bool IsLeftOut(const QString& text)
{
    return text == QStringLiteral("Quit");
}

class MenuBarWindowsTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &mUrls, "Open");
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        DismissDialogs();
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        AppTest::TearDown();
    }

    // Opens the window of the case through its command; answers its controller.
    BWindowController* Open(const WindowCase& c)
    {
        // Nothing left from before (a closing welcome window posts the file browser's opening).
        CloseEverything();
        const std::set<BWindowController*> before(g_WindowControllers.begin(), g_WindowControllers.end());
        if (c.make != nullptr)
            c.make();
        else
            BCarbonEvent::ProcessCommand(WindowCommandCode(c.command));
        QCoreApplication::processEvents();
        for (size_t i = g_WindowControllers.items.size(); i > 0; --i)
        {
            BWindowController* controller = g_WindowControllers.items[i - 1];
            if (before.count(controller) == 0 && controller->GetWindowRef() != nullptr &&
                controller->GetWindowRef()->isVisible())
                return controller;
        }
        return nullptr;
    }

    // Through the window manager on a desktop, as a user's click on the window.
    static bool Activate(QWidget* window) { return BringToFront(window); }

    void CloseEverything()
    {
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }

    // The window's widgets that a click may answer with a menu, in the order of its
    // widgets.
    static std::vector<QWidget*> ToolbarMenuItems(QWidget& window)
    {
        std::vector<QWidget*> items;
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget->isVisibleTo(&window) && widget->isEnabled() && MayPopUpAMenu(widget))
                items.push_back(widget);
        return items;
    }

    // A click on the item, as the user pops its menu up. An item whose press follows
    // the mouse instead (a toolbar item without a menu) gets the release while it
    // follows it, as it would from the user's hand.
    static void Click(QWidget* item) { ClickAsTheUserDoes(item); }

    // A right click in the middle of the widget, as the user asks for its menu.
    static void RightClick(QWidget* widget)
    {
        const QPoint center = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, center, widget->mapToGlobal(center));
        QApplication::sendEvent(widget, &event);
        QCoreApplication::processEvents();
    }

    // Gives the item at the path of the menu that open pops up (the window active
    // first); an item disabled as that menu shows it must have no effect (an item
    // given before may have changed its state since the menu was first read).
    // Answers whether the menu showed the item enabled.
    bool GivePopUpItem(PopUpRecorder& popUps, QWidget* window, const PopUpItem& item,
                       const std::function<void()>& open)
    {
        DismissDialogs();
        EXPECT_TRUE(Activate(window)) << FrontState(window);
        TakeSteps();
        const size_t windows = g_WindowControllers.size();
        bool found = false;
        bool enabled = false;
        popUps.choose = [&popUps, &item, &found, &enabled](QMenu& menu, MenuModel&) {
            QAction* action = FindPopUpAction(menu, item.path);
            found = action != nullptr;
            for (const PopUpItem& shown : popUps.lastItems)
                if (shown.path == item.path)
                    enabled = shown.enabled;
            return action;
        };
        open();
        popUps.choose = nullptr;
        QCoreApplication::processEvents();
        if (found && !enabled)
        {
            EXPECT_TRUE(TakeSteps().empty());
            EXPECT_EQ(g_WindowControllers.size(), windows);
        }
        return found && enabled;
    }

    UrlRecorder mUrls;
    NavDialogScript mNavScript;
};

// The menu bar stands in every window, in a row of its own: no control of the window
// reaches into it, whether toolbar, list or button.
TEST_F(MenuBarWindowsTest, EveryWindowShowsTheMenuBarAboveItsToolbarAndControls)
{
    for (const WindowCase& c : kWindowCases)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr) << c.command;
        QWidget* window = controller->GetWindowRef();
        ExpectMenuBarInItsOwnRow(*window);
        SaveWidgetPicture(window, Environment().ArtefactFile(std::string("menu-bar-") + c.name + ".png"));
        CloseEverything();
    }
}

// Each menu is opened (so status runs); every item then seen enabled is given through
// its action and handled without a crash, and every item seen disabled is given too
// and has no effect: no window opens and no step of the application runs.
TEST_F(MenuBarWindowsTest, EveryItemOfEveryMenuIsGivenInEveryWindow)
{
    for (const WindowCase& c : kWindowCases)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr) << c.command;
        QPointer<QWidget> window = controller->GetWindowRef();
        ASSERT_TRUE(Activate(window)) << FrontState(window);
        QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        struct Seen
        {
            QString menu;
            QString item;
            bool enabled;
        };
        std::vector<Seen> seen;
        for (QAction* title : bar->actions())
        {
            const QString menuTitle = title->text();
            QMenu* menu = OpenBarMenu(*bar, menuTitle);
            ASSERT_NE(menu, nullptr);
            for (const QAction* item : menu->actions())
            {
                if (!item->isSeparator() && item->isVisible() && item->menu() == nullptr && !IsLeftOut(item->text()))
                    seen.push_back({menuTitle, item->text(), item->isEnabled()});
            }
            menu->hide();
        }
        // Disabled items first, then the enabled ones; last those that may close or
        // hide the window itself.
        std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
            const auto rank = [](const Seen& s) {
                const bool ending = s.item == QStringLiteral("Close") || s.item == QStringLiteral("File Browser") ||
                                    s.item == QStringLiteral("Chart Inspector");
                return ending ? 2 : s.enabled ? 1 : 0;
            };
            return rank(a) < rank(b);
        });
        int given = 0;
        for (const Seen& s : seen)
        {
            SCOPED_TRACE((s.menu + " > " + s.item).toStdString());
            // An item that closed or hid the window (Close, its own toggle) ends its run.
            if (window == nullptr || !window->isVisible())
                break;
            DismissDialogs();
            ASSERT_TRUE(Activate(window)) << FrontState(window);
            bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            // The text may follow the state (Undo's action name): found again as shown.
            QAction* action = FindMenuAction(*bar, s.menu, s.item);
            if (action == nullptr)
                continue;
            TakeSteps();
            const size_t windows = g_WindowControllers.size();
            action->trigger();
            ++given;
            QCoreApplication::processEvents();
            if (!s.enabled)
            {
                EXPECT_TRUE(TakeSteps().empty());
                EXPECT_EQ(g_WindowControllers.size(), windows);
            }
        }
        EXPECT_GT(given, 40);
        CloseEverything();
    }
}

// The menus of each window's toolbar items, image buttons, action buttons and
// database pop-ups, popped up by a click as the user pops them up: every
// item seen enabled is given through its action and handled without a crash, and
// every item seen disabled has no effect.
TEST_F(MenuBarWindowsTest, EveryItemOfEveryToolbarMenuIsGivenInEveryWindow)
{
    PopUpRecorder popUps;
    std::set<std::string> windowsWithMenus;
    int givenEnabled = 0;
    for (const WindowCase& c : kWindowCases)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr) << c.command;
        QPointer<QWidget> window = controller->GetWindowRef();
        if (c.setUp != nullptr)
            c.setUp();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Activate(window)) << FrontState(window);
        const size_t menus = ToolbarMenuItems(*window).size();
        for (size_t index = 0; index < menus; ++index)
        {
            if (window == nullptr || !window->isVisible() || ToolbarMenuItems(*window).size() <= index)
                break;
            const int before = popUps.popUps;
            Click(ToolbarMenuItems(*window)[index]);
            std::vector<PopUpItem> seen;
            if (popUps.popUps != before)
                seen = popUps.lastItems;
            // A click that opened a sheet or a dialog instead is cancelled.
            DismissDialogs();
            if (!seen.empty())
                windowsWithMenus.insert(c.name);
            for (const PopUpItem& s : seen)
            {
                SCOPED_TRACE(s.path.join(" > ").toStdString());
                // An item that closed or hid the window ends its run.
                if (window == nullptr || !window->isVisible() || ToolbarMenuItems(*window).size() <= index)
                    break;
                if (GivePopUpItem(popUps, window, s, [&] { Click(ToolbarMenuItems(*window)[index]); }))
                    ++givenEnabled;
            }
        }
        CloseEverything();
    }
    // The chart window's Indicators, Templates and Layout menus, the portfolio's Views,
    // the inspector's Settings, the action buttons of the file browser and the
    // VadovuRuroze window at least.
    for (const char* name : {"chart", "portfolio", "file-browser", "vadovururoze", "chart-inspector"})
        EXPECT_TRUE(windowsWithMenus.count(name) != 0) << name;
    EXPECT_GT(givenEnabled, 60);
}

// The contextual menus of each window's views, asked for by a right click: every
// item seen enabled is given through its action and handled without a crash, and
// every item seen disabled has no effect.
TEST_F(MenuBarWindowsTest, EveryItemOfEveryContextualMenuIsGivenInEveryWindow)
{
    PopUpRecorder popUps;
    std::set<std::string> windowsWithMenus;
    int givenEnabled = 0;
    for (const WindowCase& c : kWindowCases)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr) << c.command;
        QPointer<QWidget> window = controller->GetWindowRef();
        ASSERT_TRUE(Activate(window)) << FrontState(window);
        // The widgets that answer a right click with a menu, by their object tree
        // position, found before any item is given.
        std::vector<QPointer<QWidget>> owners;
        for (QWidget* widget : window->findChildren<QWidget*>())
        {
            if (!widget->isVisibleTo(window) || qobject_cast<QMenuBar*>(widget) != nullptr ||
                qobject_cast<QMenu*>(widget) != nullptr)
                continue;
            const int before = popUps.popUps;
            RightClick(widget);
            if (popUps.popUps != before && !popUps.lastItems.empty())
                owners.emplace_back(widget);
        }
        if (!owners.empty())
            windowsWithMenus.insert(c.name);
        for (const QPointer<QWidget>& owner : owners)
        {
            if (owner == nullptr || window == nullptr || !window->isVisible())
                break;
            RightClick(owner);
            const std::vector<PopUpItem> seen = popUps.lastItems;
            for (const PopUpItem& s : seen)
            {
                SCOPED_TRACE(s.path.join(" > ").toStdString());
                if (owner == nullptr || window == nullptr || !window->isVisible())
                    break;
                if (GivePopUpItem(popUps, window, s, [&] { RightClick(owner); }))
                    ++givenEnabled;
            }
        }
        CloseEverything();
    }
    // The chart window's toolbar and navigator at least, and the lists of the
    // file browser, the portfolio and the tool windows.
    EXPECT_TRUE(windowsWithMenus.count("chart") != 0);
    EXPECT_GT(windowsWithMenus.size(), 5u);
    EXPECT_GT(givenEnabled, 20);
}

// Every toolbar button and picture button of every window is drawn as its command's
// status says: none shows enabled while the status disables its command (its click
// would send nothing), none shows disabled while the status enables it. The buttons and
// controls of the window's form that carry a command are held to the first half.
TEST_F(MenuBarWindowsTest, EveryToolbarButtonIsDrawnAsItsCommandsStatusSays)
{
    int buttons = 0;
    int controls = 0;
    for (const WindowCase& c : kWindowCases)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr) << c.command;
        QWidget* window = controller->GetWindowRef();
        ASSERT_TRUE(Activate(window)) << FrontState(window);
        for (QWidget* widget : window->findChildren<QWidget*>())
        {
            BViewController* view = BViewController::GetFromView(widget);
            auto* item = dynamic_cast<BToolbarItemView*>(view);
            auto* button = dynamic_cast<BImageButtonView*>(view);
            const bool toolbar = item != nullptr || button != nullptr;
            OSType command = widget->property("commandID").value<uint32_t>();
            if (command == 0 && !toolbar)
                command = widget->property("connectedCommand").value<uint32_t>();
            if (command == 0 || !widget->isVisibleTo(window) || (item != nullptr && item->GetMenu() != nullptr) ||
                (button != nullptr && button->GetMenu() != nullptr) || (!toolbar && !widget->isEnabled()))
                continue;
            ++(toolbar ? buttons : controls);
            const BCarbonEvent::CommandState state = BCarbonEvent::AskCommandState(command, GetWindowEventTarget(window));
            const std::string code{char(command >> 24), char(command >> 16), char(command >> 8), char(command)};
            if (!toolbar || view->IsActive())
                EXPECT_NE(state, BCarbonEvent::CommandState::kDisabled)
                    << code << " shows enabled on " << widget->metaObject()->className();
            else
                EXPECT_NE(state, BCarbonEvent::CommandState::kEnabled) << code << " shows disabled";
        }
        CloseEverything();
    }
    EXPECT_GT(buttons, 20);
    EXPECT_GT(controls, 10);
}

// The inspector's Settings menu acts on the chart of the selection: with a chart's
// body selected, Save Current Settings... shows enabled and, chosen, opens the
// naming sheet on that chart's window.
TEST_F(MenuBarWindowsTest, TheInspectorsSettingsMenuActsOnTheSelectedChart)
{
    PopUpRecorder popUps;
    BWindowController* inspector = Open(WindowCase{"CIns", "chart-inspector"});
    ASSERT_NE(inspector, nullptr);
    SelectANewChartsBody();
    auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    QWidget* window = inspector->GetWindowRef();
    ASSERT_TRUE(Activate(window)) << FrontState(window);
    QWidget* settings = nullptr;
    for (QWidget* widget : ToolbarMenuItems(*window))
        if (auto* item = dynamic_cast<BToolbarItemView*>(BViewController::GetFromView(widget));
            item != nullptr && item->GetLabel().ToUTF8() == "Settings")
            settings = widget;
    ASSERT_NE(settings, nullptr);
    const QStringList save{QStringLiteral("Save Current Settings...")};
    bool enabled = false;
    bool sheetShown = false;
    // Chosen as the menu shows, as a click on the item chooses it.
    popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
        for (const PopUpItem& item : popUps.lastItems)
            if (item.path == save)
                enabled = item.enabled;
        if (QAction* action = FindPopUpAction(menu, save); action != nullptr && enabled)
        {
            action->trigger();
            sheetShown = chart->GetChildSheet() != nullptr;
            if (sheetShown)
                chart->ChildSheetCancel();
        }
        return nullptr;
    };
    Click(settings);
    popUps.choose = nullptr;
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(sheetShown);
}

// With a chart window in front, File > Duplicate is not offered (the file browser's
// selection is out of sight), and Window > Show Database shows the charts database.
TEST_F(MenuBarWindowsTest, AChartInFrontOffersNoDuplicateAndShowsTheChartsDatabase)
{
    // The file browser open on another database.
    ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBtM")), nullptr);
    BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
    QCoreApplication::processEvents();
    auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    // The suite saved in a folder of the charts database.
    const std::filesystem::path folder = GetDataFolders().charts / "Growth";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(chart->SaveSuiteAs(BCFString("Growth Suite"), folder));
    QWidget* window = chart->GetWindowRef();
    ASSERT_TRUE(Activate(window)) << FrontState(window);
    QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* duplicate = OpenMenuAndFind(*bar, "File", "Duplicate");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_FALSE(duplicate->isEnabled());
    CloseBarMenu(*bar, "File");

    QAction* show = OpenMenuAndFind(*bar, "Window", "Show Database");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    QCoreApplication::processEvents();
    CloseBarMenu(*bar, "Window");
    CFileBrowserWindow* browser = CFileBrowserWindow::GetFileBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetMode(), FourCharCode("FBCM"));
    // The suite shown in its folder, selected.
    EXPECT_TRUE(std::filesystem::equivalent(browser->GetCurrentFolder(), folder));
    const BVector<BCFString> selected = browser->GetList().SelectedNames();
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected[0].ToUTF8(), "Growth Suite");
    chart->SetModified(false);
}

} // namespace
} // namespace vexil::test

#include "MenuBarWindowsTest.moc"
