// Event routing of BWindowController: the Qt event filter, the handlers of the
// system's own events, commands, command status, cursor and drag tracking.

#include "ui/BWindowController.h"

#include "foundation/BException.h"
#include "ui/BAutoLayout.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BHIView.h"
#include "ui/BWindow.h"
#include "ui/BrowserEditCommands.h"
#include "ui/DrawingGeometry.h"
#include "ui/EventCodes.h"
#include "ui/FrameExtents.h"
#include "ui/QtEventTarget.h"
#include "ui/QtKeyCodes.h"
#include "ui/WindowEventBridge.h"
#include "ui/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <utility>

namespace {

using vexil::kEventNotHandledErr;

using vexil::kEventClassControl;
using vexil::kEventControlHit;
constexpr uint32_t kEventControlContextualMenuClick = 12;
using vexil::kEventControlClick;
constexpr OSType kCommandClose = FourCharCode("clos");
constexpr OSType kCommandPageSetup = FourCharCode("page");
constexpr OSType kCommandPrint = FourCharCode("prnt");
using vexil::kCommandUndo;
using vexil::kCommandRedo;
constexpr OSType kBrowserNotificationBase = FourCharCode("BrNt");
constexpr OSType kBrowserReordered = FourCharCode("BrRO");
constexpr OSErr kDragNotAcceptedErr = -1857;
constexpr int16_t kDragEnterWindow = 2;
constexpr int16_t kDragInWindow = 3;
constexpr int16_t kDragLeaveWindow = 4;
constexpr uint32_t kDragLeftSource = 1 << 1;
constexpr uint32_t kBoundsUserDrag = 1;
constexpr uint32_t kBoundsUserResize = 2;
constexpr uint32_t kBoundsSizeChanged = 4;
constexpr uint32_t kBoundsOriginChanged = 8;
constexpr uint32_t kBoundsZoom = 16;

// The 'CRVN' kinds that reach a dedicated operation.
constexpr OSType kRoutedKinds[] = {FourCharCode("BVCl"), FourCharCode("BVTr"), FourCharCode("BVCm"), FourCharCode("CnFC"), FourCharCode("CHAE"), FourCharCode("LivU"), FourCharCode("BrLk"),
                                   FourCharCode("BrSt"), FourCharCode("BrIC"), FourCharCode("BrCM"), FourCharCode("BrAI"), FourCharCode("BrAc"), FourCharCode("BrRc"), FourCharCode("BrDP"),
                                   FourCharCode("BrCD"), FourCharCode("BrCT"), FourCharCode("NSRp"), FourCharCode("BrRO")};

bool IsBrowserNotification(uint32_t kind)
{
    return (kind > kBrowserNotificationBase && kind <= kBrowserNotificationBase + 16) || kind == kBrowserReordered;
}

using vexil::ToRectTruncated;

// The flavour codes a drag carries: texts, files, and the system's own flavours.
bool CarriesFlavor(const QMimeData* data, OSType flavor)
{
    if (data == nullptr)
        return false;
    if (flavor == FourCharCode("utxt") || flavor == FourCharCode("TEXT"))
        return data->hasText();
    if (flavor == FourCharCode("hfs "))
        return data->hasUrls();
    const char code[5] = {char(flavor >> 24), char(flavor >> 16), char(flavor >> 8), char(flavor), 0};
    return data->hasFormat(QStringLiteral("application/x-vexil-") + QString::fromLatin1(code, 4));
}

} // namespace

