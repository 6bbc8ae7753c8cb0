#pragma once
// The glue between a window controller and Qt: an event filter that turns the
// window's Qt events into the controller's operations, and the handlers of the
// system's own events on the window's and the application's targets.

#include "foundation/TEventHandler.h"
#include "ui/BEventHandler.h"
#include "ui/QtPlatformTypes.h"

#include <QObject>
#include <QRect>

#include <cstdint>

class BWindowController;

namespace vexil {

class WindowEventBridge : public QObject
{
public:
    // Watches the controller's window and installs the handlers.
    explicit WindowEventBridge(BWindowController& controller);
    ~WindowEventBridge() override;
    // Stops watching, removes the handlers and deletes itself once Qt is done with it.
    void Dispose();

    // Adds a 'CRVN' kind heard on the window's (the application's) target.
    void AddWindowKind(uint32_t kind);
    void AddApplicationKind(uint32_t kind);

    // Runs the window-closed operation of the controller (which deletes it).
    static void SendClosed(BWindowController& controller);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleBounds(QEvent* event);

    BWindowController* mController;
    WindowRef mWindow;
    TEventHandler<BWindowController, BEventHandler> mWindowHandler;
    TEventHandler<BWindowController, BEventHandler> mApplicationHandler;
    bool mApplyingBounds = false;
    // The content rectangle a maximised window had before, and the one an
    // un-maximised window returns to until it has (empty otherwise).
    QRect mNormalGeometry;
    QRect mLeavingMaximisedFor;
};

// The mouse and keyboard modifiers in the system's bits (0x100 command = Ctrl,
// 0x200 shift, 0x800 option = Alt, 0x1000 control = Meta).
uint32_t ToModifiers(Qt::KeyboardModifiers modifiers);

} // namespace vexil
