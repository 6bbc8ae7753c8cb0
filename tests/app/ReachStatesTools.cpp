#include "tests/app/ReachStates.h"

#include "app/ui/CFileDBEditorWindow.h"
#include "foundation/BCFString.h"
#include "foundation/Scrap.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/QFileReadCache.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "ui/BBrowser.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"
#include "ui/BrowserEditCommands.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace vexil::test {
namespace {

// ---- What a user does

// What a user's act posts (a hit, an edit of the window's settings) arrives on the
// next turns of the loop, before the user's next act.
void Settle()
{
    QCoreApplication::processEvents();
    QTest::qWait(1);
    QCoreApplication::processEvents();
}

// Chooses the menu bar's item that sends the command, the menu opened first so that
// its status runs; false when the bar shows no such item enabled.
bool ChooseFromMenuBar(BWindowController& controller, OSType command)
{
    QWidget* window = controller.GetWindowRef();
    QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar == nullptr)
        return false;
    const auto sends = [command](QAction* action) {
        return action->menu() == nullptr && action->property("menuItemCommand").value<uint32_t>() == command;
    };
    for (QAction* title : bar->actions())
    {
        QMenu* menu = title->menu();
        if (menu == nullptr || !title->isVisible())
            continue;
        const QList<QAction*> items = menu->actions();
        if (std::none_of(items.begin(), items.end(), sends))
            continue;
        // Chosen as the user does, from the open menu whose status has run.
        OpenBarMenu(*bar, title->text());
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->isVisible() && sends(action))
                found = action;
        const bool enabled = found != nullptr && found->isEnabled();
        if (enabled)
            found->trigger();
        CloseBarMenu(*bar, title->text());
        Settle();
        return enabled;
    }
    return false;
}

// Clicks the window's shown and enabled button or toolbar item that sends the command.
bool ClickSender(BWindowController& controller, OSType command)
{
    QWidget* window = controller.GetWindowRef();
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->property("commandID").value<uint32_t>() == command && widget->isVisibleTo(window) &&
            widget->isEnabled())
        {
            ClickAsTheUserDoes(widget);
            Settle();
            return true;
        }
    return false;
}

// Whether the window shows an enabled button or toolbar item that sends the command.
bool ClickableSender(BWindowController& controller, OSType command)
{
    QWidget* window = controller.GetWindowRef();
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->property("commandID").value<uint32_t>() == command && widget->isVisibleTo(window) &&
            widget->isEnabled())
            return true;
    return false;
}