namespace vexil {

uint32_t ToModifiers(Qt::KeyboardModifiers m)
{
    uint32_t bits = 0;
    if (m & Qt::ControlModifier)
        bits |= 0x100;
    if (m & Qt::ShiftModifier)
        bits |= 0x200;
    if (m & Qt::AltModifier)
        bits |= 0x800;
    if (m & Qt::MetaModifier)
        bits |= 0x1000;
    return bits;
}

WindowEventBridge::WindowEventBridge(BWindowController& controller)
    : mController(&controller), mWindow(controller.GetWindowRef())
{
    mWindow->installEventFilter(this);
    // Before this bridge sees a size, so that it can tell a late answer of the window
    // system's (the watch stays with the window from its first controller on).
    WatchAskedSizes(mWindow);
    mWindowHandler.Set(&controller, &BWindowController::HandleVexilEvent);
    std::vector<EventTypeSpec> types{{kEventClassCommand, kEventCommandProcess},
                                     {kEventClassCommand, kEventCommandUpdateStatus},
                                     {kEventClassControl, kEventControlHit},
                                     {kEventClassControl, kEventControlClick},
                                     {kEventClassControl, kEventControlContextualMenuClick},
                                     {kEventClassCRVN, 0}};
    for (OSType kind : kRoutedKinds)
        types.push_back({kEventClassCRVN, kind});
    for (uint32_t code = 1; code <= 16; ++code)
        types.push_back({kEventClassCRVN, kBrowserNotificationBase + code});
    if (EventTargetRef target = GetWindowEventTarget(mWindow))
        mWindowHandler.Install(*target, int32_t(types.size()), types.data());
    mApplicationHandler.Set(&controller, &BWindowController::HandleApplicationEvent);
    mApplicationHandler.InstallOne(GetApplicationEventTarget(), kEventClassCRVN, 0);
    std::vector<OSType> flavors;
    controller.GetAcceptedDragFlavors(flavors);
    if (!flavors.empty())
        mWindow->setAcceptDrops(true);
}

WindowEventBridge::~WindowEventBridge() = default;

void WindowEventBridge::Dispose()
{
    mController = nullptr;
    mWindowHandler.Remove();
    mApplicationHandler.Remove();
    if (mWindow != nullptr)
        mWindow->removeEventFilter(this);
    deleteLater();
}

void WindowEventBridge::AddWindowKind(uint32_t kind) { mWindowHandler.AddEventType(kEventClassCRVN, kind); }
void WindowEventBridge::AddApplicationKind(uint32_t kind) { mApplicationHandler.AddEventType(kEventClassCRVN, kind); }

void WindowEventBridge::SendClosed(BWindowController& controller)
{
    Event closed(FourCharCode("wind"), 73);
    controller.DoWindowClosed(BCarbonEvent(&closed));
}

bool WindowEventBridge::HandleBounds(QEvent* event)
{
    BWindowController& c = *mController;
    const QRect now = mWindow->geometry();
    Rect oldBounds = ToRectTruncated(now);
    uint32_t attributes = 0;
    if (event->type() == QEvent::Resize) {
        const QSize old = static_cast<QResizeEvent*>(event)->oldSize();
        if (old.isValid())
            oldBounds.bottom = int16_t(oldBounds.top + old.height()), oldBounds.right = int16_t(oldBounds.left + old.width());
        attributes = kBoundsSizeChanged;
    } else {
        const QPoint delta = static_cast<QMoveEvent*>(event)->oldPos() - mWindow->pos();
        oldBounds = OffsetRect(oldBounds, int16_t(delta.x()), int16_t(delta.y()));
        attributes = kBoundsOriginChanged;
    }
    Rect current = ToRectTruncated(now);
    // Qt reports a user's drag or resize after the fact: apply what the rules make of
    // it, as far as the window manager lets us. Maximising is no drag: bounds set then
    // would become the size that un-maximising returns to. Nor is the window manager
    // returning an un-maximised window to its normal frame (it may report the place
    // and the size one after the other), or framing and placing a window that waits
    // for its frame, nor the window manager's late answer to a place asked while it
    // waited: a rule applied then would move the place the frame is to take. Nor a
    // window whose frame the window manager has not reported yet: no user has moved
    // it, and a rule would measure it without its frame. Nor the window system's late
    // answer to a size the program asked for before its last: a rule applied to it
    // would ask for that old size again. Nor a window the window manager has just
    // maximised, before Qt has read that state (it may send the new size first): a
    // request of a rule would end the maximising.
    const bool maximised = (mWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    // A rectangle of the window's own, not one the window manager holds it at, is the
    // one un-maximising returns to.
    const bool held = event->spontaneous() && !maximised && WindowManagerHoldsSize(mWindow);
    if (!maximised && !held)
        NoteNormalGeometry(mWindow);
    const bool leavingMaximised = mLeavingMaximisedFor.isValid();
    if (leavingMaximised && now == mLeavingMaximisedFor)
        mLeavingMaximisedFor = QRect();
    if (event->spontaneous() && !mApplyingBounds && !IsSheetWindow(mWindow) && !maximised && !leavingMaximised &&
        !IsFramePending(mWindow) && KnownFrameMargins(mWindow).has_value() &&
        !EchoesRequestBeforeFramed(mWindow, now) &&
        !(attributes == kBoundsSizeChanged && AnswersEarlierAskedSize(mWindow)) && !held) {
        const uint32_t changing = attributes == kBoundsSizeChanged ? kBoundsUserResize : kBoundsUserDrag;
        const uint32_t modifiers = ToModifiers(QApplication::keyboardModifiers());
        const Rect asked = current;
        if (c.HandleBoundsChanging(changing, modifiers, oldBounds, current) == 0 && !EqualRect(current, asked)) {
            mApplyingBounds = true;
            // A resize rule that keeps the corner sets the size alone: the window
            // manager may report the new size before the new place, which must not
            // be set back.
            if (changing == kBoundsUserResize && current.top == asked.top && current.left == asked.left)
                mWindow->resize(RectWidth(current), RectHeight(current));
            else
                c.SetWindowBounds(current, kWindowContentRgn);
            mApplyingBounds = false;
            return false;
        }
    }
    c.HandleBoundsChanged(attributes, oldBounds, ToRectTruncated(now));
    return false;
}

bool WindowEventBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mWindow || mController == nullptr)
        return false;
    BWindowController& c = *mController;
    Event carrier(FourCharCode("wind"), 0);
    BCarbonEvent wrapped(&carrier);
    switch (event->type()) {
    case QEvent::Close:
        if (c.DoWindowClose(wrapped) == 0) {
            event->ignore();
            return true;
        }
        // Closing by the user: the window goes, and the controller with it.
        BWindowController::DisposeWindow(mWindow);
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        return HandleBounds(event);
    case QEvent::Show:
        if (mWindow->isWindow())
            NoteShowing(mWindow);
        // Told before it is mapped, the window manager maps a floating window above
        // the front document window (and, where it hides floating windows of inactive
        // ones, shows it).
        if (!event->spontaneous())
            BWindow::FloatOverFrontDocument(mWindow);
        // A document window a command shows comes to the front, as a window manager
        // would bring it; without one only the request below activates it.
        if (!event->spontaneous() && BWindow(mWindow).GetWindowClass() == kDocumentWindowClass &&
            !mWindow->testAttribute(Qt::WA_ShowWithoutActivating))
        {
            BWindow::NoteBroughtToFront(mWindow);
            mWindow->activateWindow();
        }
        c.DoWindowShown();
        return false;
    case QEvent::WindowStateChange: {
        // Un-maximised: the window manager is to give back the normal frame, which
        // Qt reads back only while the window is maximised.
        const Qt::WindowStates wide = Qt::WindowMaximized | Qt::WindowFullScreen;
        const bool was = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & wide) != 0;
        const bool is = (mWindow->windowState() & wide) != 0;
        if (is)
            mNormalGeometry = NormalGeometry(mWindow);
        mLeavingMaximisedFor = was && !is ? mNormalGeometry : QRect();
        // The window manager raises a window it maximises or restores.
        if ((mWindow->windowState() & Qt::WindowMinimized) == 0)
            BWindow::KeepFloatingWindowsAbove(mWindow);
        // A floating window the window manager minimised with the window it belonged
        // to comes back over the front window.
        else if (mWindow->windowType() == Qt::Tool)
            BWindow::KeepFloatingWindowsAbove(BWindow::GetFrontWindow());
        return false;
    }
    case QEvent::Hide:
        mLeavingMaximisedFor = QRect();
        if (mWindow->isWindow() && !event->spontaneous())
            NoteHidden(mWindow);
        c.DoWindowHidden();
        return false;
    case QEvent::WindowActivate:
        BWindow::NoteBroughtToFront(mWindow);
        BWindow::KeepFloatingWindowsAbove(mWindow);
        BWindow::GiveKeysToSheet(mWindow);
        return c.DoWindowActivated() == 0;
    case QEvent::WindowDeactivate:
        return c.DoWindowDeactivated() == 0;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that type no text (arrows, page keys) reach the window as their
        // character codes, as windows test for them.
        const QString text = key->text();
        const UniChar keyCode = vexil::KeyCharCode(*key);
        const UniChar unit = keyCode != 0 ? keyCode : text.isEmpty() ? 0 : text.at(0).unicode();
        const uint8_t code = unit < 128 ? uint8_t(unit) : 0;
        const uint32_t modifiers = ToModifiers(key->modifiers());
        if (c.DoTextInput(wrapped, unit, code, modifiers, key->isAutoRepeat()) == 0)
            return true;
        // What the window leaves alone, a dialog's Cancel and default buttons may take.
        // The text input may have ended the window, and its controller with it.
        auto* dialog = mController != nullptr ? dynamic_cast<BDialog*>(mController) : nullptr;
        if (dialog != nullptr)
            return dialog->DoDialogKey(key->key(), modifiers);
        // A window that is not a dialog (the welcome window) has its default button
        // pressed by Return and Enter all the same.
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        return mController != nullptr && returnKey && modifiers == 0 && BWindow(mWindow).PressDefaultButton();
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        return c.DoMouseMoved(wrapped, Point{int16_t(p.y()), int16_t(p.x())}, ToModifiers(mouse->modifiers())) == 0;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint d = wheel->angleDelta() / 120;
        const bool horizontal = d.y() == 0 && d.x() != 0;
        const QPointF p = wheel->position();
        return c.DoMouseWheelMoved(wrapped, horizontal ? d.x() : d.y(), horizontal, ToModifiers(wheel->modifiers()),
                                   HIPoint{float(p.x()), float(p.y())}) == 0;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QPoint p = drag->position().toPoint();
        const Point mouse{int16_t(p.y()), int16_t(p.x())};
        if (event->type() == QEvent::DragEnter)
            c.DoDragTracking(drag->mimeData(), kDragEnterWindow, kDragLeftSource, 1, mouse);
        c.DoDragTracking(drag->mimeData(), kDragInWindow, kDragLeftSource, 1, mouse);
        if (c.mDragAccepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        c.DoDragTracking(nullptr, kDragLeaveWindow, 0, 0);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        c.DoDragTracking(nullptr, kDragLeaveWindow, 0, 0);
        if (c.DoDragReceive(drop->mimeData(), 1) == 0)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

} // namespace vexil

// ---- Handlers of the system's own events

void BWindowController::InstallEventHandlers(bool install)
{
    if (mBridge != nullptr)
        mBridge.release()->Dispose();
    if (install && mWindow != nullptr)
        mBridge = std::make_unique<vexil::WindowEventBridge>(*this);
}

void BWindowController::ConnectCommandButton(int32_t id, OSType command)
{
    QAbstractButton* button = nullptr;
    try {
        button = qobject_cast<QAbstractButton*>(BHIView::FindByID(mWindow, id).GetViewRef());
    } catch (const BException& e) {
        if (e.GetCode() != errUnknownControl)
            throw;
    }
    if (button == nullptr)
        return;
    // Shown apart from "commandID", whose hit would send the command a second time,
    // so that a look over the window's controls finds what each sends.
    button->setProperty("connectedCommand", QVariant::fromValue<uint32_t>(command));
    // The button goes with the window, and the window with this controller.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, command] {
                         if (!IsCommandDisabled(command))
                             BCarbonEvent::SendCommandToTarget(command, GetEventTarget());
                     });
}

