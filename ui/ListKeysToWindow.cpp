/*
 * Puts an event filter on a list that offers its key presses to the window controller's
 * DoTextInput before the list acts on them. The filter is a child of the list and so lives no
 * longer than it. A zero result from DoTextInput ends the key there; otherwise mUnhandled decides
 * whether a plain character still reaches the list.
 */
#include "ui/ListKeysToWindow.h"

#include "foundation/MacTypes.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"
#include "ui/EventCodes.h"
#include "ui/QtKeyCodes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace vexil {
namespace {

constexpr UniChar kLeftArrowCode = 28;
constexpr UniChar kRightArrowCode = 29;

class ListKeyForwarder : public QObject
{
public:
    ListKeyForwarder(QWidget* list, UnhandledListKey unhandled) : QObject(list), mUnhandled(unhandled) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::KeyPress || widget == nullptr)
            return false;
        BWindowController* window = BWindowController::FindWindowController(widget->window());
        if (window == nullptr)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        UniChar unit = text.isEmpty() ? 0 : text.at(0).unicode();
        // The arrow's code replaces any text the event carries, so left and right get past the
        // zero test below.
        if (const UniChar keyCode = KeyCharCode(*key); keyCode == kLeftArrowCode || keyCode == kRightArrowCode)
            unit = keyCode;
        // Other keys without a character (up, down, paging) are the list's alone.
        if (unit == 0)
            return false;
        // From 128 up only the 16-bit unit carries the character: 'a' gives 97 and 97, 'é' gives
        // 233 and 0.
        const uint8_t code = unit < 128 ? uint8_t(unit) : 0;
        const uint32_t modifiers = (key->modifiers() & Qt::ControlModifier) ? kCommandKeyModifier : 0;
        if (window->DoTextInput(BCarbonEvent(kEventClassCommand, 0), unit, code, modifiers, key->isAutoRepeat()) == 0)
            return true;
        // Dropping is for plain printable characters: Return (13), Delete (127), the arrows (28,
        // 29) and keys with the Control modifier still go to the list.
        return mUnhandled == UnhandledListKey::kDropped && modifiers == 0 && unit >= 32 && unit != 127;
    }

private:
    UnhandledListKey mUnhandled;
};

} // namespace

void SendListKeysToWindowFirst(QWidget* list, UnhandledListKey unhandled)
{
    if (list != nullptr)
        list->installEventFilter(new ListKeyForwarder(list, unhandled));
}

} // namespace vexil
