/*
 * Turns button clicks into command events for the dialog's event target, through one Qt connection
 * per pair.
 */
#include "app/ui/FormWindows.h"

#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"

#include <QAbstractButton>

namespace vexil {

// Call it once per dialog: a second call adds further connections, and each click would send its
// command twice.
void ConnectDialogButtons(BDialog& dialog, std::initializer_list<std::pair<int32_t, OSType>> buttons)
{
    for (const auto& [id, command] : buttons)
    {
        auto* button = qobject_cast<QAbstractButton*>(BControl(id, dialog.GetWindowRef()).GetControlRef());
        if (button == nullptr)
            continue;
        // A plain copy, as a lambda cannot simply capture a structured binding before C++20.
        const OSType sent = command;
        BDialog* target = &dialog;
        // The button goes with the window, and the window with the dialog.
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [target, sent] { BCarbonEvent::SendCommandToTarget(sent, target->GetEventTarget()); });
    }
}

} // namespace vexil