bool BWindowController::IsCommandDisabled(OSType command) const
{
    return BCarbonEvent::AskCommandState(command, GetEventTarget()) == BCarbonEvent::CommandState::kDisabled;
}

WindowRef BWindowController::ReleaseWindow()
{
    InstallEventHandlers(false);
    return std::exchange(mWindow, nullptr);
}

void BWindowController::AddWindowFrameworkKind(uint32_t kind)
{
    if (mBridge != nullptr)
        mBridge->AddWindowKind(kind);
}

void BWindowController::AddApplicationFrameworkKind(uint32_t kind)
{
    if (mBridge != nullptr)
        mBridge->AddApplicationKind(kind);
}

OSStatus BWindowController::HandleApplicationEvent(vexil::Event& event)
{
    return DoApplicationFrameworkEvent(BCarbonEvent(&event), event.GetKind());
}

OSStatus BWindowController::HandleVexilEvent(vexil::Event& event)
{
    BCarbonEvent e(&event);
    const uint32_t kind = event.GetKind();
    const OSType direct = kEventParamDirectObject;
    if (event.GetClass() == kEventClassCommand) {
        const HICommand command = e.GetHICommandParam(direct);
        return kind == kEventCommandProcess ? HandleCommand(e, command) : HandleCommandStatus(e, command);
    }
    if (event.GetClass() == kEventClassControl) {
        ControlRef control = e.GetControlRefParam(direct);
        if (kind == kEventControlHit) {
            const OSStatus result = DoControlHit(e, control, e.GetPartCodeParam(FourCharCode("cprt")));
            // A hit the window leaves alone issues the control's command, if it has one
            // and its status allows it.
            const uint32_t command = control != nullptr ? BControl(control).GetCommandID() : 0;
            if (result != kEventNotHandledErr || command == 0)
                return result;
            if (IsCommandDisabled(command))
                return 0;
            return BCarbonEvent::SendCommandToTarget(command, GetEventTarget());
        }
        if (kind == kEventControlClick)
            return DoControlClick(e, control);
        return DoControlContextualMenuClick(e, control, e.GetHIPointParam(FourCharCode("mloc")));
    }
    if (IsBrowserNotification(kind))
        return DoBrowserNotification(kind - kBrowserNotificationBase, e.GetControlRefParam(direct),
                                     e.GetUInt32Param(FourCharCode("BrIt")));
    auto ptr = [&](const char(&name)[5]) { return e.GetPtrParam(FourCharCode(name)); };
    auto u32 = [&](const char(&name)[5]) { return e.GetUInt32Param(FourCharCode(name)); };
    switch (kind) {
    case FourCharCode("BVCl"):
        return DoViewClick(e, e.GetControlRefParam(direct), e.GetHIPointParam(FourCharCode("mloc")), u32("ccnt"), u32("kmod"),
                           e.GetPartCodeParam(FourCharCode("cprt")));
    case FourCharCode("BVTr"):
        return DoViewTrack(e, e.GetControlRefParam(direct), e.GetHIPointParam(FourCharCode("mloc")), u32("kmod"),
                           static_cast<ControlPartCode*>(ptr("cprt")));
    case FourCharCode("BVCm"):
        return DoViewContextualMenu(e, e.GetControlRefParam(direct), e.GetHIPointParam(FourCharCode("mloc")),
                                    e.GetPartCodeParam(FourCharCode("cprt")));
    case FourCharCode("CnFC"):
        DoControlFocusChange(e, e.GetControlRefParam(direct), e.GetBoolParam(FourCharCode("FtoG")));
        return kEventNotHandledErr;
    case FourCharCode("CHAE"):
        return DoControlHitAndEdited(e, e.GetControlRefParam(direct));
    case FourCharCode("LivU"):
        return DoControlLiveUpdate(e, e.GetControlRefParam(direct));
    case FourCharCode("BrLk"):
    case FourCharCode("BrSt"): {
        ControlRef list = e.GetControlRefParam(direct);
        return kind == FourCharCode("BrLk") ? DoBrowserGetItemData(list, u32("BrIt"), u32("BrPr"), ptr("BrDR"))
                                 : DoBrowserSetItemData(list, u32("BrIt"), u32("BrPr"), ptr("BrDR"));
    }
    case FourCharCode("BrIC"):
        return DoBrowserItemCompare(e.GetControlRefParam(direct), u32("BrIt"), u32("BrI2"), u32("BrPr"),
                                    static_cast<bool*>(ptr("BrRs")));
    case FourCharCode("BrCM"):
        return DoBrowserContextualMenu(e.GetControlRefParam(direct), static_cast<MenuRef*>(ptr("BrMR")),
                                       static_cast<uint32_t*>(ptr("BrHT")), static_cast<BCFString*>(ptr("BrHS")),
                                       static_cast<uint32_t*>(ptr("BrSl")));
    case FourCharCode("BrAI"):
        return DoBrowserAddDragItem(e.GetControlRefParam(direct), e.GetDragRefParam(FourCharCode("drag")), ptr("BrID"),
                                    u32("BrIt"), static_cast<bool*>(ptr("BrBo")));
    case FourCharCode("BrAc"):
        return DoBrowserAcceptDrag(e.GetControlRefParam(direct), e.GetDragRefParam(FourCharCode("drag")), u32("BrIt"),
                                   static_cast<bool*>(ptr("BrBo")));
    case FourCharCode("BrRc"):
        return DoBrowserReceiveDrag(e.GetControlRefParam(direct), e.GetDragRefParam(FourCharCode("drag")), u32("BrIt"),
                                    static_cast<bool*>(ptr("BrBo")));
    case FourCharCode("BrDP"):
        return DoBrowserPostProcessDrag(e.GetControlRefParam(direct), e.GetDragRefParam(FourCharCode("drag")), u32("BrBo"));
    case FourCharCode("BrCD"):
        return DoBrowserDrawItem(e.GetControlRefParam(direct), u32("BrIt"), u32("BrPr"), u32("BrIS"),
                                 e.GetQDRectParam(FourCharCode("BrCR")));
    case FourCharCode("BrCT"):
        return DoBrowserTrackItem(e.GetControlRefParam(direct), u32("BrIt"), u32("BrPr"), e.GetQDRectParam(FourCharCode("BrCR")),
                                  e.GetQDPointParam(FourCharCode("BrPt")), u32("BrMd"), ptr("BrRs"));
    case FourCharCode("NSRp"):
        return DoNavServicesReply(e.GetPtrParam(direct), u32("NSRT"));
    default:
        return DoWindowFrameworkEvent(e, kind);
    }
}

