// BWindow's controls, drawing, properties and event handlers: the controls are the
// window widget's direct children, identified by their control id.

#include "ui/BWindow.h"

#include "foundation/FolderWalk.h"
#include "ui/BAutoLayout.h"
#include "ui/BControl.h"
#include "ui/BEventHandler.h"
#include "ui/QtEventTarget.h"

#include <QPushButton>
#include <QWidget>

namespace {

using vexil::kParamErr;

// Child windows (sheets, dialogs) are no controls.
QList<QWidget*> ControlsOf(WindowRef window)
{
    // With no window the list stays empty, so callers can loop over the result without a null test
    // of their own.
    QList<QWidget*> controls;
    if (window != nullptr)
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                controls.push_back(child);
    return controls;
}

// Both ends count: first 10 and last 12 choose ids 10, 11 and 12. A first above last chooses
// nothing.
bool InRange(const QWidget* control, int32_t first, int32_t last)
{
    const int32_t id = vexil::GetControlId(control);
    return id >= first && id <= last;
}

// Moves the chosen controls of from into to at the same places. Taken first to last,
// they keep their stacking order; a reparented widget must be shown again.
template <typename Choose>
void MoveControls(WindowRef from, WindowRef to, bool draw, Choose choose)
{
    if (from == nullptr || to == nullptr || from == to)
        return;
    // ControlsOf returns a finished list, so taking controls out of from does not disturb the
    // loop.
    for (QWidget* control : ControlsOf(from)) {
        if (!choose(control))
            continue;
        // Read before setParent, which hides the widget. isHidden looks at the control's own
        // state; isVisible would also be false whenever the source window is not on screen.
        const bool shown = !control->isHidden();
        control->setParent(to);
        control->setVisible(shown);
        if (draw)
            control->update();
    }
}

} // namespace

// Qt remembers a window's focus widget while the window is inactive, so the result need not be
// receiving keys at the moment.
ControlRef BWindow::GetKeyboardFocus() const
{
    return mWindow != nullptr ? mWindow->focusWidget() : nullptr;
}

EventTargetRef BWindow::GetEventTarget() const
{
    return vexil::GetWindowEventTarget(mWindow);
}

ControlRef BWindow::GetDefaultButton() const
{
    // Unlike ControlsOf, this search goes down through all descendants, so it finds buttons nested
    // in panes and also those of child windows.
    if (mWindow != nullptr)
        for (QPushButton* button : mWindow->findChildren<QPushButton*>())
            if (button->isDefault())
                return button;
    return nullptr;
}

bool BWindow::PressDefaultButton() const
{
    auto* button = qobject_cast<QPushButton*>(GetDefaultButton());
    // A sheet's button is its own window's, not this one's.
    if (button == nullptr || button->window() != mWindow || !button->isVisible() || !button->isEnabled())
        return false;
    // click() runs directly connected slots before it returns; true means the button was clicked,
    // whatever its slots did.
    button->click();
    return true;
}

void BWindow::LoadControlsFromNib(const BCFString& nibName, const BCFString& windowName)
{
    // The nib's window serves only as a carrier: its controls must move to this window before it
    // is disposed of, since Qt deletes a widget's children along with it.
    BWindow source(nibName, windowName, nullptr);
    EmbedControlsFrom(source.GetWindowRef());
    source.Hide();
    source.Dispose();
}

void BWindow::EmbedControlsFrom(WindowRef other)
{
    MoveControls(other, mWindow, true, [](QWidget*) { return true; });
}

void BWindow::EmbedControlsInRange(int32_t first, int32_t last, WindowRef other)
{
    MoveControls(other, mWindow, true, [&](QWidget* control) { return InRange(control, first, last); });
}

void BWindow::AddSubviewsFrom(WindowRef other)
{
    // Differs from EmbedControlsFrom only in requesting no extra redraw of each control;
    // visibility is still restored.
    MoveControls(other, mWindow, false, [](QWidget*) { return true; });
}

void BWindow::DisposeControlsInRange(int32_t first, int32_t last, bool erase)
{
    const QList<QWidget*> controls = ControlsOf(mWindow);
    // Deletes from the last child back to the first. Deletion is immediate, so this must not run
    // inside an event handler of a control in the range.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (InRange(*it, first, last))
            delete *it;
    if (erase)
        EraseAndFlush();
}

void BWindow::DisposeAllControls(bool erase)
{
    const QList<QWidget*> controls = ControlsOf(mWindow);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        delete *it;
    if (erase)
        EraseAndFlush();
}

void BWindow::MoveControlsInRange(int32_t first, int32_t last, int16_t dh, int16_t dv)
{
    for (QWidget* control : ControlsOf(mWindow))
        if (InRange(control, first, last))
            control->move(control->pos() + QPoint(dh, dv));
}

void BWindow::FlushPort()
{
    // update() only schedules a paint for the event loop and merges repeated requests, while
    // Flush's repaint() paints before it returns.
    if (mWindow != nullptr)
        mWindow->update();
}

void BWindow::Flush()
{
    if (mWindow != nullptr)
        mWindow->repaint();
}

void BWindow::EraseAndFlush()
{
    Flush();
}

// A window is a control of kind 'wfrm' to BControl, which keeps the bytes without
// installing any control handler on it.
OSStatus BWindow::GetProperty(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const
{
    // Without a window the call fails here, leaving buffer and actualSize untouched.
    if (mWindow == nullptr)
        return kParamErr;
    return BControl(mWindow).GetProperty(tag, size, buffer, actualSize);
}

OSStatus BWindow::SetProperty(OSType tag, uint32_t size, const void* buffer)
{
    if (mWindow == nullptr)
        return kParamErr;
    return BControl(mWindow).SetProperty(tag, size, buffer);
}

OSStatus BWindow::InstallEventHandler(BEventHandler& handler, int32_t count, const EventTypeSpec* types)
{
    return handler.InstallOn(GetEventTarget(), count, types);
}

OSStatus BWindow::InstallEventHandlerForType(BEventHandler& handler, OSType eventClass, uint32_t eventKind)
{
    // One spec passed by address with a count of 1 acts as a one-element list, so both install
    // methods share one path.
    const EventTypeSpec type{eventClass, eventKind};
    return InstallEventHandler(handler, 1, &type);
}