// A name the list began to edit in place (a new file's) is kept as it stands.
void EndEditingInPlace(BBrowser& list)
{
    if (QLineEdit* line = GetEditLine(list))
    {
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
}

// A click in the list's empty area below its rows, then on the row's first cell: the
// row alone selected and the list focused, as a click on an unselected row leaves
// them (a click on the one selected row would edit it).
bool ClickListRow(BBrowser& list, int32_t row)
{
    auto* view = qobject_cast<QAbstractScrollArea*>(list.GetControlRef());
    if (view == nullptr || row >= list.GetItemCount())
        return false;
    QWidget* rows = view->viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(4, rows->height() - 3));
    QCoreApplication::processEvents();
    Rect cell{};
    if (list.GetItemPartBounds(list.GetItemID(row), list.GetColumnProperty(0), cell) != 0)
        return false;
    QTest::mouseClick(rows, Qt::LeftButton, {},
                      rows->mapFrom(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
    Settle();
    return list.GetSelectedCount() == 1;
}

// Clicks the check box with the control id, unless it is to be ticked and is already;
// false when it does not end as asked.
bool ClickCheckBox(BWindowController& controller, int id, bool onlyToTick)
{
    auto* box = FindControl<QCheckBox>(controller.GetWindowRef(), id);
    if (box == nullptr || !box->isVisible() || !box->isEnabled())
        return false;
    const bool was = box->isChecked();
    if (!(onlyToTick && was))
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    Settle();
    return onlyToTick ? box->isChecked() : box->isChecked() != was;
}

bool Tick(BWindowController& controller, int id)
{
    return ClickCheckBox(controller, id, true);
}

// Chooses the item of the pop-up menu control from the keyboard, as a user does who
// types its first letters on the control; nothing when it shows the item already.
bool ChoosePopUpItem(QComboBox* popup, const QString& text)
{
    const int item = popup == nullptr ? -1 : popup->findText(text, Qt::MatchExactly);
    if (item < 0 || !popup->isEnabled())
        return false;
    if (popup->currentIndex() != item)
        QTest::keyClicks(popup, text);
    QCoreApplication::processEvents();
    return popup->currentIndex() == item;
}

// Files dragged from outside and dropped on the widget, through Qt's own delivery.
bool DropFiles(QWidget* target, const std::filesystem::path& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// Securities with quotes, made once in the data folder: "RCH00", "RCH01"…
std::string Securities(int count)
{
    std::string tickers;
    for (int index = 0; index < count; ++index)
    {
        const std::string text = "RCH" + std::to_string(100 + index).substr(1);
        if (!std::filesystem::exists(
                QFileReadCache::GetQFileReadCache().GetQuoteFilePath(PortfolioTicker(text.c_str()), false)))
            KnownPortfolioTicker(text.c_str());
        tickers += text + "\n";
    }
    return tickers;
}

// ---- The portfolio

// Tickers copied as text in another program and pasted into the sheet, enough to
// fill the list: a right click in its middle lands on a row.
constexpr int kPastedRows = 40;

bool PasteRows(BWindowController& controller)
{
    auto* portfolio = dynamic_cast<CPortfolioWindow*>(&controller);
    if (portfolio == nullptr)
        return false;
    const int32_t rows = portfolio->GetSheet().CountRealRows();
    PutScrapText(BCFString(Securities(kPastedRows).c_str()));
    // The sheet shows the new rows once its cells are worked out.
    return ChooseFromMenuBar(controller, FourCharCode("past")) &&
           QTest::qWaitFor([&] { return portfolio->GetSheet().CountRealRows() == rows + kPastedRows; }, 5000);
}

bool PasteRowsAndChooseTheFirst(BWindowController& controller)
{
    return PasteRows(controller) && ClickListRow(dynamic_cast<CPortfolioWindow&>(controller).GetBrowser(), 0);
}

bool PasteRowsAndTakeThemBack(BWindowController& controller)
{
    return PasteRows(controller) && ChooseFromMenuBar(controller, FourCharCode("undo"));
}

// The portfolio's look kept as a view among the saved views, as Save Current View As
// keeps it: the views menus then list it.
bool SaveAView(BWindowController& controller)
{
    auto* portfolio = dynamic_cast<CPortfolioWindow*>(&controller);
    if (portfolio == nullptr)
        return false;
    portfolio->SaveView(BCFString("Reach View"), GetDataFolders().views);
    return std::filesystem::exists(GetDataFolders().views / "Reach View");
}

// ---- The VadovuRuroze

// Enough to fill the list: a right click in its middle lands on a security.
constexpr int kListedSecurities = 40;

// The first security clicked; securities made meanwhile show once the list looks again.
bool ChooseASecurity(BWindowController& controller)
{
    auto* window = dynamic_cast<CVadovuRurozeWindow*>(&controller);
    if (window == nullptr)
        return false;
    Securities(kListedSecurities);
    // Every type shown: a type chosen earlier stays chosen.
    if (!ChoosePopUpItem(FindControl<QComboBox>(controller.GetWindowRef(), 1600), QStringLiteral("All")))
        return false;
    if (!QTest::qWaitFor([window] { return window->GetList().GetItemCount() > 0; }, 5000))
        return false;
    return ClickListRow(window->GetList(), 0);
}

// ---- The import queue

// The queue paused, a text file dropped on its list and waiting, its row clicked.
bool QueueAFileWhilePaused(BWindowController& controller)
{
    auto* window = dynamic_cast<CUTIQueueWindow*>(&controller);
    if (window == nullptr || !Tick(controller, 3000))
        return false;
    const std::filesystem::path file = GetDataFolders().root / "Reach Queue.txt";
    std::ofstream(file) << "RCHQ,03/04/2024,1,2,0.5,1.5,100\n";
    auto* list = qobject_cast<QAbstractScrollArea*>(window->GetList().GetControlRef());
    if (list == nullptr || !DropFiles(list->viewport(), file))
        return false;
    CUTIQueue& queue = CUTIQueue::GetQueue();
    if (!QTest::qWaitFor([&] { return queue.GetState() == kUTIStatePaused && window->GetToolbar().GetItem(1).IsActive(); },
                         5000))
        return false;
    return ClickListRow(window->GetList(), 0);
}

// ---- The import document and the import settings

// Another file queued in the paused import queue from the queue's window, then the
// document's Start Import clicked: the file waits behind it (on an idle queue it would
// run at once), and the toolbar item turns to Cancel Import.
bool StartImportWhilePaused(BWindowController& controller)
{
    auto* document = dynamic_cast<CUTIDocumentWindow*>(&controller);
    if (document == nullptr)
        return false;
    const QPointer<QWidget> window = controller.GetWindowRef();
    BCarbonEvent::ProcessCommand(kUTIQueueWindowKind);
    Settle();
    BWindowController* queue = BWindowController::FindWindowControllerOfKind(kUTIQueueWindowKind);
    if (queue == nullptr || !QueueAFileWhilePaused(*queue) || window == nullptr)
        return false;
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window) || !ClickSender(controller, FourCharCode("StIm")))
        return false;
    return QTest::qWaitFor(
        [&] {
            return CUTIQueue::GetQueue().CountPendingJobs() > 0 && ClickableSender(controller, FourCharCode("CnIm"));
        },
        5000);
}

// The settings file clicked in the file list; one made with the toolbar's New first
// when there is none.
bool ChooseASettingsFile(BWindowController& controller)
{
    auto* editor = dynamic_cast<CFileDBEditorWindow*>(&controller);
    if (editor == nullptr)
        return false;
    if (editor->GetFileList().GetItemCount() == 0)
    {
        if (!ClickSender(controller, FourCharCode("NewF")))
            return false;
        EndEditingInPlace(editor->GetFileList());
    }
    return ClickListRow(editor->GetFileList(), 0);
}

// The states of an import settings form whose skip-lines and adjust-fields boxes
// have the ids; chosen first makes the form show (a settings file clicked).
std::vector<ReachState> ImportFormStates(int skip, int adjust, bool (*chosen)(BWindowController&))
{
    // Ticked, the boxes' buttons are active; a click on a box is an edit Undo takes back.
    return {{"skip lines and adjust fields ticked",
             [=](BWindowController& controller) {
                 return chosen(controller) && Tick(controller, skip) && Tick(controller, adjust);
             }},
            {"skip lines clicked",
             [=](BWindowController& controller) {
                 return chosen(controller) && ClickCheckBox(controller, skip, false);
             }},
            {"skip lines clicked and taken back", [=](BWindowController& controller) {
                 return chosen(controller) && ClickCheckBox(controller, skip, false) &&
                        ChooseFromMenuBar(controller, FourCharCode("undo"));
             }}};
}

// ---- The holiday and mapping files

// A new file made with the toolbar's New, its name kept as proposed.
bool MakeAFile(BWindowController& controller)
{
    auto* editor = dynamic_cast<CFileDBEditorWindow*>(&controller);
    if (editor == nullptr)
        return false;
    const int32_t files = editor->GetFileList().GetItemCount();
    if (!ClickSender(controller, FourCharCode("NewF")))
        return false;
    EndEditingInPlace(editor->GetFileList());
    return editor->GetFileList().GetItemCount() == files + 1;
}

// ---- The quote editor

// A quote line added with File > New, its date kept as proposed.
bool AddAQuoteLine(BWindowController& controller)
{
    auto* quotes = dynamic_cast<CQuotesWindow*>(&controller);
    if (quotes == nullptr)
        return false;
    const int32_t lines = quotes->GetList().GetItemCount();
    if (!ChooseFromMenuBar(controller, FourCharCode("NewI")))
        return false;
    EndEditingInPlace(quotes->GetList());
    return quotes->GetList().GetItemCount() == lines + 1;
}

// The state, then the edit it made taken back with Edit > Undo.
ReachState Undone(const char* name, bool (*state)(BWindowController&))
{
    return {name, [state](BWindowController& controller) {
                return state(controller) && ChooseFromMenuBar(controller, FourCharCode("undo"));
            }};
}

} // namespace

std::vector<ReachState> ToolReachStates(std::string_view window)
{
    if (window == "portfolio")
        return {{"rows pasted, the first clicked", &PasteRowsAndChooseTheFirst},
                {"rows pasted and taken back", &PasteRowsAndTakeThemBack},
                {"a view saved", &SaveAView}};
    if (window == "vadovururoze")
        return {{"a security clicked", &ChooseASecurity}};
    if (window == "import-queue")
        return {{"the queue paused, a file dropped in and clicked", &QueueAFileWhilePaused}};
    if (window == "import-document")
    {
        std::vector<ReachState> states = ImportFormStates(3121, 3210, [](BWindowController&) { return true; });
        states.push_back({"another file waiting in the paused queue, Start Import clicked", &StartImportWhilePaused});
        return states;
    }
    if (window == "import-settings")
        return ImportFormStates(2121, 2210, &ChooseASettingsFile);
    if (window == "holidays" || window == "mappings")
        return {{"a file made", &MakeAFile},
                Undone("a file made and taken back", &MakeAFile)};
    if (window == "quote-editor")
        return {{"a quote line added", &AddAQuoteLine}, Undone("a quote line added and taken back", &AddAQuoteLine)};
    return {};
}

} // namespace vexil::test