// ---- Commands

OSStatus BWindowController::HandleCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case kHICommandOK:
        if (mChildSheet != nullptr)
            return ChildSheetOK();
        if (mAlertSheet != nullptr)
            return AlertSheetOK();
        break;
    case kHICommandCancel:
        if (mChildSheet != nullptr)
            return ChildSheetCancel();
        if (mAlertSheet != nullptr)
            return AlertSheetCancel();
        break;
    case kHICommandOther:
        if (mAlertSheet != nullptr)
            return AlertSheetOther();
        break;
    default:
        break;
    }
    if (IsSheetPending())
        return kEventNotHandledErr;
    switch (command.commandID) {
    case kCommandClose: {
        if (vexil::IsSheetWindow(mWindow))
            return kEventNotHandledErr;
        const OSStatus status = ProcessCommand(event, command);
        if (status != kEventNotHandledErr)
            return status;
        // As the close box does, on the next turn of the loop: the menu item or key
        // that sent the command belongs to this window and is still in use.
        QPointer<QWidget> window(mWindow);
        QTimer::singleShot(0, [window] {
            if (window != nullptr)
                window->close();
        });
        return 0;
    }
    case kCommandPageSetup:
        return DoPageSetup();
    case kCommandPrint:
        return DoPrint();
    case kCommandUndo:
    case kCommandRedo: {
        // A window that keeps its own undo (a chart's, an editor's) answers for it:
        // the application has none to add, and an answer of not handled would tell the
        // sender that nothing was undone.
        if (const OSStatus status = ProcessCommand(event, command); status != kEventNotHandledErr)
            return status;
        return command.commandID == kCommandUndo ? DoUndoCommand(command) : DoRedoCommand(command);
    }
    default:
        return ProcessCommand(event, command);
    }
}

