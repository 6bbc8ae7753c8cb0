#include "ui/FocusedTextCommands.h"

#include "foundation/ClipboardSeam.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"
#include "ui/BrowserEditCommands.h"
#include "ui/BWindow.h"
#include "ui/BrowserView.h"
#include "ui/QtMenuAdapter.h"
#include "ui/QtStrings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace vexil {

namespace {

constexpr int32_t kUndoStringId = 110003;
constexpr int32_t kRedoStringId = 110004;

bool InsideList(const QWidget* widget)
{
    for (const QWidget* up = widget; up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<const BrowserView*>(up) != nullptr)
            return true;
    }
    return false;
}

// The state of the focused text a command's status depends on.
struct TextState
{
    bool readOnly = false;
    bool hasText = false;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
};

TextState StateOf(QWidget& widget)
{
    TextState state;
    if (auto* line = qobject_cast<QLineEdit*>(&widget)) {
        state.readOnly = line->isReadOnly();
        state.hasText = !line->text().isEmpty();
        state.hasSelection = line->hasSelectedText();
        state.canUndo = !state.readOnly && line->isUndoAvailable();
        state.canRedo = !state.readOnly && line->isRedoAvailable();
    } else if (auto* view = qobject_cast<QPlainTextEdit*>(&widget)) {
        state.readOnly = view->isReadOnly();
        state.hasText = !view->document()->isEmpty();
        state.hasSelection = view->textCursor().hasSelection();
        state.canUndo = !state.readOnly && view->document()->isUndoAvailable();
        state.canRedo = !state.readOnly && view->document()->isRedoAvailable();
    }
    return state;
}

bool IsEnabled(OSType command, const TextState& state)
{
    switch (command) {
    case kCommandCopy:
        return state.hasSelection;
    case kCommandCut:
    case kCommandClear:
        return state.hasSelection && !state.readOnly;
    case kCommandPaste:
        return !state.readOnly && GetClipboard().HasText();
    case kCommandSelectAll:
        return state.hasText;
    case kCommandUndo:
        return state.canUndo;
    case kCommandRedo:
        return state.canRedo;
    default:
        return false;
    }
}

BCFString SelectedText(QWidget& widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        return ToBCFString(line->selectedText());
    // The view's own selected text separates paragraphs with U+2029; other programs want line feeds.
    auto& view = static_cast<QPlainTextEdit&>(widget);
    return ToBCFString(view.textCursor().selection().toPlainText());
}

// The edits go through the widgets' own operations, so that the text's filter and
// length limit check them as they check the keys.
void Process(OSType command, QWidget& widget)
{
    auto* line = qobject_cast<QLineEdit*>(&widget);
    auto* view = qobject_cast<QPlainTextEdit*>(&widget);
    switch (command) {
    case kCommandCopy:
    case kCommandCut:
        GetClipboard().PutText(SelectedText(widget));
        if (command == kCommandCut) {
            if (line != nullptr)
                line->del();
            else
                view->textCursor().removeSelectedText();
        }
        break;
    case kCommandClear:
        if (line != nullptr)
            line->del();
        else
            view->textCursor().removeSelectedText();
        break;
    case kCommandPaste: {
        const QString text = ToQString(GetClipboard().GetText());
        if (line != nullptr) {
            line->insert(text);
            break;
        }
        // One step of its own to undo, not merged into the typing before it.
        QTextCursor cursor = view->textCursor();
        cursor.beginEditBlock();
        cursor.insertText(text);
        cursor.endEditBlock();
        view->setTextCursor(cursor);
        break;
    }
    case kCommandSelectAll:
        if (line != nullptr)
            line->selectAll();
        else
            view->selectAll();
        break;
    case kCommandUndo:
        if (line != nullptr)
            line->undo();
        else
            view->undo();
        break;
    case kCommandRedo:
        if (line != nullptr)
            line->redo();
        else
            view->redo();
        break;
    default:
        break;
    }
}

} // namespace

QWidget* FocusedTextWidget()
{
    // An open menu may hold the application's focus (it does without a window manager);
    // the text keeps its window's focus all the same.
    QWidget* window = BWindow::GetFocusedTextWindow();
    QWidget* focus = window != nullptr ? window->focusWidget() : nullptr;
    // A menu bar opened from the keyboard holds the focus until its menus close; the
    // commands are for the text it took the focus from.
    if (const auto* bar = qobject_cast<const QMenuBar*>(focus))
        focus = FocusBeforeMenuBar(*bar);
    if (focus == nullptr || !focus->isVisible() || !focus->isEnabled() || InsideList(focus))
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QPlainTextEdit*>(focus) != nullptr)
        return focus;
    return nullptr;
}

OSStatus HandleFocusedTextCommand(const HICommand& command, bool process)
{
    if (RouteEditCommand(command.commandID, true) == EditCommandRoute::NotEditCommand)
        return kEventNotHandledErr;
    QWidget* widget = FocusedTextWidget();
    if (widget == nullptr)
        return kEventNotHandledErr;
    const TextState state = StateOf(*widget);
    const bool undoing = command.commandID == kCommandUndo || command.commandID == kCommandRedo;
    const bool enabled = IsEnabled(command.commandID, state);
    // With nothing to undo in the text, undo is the window's again.
    if (undoing && !enabled)
        return kEventNotHandledErr;
    if (!process) {
        if (command.menu != nullptr) {
            if (undoing)
                command.menu->SetItemText(command.menuItemIndex, GetCommonString(command.commandID == kCommandUndo
                                                                                     ? kUndoStringId
                                                                                     : kRedoStringId));
            command.menu->SetItemEnabled(command.menuItemIndex, enabled);
        }
        return 0;
    }
    if (enabled)
        Process(command.commandID, *widget);
    return 0;
}

} // namespace vexil
