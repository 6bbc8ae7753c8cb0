/*
 * Serves copy, cut, paste, clear and select all from the line edit open in a list, and declines
 * other commands so that they travel on to the window. Attaching hangs a handler object below the
 * list's widget; for each command event it checks the keyboard focus and passes the command to
 * HandleBrowserEditCommand. That function looks up the current editor, asks for the route, and
 * then either sets the menu item's state or changes the text. The editor and the clipboard are
 * looked up afresh for each command, so nothing about an edit is remembered between events.
 */
#include "ui/BrowserEditCommands.h"

#include "foundation/ClipboardSeam.h"
#include "foundation/TEventHandler.h"
#include "ui/BBrowser.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEditText.h"
#include "ui/BEventHandler.h"
#include "ui/BrowserView.h"
#include "ui/QtEventTarget.h"
#include "ui/QtStrings.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace vexil {

namespace {

constexpr OSType kEditFieldTag = FourCharCode("EFEF");
const char* const kHandlerName = "vexilBrowserEditCommands";

// Lives as a child of the list's widget, so it ends with the list; its handler
// leaves the window's target on its own when the window ends first.
class BrowserEditCommands : public QObject
{
public:
    // The target is taken from the window that holds the list at this moment, so the list must
    // already sit in its window when this runs.
    explicit BrowserEditCommands(QWidget& list) : QObject(&list), mList(&list)
    {
        // This name is the mark AttachBrowserEditCommands searches for; without it each new edit
        // would add another handler.
        setObjectName(QString::fromLatin1(kHandlerName));
        mHandler.Set(this, &BrowserEditCommands::Handle);
        const EventTypeSpec types[] = {{kEventClassCommand, kEventCommandProcess},
                                       {kEventClassCommand, kEventCommandUpdateStatus}};
        if (EventTargetRef target = GetWindowEventTarget(list.window()))
            mHandler.Install(*target, 2, types);
    }

private:
    OSStatus Handle(Event& event)
    {
        const BBrowser* list = BBrowser::FromControl(mList);
        // During an edit the focus is normally in the editor, a descendant of the list's widget,
        // hence the ancestor test beside the plain comparison.
        QWidget* focus = QApplication::focusWidget();
        // Commands reach the list only while the focus is in it, as with any control.
        if (list == nullptr || focus == nullptr || (focus != mList && !mList->isAncestorOf(focus)))
            return kEventNotHandledErr;
        BCarbonEvent wrapped(&event);
        const HICommand command = wrapped.GetHICommandParam(kEventParamDirectObject);
        return HandleBrowserEditCommand(*list, command, event.GetKind() == kEventCommandProcess);
    }

    QWidget* mList;
    TEventHandler<BrowserEditCommands, BEventHandler> mHandler;
};

} // namespace

// HandleBrowserEditCommand declines Window and NotEditCommand alike.
EditCommandRoute RouteEditCommand(OSType command, bool editing)
{
    switch (command) {
    case kCommandUndo:
    case kCommandRedo:
        return EditCommandRoute::Window;
    case kCommandClear:
    case kCommandCopy:
    case kCommandCut:
    case kCommandPaste:
    case kCommandSelectAll:
        return editing ? EditCommandRoute::EditText : EditCommandRoute::Window;
    default:
        return EditCommandRoute::NotEditCommand;
    }
}

bool IsEditCommandEnabled(OSType command, int32_t textLength, int32_t selectionLength, bool clipboardHasText)
{
    switch (command) {
    case kCommandClear:
    case kCommandCopy:
    case kCommandCut:
        return selectionLength > 0;
    case kCommandPaste:
        return clipboardHasText;
    case kCommandSelectAll:
        return textLength > 0;
    default:
        return false;
    }
}

QLineEdit* GetEditLine(const BBrowser& list)
{
    BEditText* field = nullptr;
    // The result is not checked, so the null that field starts with is what stands for "no such
    // property". The property holds the pointer itself, hence the size of a pointer.
    list.GetProperty(kEditFieldTag, sizeof(field), &field, nullptr);
    if (field != nullptr)
        return qobject_cast<QLineEdit*>(field->GetControlRef());
    auto* view = qobject_cast<BrowserView*>(list.GetControlRef());
    return view != nullptr ? view->PlatformEditor() : nullptr;
}

OSStatus HandleBrowserEditCommand(const BBrowser& list, const HICommand& command, bool process)
{
    QLineEdit* line = GetEditLine(list);
    // Without a line the route is never EditText, so line is not null below this test.
    if (RouteEditCommand(command.commandID, line != nullptr) != EditCommandRoute::EditText)
        return kEventNotHandledErr;
    Clipboard& clipboard = GetClipboard();
    if (!process) {
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex,
                                         IsEditCommandEnabled(command.commandID, int32_t(line->text().size()),
                                                              int32_t(line->selectedText().size()),
                                                              clipboard.HasText()));
        return noErr;
    }
    switch (command.commandID) {
    case kCommandCopy:
    case kCommandCut:
        if (!line->hasSelectedText())
            break;
        // The copy must come before del(), which removes the selection it is read from.
        clipboard.PutText(BCFString(line->selectedText().toStdU16String()));
        if (command.commandID == kCommandCut)
            line->del();
        break;
    case kCommandClear:
        if (line->hasSelectedText())
            line->del();
        break;
    case kCommandPaste:
        // insert() replaces the selected text, if there is some.
        if (clipboard.HasText())
            line->insert(ToQString(clipboard.GetText()));
        break;
    case kCommandSelectAll:
        line->selectAll();
        break;
    default:
        break;
    }
    // A command that found nothing to do, such as copy without a selection, still counts as served
    // and does not fall through to the window.
    return noErr;
}

void AttachBrowserEditCommands(const BBrowser& list)
{
    QWidget* widget = list.GetControlRef();
    if (widget == nullptr || widget->findChild<QObject*>(QString::fromLatin1(kHandlerName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new BrowserEditCommands(*widget);
}

} // namespace vexil