OSStatus BWindowController::HandleCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (IsSheetPending())
        return kEventNotHandledErr;
    const OSStatus status = UpdateCommandStatus(event, command);
    if (status != kEventNotHandledErr)
        return status;
    const bool sheet = vexil::IsSheetWindow(mWindow);
    switch (command.commandID) {
    case kCommandClose:
        if (sheet)
            return kEventNotHandledErr;
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, true);
        return 0;
    case kCommandPageSetup:
        return sheet ? kEventNotHandledErr : UpdatePageSetupStatus(command);
    case kCommandPrint:
        return sheet ? kEventNotHandledErr : UpdatePrintStatus(command);
    case kCommandUndo:
        return UpdateUndoMenuItem(command);
    case kCommandRedo:
        return UpdateRedoMenuItem(command);
    default:
        return kEventNotHandledErr;
    }
}

OSStatus BWindowController::ProcessCommand(BCarbonEvent, const HICommand&) { return kEventNotHandledErr; }
OSStatus BWindowController::UpdateCommandStatus(BCarbonEvent, const HICommand&) { return kEventNotHandledErr; }
OSStatus BWindowController::DoPageSetup() { return kEventNotHandledErr; }
OSStatus BWindowController::DoPrint() { return kEventNotHandledErr; }
OSStatus BWindowController::UpdatePageSetupStatus(const HICommand&) { return kEventNotHandledErr; }
OSStatus BWindowController::UpdatePrintStatus(const HICommand&) { return kEventNotHandledErr; }

// ---- Base behaviour of the event operations

OSStatus BWindowController::DoControlClick(BCarbonEvent, ControlRef) { return kEventNotHandledErr; }
OSStatus BWindowController::DoViewClick(BCarbonEvent, HIViewRef, HIPoint, uint32_t, uint32_t, ControlPartCode)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoViewTrack(BCarbonEvent, HIViewRef, HIPoint, uint32_t, ControlPartCode*)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoControlHit(BCarbonEvent, ControlRef, ControlPartCode) { return kEventNotHandledErr; }
OSStatus BWindowController::DoViewContextualMenu(BCarbonEvent, HIViewRef, HIPoint, ControlPartCode)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoControlContextualMenuClick(BCarbonEvent, HIViewRef, HIPoint)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoControlFocusChange(BCarbonEvent, ControlRef, bool) { return kEventNotHandledErr; }
OSStatus BWindowController::DoControlHitAndEdited(BCarbonEvent, ControlRef) { return kEventNotHandledErr; }
OSStatus BWindowController::DoControlLiveUpdate(BCarbonEvent, ControlRef) { return kEventNotHandledErr; }
void BWindowController::DoWindowResized(BCarbonEvent, WindowRef, const Rect&, const Rect&) {}
void BWindowController::DoWindowMoved(BCarbonEvent, WindowRef, const Rect&, const Rect&) {}
void BWindowController::DoControlBoundsChanged(BCarbonEvent, const Rect&, const Rect&) {}
OSStatus BWindowController::DoContentClick(BCarbonEvent, Point, uint32_t) { return kEventNotHandledErr; }

OSStatus BWindowController::DoMouseMoved(BCarbonEvent, Point point, uint32_t modifiers)
{
    if (mWindow == nullptr || !mWindow->isActiveWindow())
        return kEventNotHandledErr;
    QWidget* control = mWindow->childAt(QPoint(point.h, point.v));
    // Edit fields and lists keep the cursors Qt gives them.
    if (control != nullptr && control->testAttribute(Qt::WA_SetCursor))
        return 0;
    if (!AdjustCursor(point, modifiers, control, 0))
        mWindow->unsetCursor();
    return 0;
}

OSStatus BWindowController::DoMouseWheelMoved(BCarbonEvent, int32_t, bool, uint32_t, HIPoint)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoMouseScroll(BCarbonEvent, int32_t, int32_t, uint32_t, HIPoint)
{
    return kEventNotHandledErr;
}
bool BWindowController::AdjustCursor(Point, uint32_t, ControlRef, ControlPartCode) { return false; }
OSStatus BWindowController::DoWindowShown() { return kEventNotHandledErr; }
OSStatus BWindowController::DoWindowHidden() { return kEventNotHandledErr; }
OSStatus BWindowController::DoWindowShowing() { return kEventNotHandledErr; }
OSStatus BWindowController::DoWindowHiding() { return kEventNotHandledErr; }
OSStatus BWindowController::DoToolbarSwitchMode(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }
OSStatus BWindowController::DoTextInput(BCarbonEvent, UniChar, uint8_t, uint32_t, bool) { return kEventNotHandledErr; }

OSStatus BWindowController::DoBrowserGetItemData(ControlRef, uint32_t, uint32_t, void*) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserSetItemData(ControlRef, uint32_t, uint32_t, void*) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserItemCompare(ControlRef, uint32_t, uint32_t, uint32_t, bool*) { return 0; }
OSStatus BWindowController::DoBrowserNotification(uint32_t, ControlRef, uint32_t) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserContextualMenu(ControlRef, MenuRef*, uint32_t*, BCFString*, uint32_t*)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoBrowserAddDragItem(ControlRef, DragRef, void*, uint32_t, bool* result)
{
    if (result != nullptr)
        *result = false;
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoBrowserAcceptDrag(ControlRef, DragRef, uint32_t, bool*) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserReceiveDrag(ControlRef, DragRef, uint32_t, bool*) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserPostProcessDrag(ControlRef, DragRef, uint32_t) { return kEventNotHandledErr; }
OSStatus BWindowController::DoBrowserDrawItem(ControlRef, uint32_t, uint32_t, uint32_t, const Rect&)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoBrowserTrackItem(ControlRef, uint32_t, uint32_t, const Rect&, Point, uint32_t, void*)
{
    return kEventNotHandledErr;
}
OSStatus BWindowController::DoWindowFrameworkEvent(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }
OSStatus BWindowController::DoApplicationFrameworkEvent(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }
OSStatus BWindowController::DoNavServicesReply(void*, uint32_t) { return 0; }

// ---- Drags

void BWindowController::GetAcceptedDragFlavors(std::vector<OSType>&) {}

void BWindowController::GetDragHiliteRect(Rect& rect)
{
    rect = mWindow != nullptr ? Rect{0, 0, int16_t(mWindow->height()), int16_t(mWindow->width())} : Rect{};
}

OSErr BWindowController::DoDragReceive(DragRef, uint32_t) { return kDragNotAcceptedErr; }

OSErr BWindowController::DoDragTracking(DragRef drag, int16_t message, uint32_t attributes, uint32_t itemCount,
                                        Point mouse)
{
    if (message == kDragEnterWindow) {
        mDragAccepted = false;
        std::vector<OSType> flavors;
        GetAcceptedDragFlavors(flavors);
        if (flavors.empty())
            return 0;
        mDragAccepted = itemCount == 0 ||
                        std::any_of(flavors.begin(), flavors.end(), [&](OSType f) { return CarriesFlavor(drag, f); });
        if (mDragAccepted)
            GetDragHiliteRect(mDragHiliteRect);
    } else if (message == kDragInWindow) {
        if (mDragAccepted && (attributes & kDragLeftSource)) {
            const bool inside = mouse.v >= mDragHiliteRect.top && mouse.v < mDragHiliteRect.bottom &&
                                mouse.h >= mDragHiliteRect.left && mouse.h < mDragHiliteRect.right;
            if (inside != mDragHiliteShown) {
                DrawDragHilite(mDragHiliteRect, inside);
                mDragHiliteShown = inside;
            }
        }
    } else if (message == kDragLeaveWindow) {
        if (mDragAccepted && mDragHiliteShown)
            DrawDragHilite(mDragHiliteRect, false);
        mDragAccepted = false;
        mDragHiliteShown = false;
    }
    return 0;
}

void BWindowController::DrawDragHilite(const Rect&, bool)
{
    if (mWindow != nullptr)
        mWindow->update();
}

// ---- Bounds events

OSStatus BWindowController::HandleBoundsChanging(uint32_t attributes, uint32_t modifiers, const Rect& oldBounds,
                                                 Rect& current)
{
    if (vexil::IsSheetWindow(mWindow))
        return kEventNotHandledErr;
    if (attributes & kBoundsUserDrag)
        return DoWindowDragging(modifiers, oldBounds, current);
    if (attributes & kBoundsUserResize)
        return DoWindowResizing(modifiers, oldBounds, current);
    if (attributes & kBoundsZoom)
        return DoWindowZooming(oldBounds, current);
    return DoWindowBoundsChanging(oldBounds, current);
}

void BWindowController::HandleBoundsChanged(uint32_t attributes, const Rect& oldBounds, const Rect& newBounds)
{
    vexil::Event carrier(FourCharCode("wind"), 27);
    BCarbonEvent e(&carrier);
    if (attributes & kBoundsSizeChanged) {
        if (mAutoLayout)
            vexil::ApplyAutoLayout(mWindow, int16_t(vexil::RectWidth(newBounds) - vexil::RectWidth(oldBounds)),
                                   int16_t(vexil::RectHeight(newBounds) - vexil::RectHeight(oldBounds)));
        DoWindowResized(e, mWindow, oldBounds, newBounds);
    } else if (attributes & kBoundsOriginChanged) {
        DoWindowMoved(e, mWindow, oldBounds, newBounds);
    }
}
