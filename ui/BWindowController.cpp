#include "ui/BWindowController.h"

#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/Clock.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/EventCodes.h"
#include "ui/FontFit.h"
#include "ui/OnFirstShow.h"
#include "ui/QtEventTarget.h"
#include "ui/QtMenuAdapter.h"
#include "ui/ScreenFit.h"
#include "ui/WindowEventBridge.h"
#include "ui/WindowFrame.h"
#include "ui/WindowManagerAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

BVector<BWindowController*> g_WindowControllers;
bool g_ReviewingOnQuit = false;

namespace {

using vexil::kCommandKeyModifier;
constexpr UniChar kEscapeCode = 27;
constexpr UniChar kReturnCode = 13;
constexpr UniChar kEnterCode = 3;

bool IsMagicNull(const BCFString& name) { return name == BCFString("MagicNull"); }

BCFString PositionKey(const BCFString& autosave) { return autosave + BCFString("PositionRect"); }
BCFString ZoomedKey(const BCFString& autosave) { return autosave + BCFString("ZoomedOutState"); }

} // namespace

namespace {

// A limit given in pixels, grown by so much; one given as the content's size (-1) or
// as no limit stays.
void GrowSizeLimit(Point& limit, const QSize& growth)
{
    auto grow = [](int16_t& value, int by) {
        if (value > 0 && value < vexil::kDefaultMaximumSize.h && by > 0)
            value = int16_t(std::min<int>(INT16_MAX, value + by));
    };
    grow(limit.h, growth.width());
    grow(limit.v, growth.height());
}

} // namespace

BWindowController::BWindowController()
{
    BWindowController::InitSizeLimits();
    g_WindowControllers.push_back(this);
}

BWindowController::~BWindowController()
{
    g_WindowControllers.RemoveItem(this);
    // A sheet that went some other way than its parent's disposal (the window manager
    // closing it, say) leaves no pending sheet behind: the parent would ignore every
    // command while it waited for an answer that never comes.
    for (BWindowController* c : g_WindowControllers) {
        if (c->mChildSheet == this)
            c->ClearSheetState();
    }
    mBridge.reset();
}

void BWindowController::ReceiveMessage(MessageT, int32_t, void*) {}

EventTargetRef BWindowController::GetEventTarget() const { return vexil::GetWindowEventTarget(mWindow); }

void BWindowController::Open(WindowRef window)
{
    CreateWindow(window);
    if (mWindow != nullptr)
        mWindow->show();
}

void BWindowController::CreateWindow(WindowRef window)
{
    WillCreateWindow();
    if (window != nullptr)
        mWindow = window;
    else
        CreateWindowFromNib(GetNibName(), GetNibWindowName());
    // Every size asked of the window system from the first on, so that a late answer
    // to any of them is known as one.
    if (mWindow != nullptr) {
        vexil::WatchAskedSizes(mWindow);
        vexil::TakeWindowManagerAnswers(mWindow);
    }
    // Before the limits and the position, which then count the bar as content.
    vexil::AttachMenuBar(mWindow);
    const int barGrowth = vexil::WidenForMenuBar(mWindow);
    InstallEventHandlers(true);
    Point minimum, maximum;
    GetSizeLimits(minimum, maximum);
    // The limits are the form's at the standard font: they grow as the form grew for
    // a larger one.
    const QSize growth = vexil::FontGrowthOf(mWindow) + QSize(barGrowth, 0);
    GrowSizeLimit(minimum, growth);
    GrowSizeLimit(maximum, growth);
    SetSizeLimits(minimum, maximum);
    // The form's views lie where it put them for its own size; a window that takes a
    // saved size before it shows tells them only as it shows, so their ties to its
    // edges are measured from the form's size.
    const QSize formSize = mWindow->size();
    RestorePosition(LoadPositionRect(), LoadZoomedOutState(), GetMaximumSize());
    {
        std::optional<BFormLayoutScope> formLayout;
        if (!mWindow->isVisible() && mWindow->size() != formSize)
            formLayout.emplace(mWindow, formSize);
        DefineWidgets();
        SetWidgets();
    }
    FitFilledInTexts();
    // Some windows fill in their texts after this, before they first show.
    if (!mWindow->isVisible())
        new vexil::OnFirstShow(*mWindow, [this, window = mWindow] {
            const bool mine = std::find(g_WindowControllers.begin(), g_WindowControllers.end(), this) !=
                              g_WindowControllers.end();
            if (mine && mWindow == window)
                FitFilledInTexts();
        });
    const BCFString title = GetTitle();
    if (title.GetLength() > 0)
        mWindow->setWindowTitle(QString::fromStdString(title.ToUTF8()));
    DidCreateWindow();
}

void BWindowController::FitFilledInTexts()
{
    // Texts the window filled in (pop-up items, messages) may need more room than the
    // form gave them; the window grows with its limits and stays whole on the screen.
    // A window that comes back at a saved frame keeps it, growing only where its
    // controls would not fit: its texts had that room when it was saved. A frame that
    // waited for the window system and can be applied now is, so that the frame read
    // here is the one the window is to have.
    const bool restored = !vexil::EqualRect(LoadPositionRect(), vexil::kNoPositionRect);
    if (restored)
        vexil::SettlePendingFrame(mWindow);
    const QSize before = vexil::FontGrowthOf(mWindow);
    QRect frame = vexil::ExpectedFrame(mWindow);
    const QMargins frameToCome = vexil::FrameStillToCome(mWindow);
    vexil::FitFormToFont(mWindow);
    QSize growth = vexil::FontGrowthOf(mWindow) - before;
    if (growth.width() <= 0 && growth.height() <= 0)
        return;
    // A restored window's controls are laid out for its frame, so what they need
    // beyond it says how much the form grew only where the window's size is fixed
    // (there its layout is the form's); elsewhere the limits stay as the form gave them.
    if (restored)
        growth = QSize(mMinimumSize.h == mMaximumSize.h ? growth.width() : 0,
                       mMinimumSize.v == mMaximumSize.v ? growth.height() : 0);
    Point minimum = mMinimumSize, maximum = mMaximumSize;
    GrowSizeLimit(minimum, growth);
    GrowSizeLimit(maximum, growth);
    SetSizeLimits(minimum, maximum);
    if (restored) {
        // The form's growth just now resized the frame that waits for the window
        // manager: it is set again, as a frame where a frame waited, else as the
        // content within the frame still to come. A sheet is then placed on its window
        // for that size as it shows.
        const QSize least = mWindow->minimumSize().grownBy(vexil::ExpectedFrameMargins(mWindow));
        frame.setSize(frame.size().expandedTo(least));
        frame = vexil::FitFrameToArea(frame, least, vexil::AvailableAreaFor(mWindow, frame));
        if (frameToCome.isNull())
            vexil::PlaceFrame(mWindow, frame);
        else
            vexil::PlaceContent(mWindow, QRect(frame.topLeft(), frame.size().shrunkBy(frameToCome)));
        return;
    }
    // A sheet is placed on its window for the size it has as it shows.
    if (vexil::IsSheetWindow(mWindow))
        return;
    // The frame the window is to have grows too: one waiting for the window system
    // would otherwise bring the old size back.
    frame.setSize(frame.size() + growth);
    vexil::PlaceWholeOnScreen(mWindow, frame);
}

void BWindowController::CreateWindowFromNib(const BCFString& nibName, const BCFString& windowName)
{
    WindowRef window = BNib::CreateWindow(nibName, windowName);
    vexil::SetSheetParent(window, nullptr);
    mWindow = window;
    SetGrowBoxTransparent(IsGrowBoxTransparent());
}

void BWindowController::SetGrowBoxTransparent(bool transparent)
{
    if (mWindow == nullptr)
        return;
    if (auto* grip = mWindow->findChild<QSizeGrip*>())
        grip->setAutoFillBackground(!transparent);
}

Rect BWindowController::LoadPositionRect()
{
    Rect rect = vexil::kNoPositionRect;
    const BCFString name = GetAutosaveName();
    if (!IsMagicNull(name) && !BUPrefs::LoadRect(PositionKey(name), rect))
        rect = vexil::kNoPositionRect;
    return rect;
}

bool BWindowController::LoadZoomedOutState()
{
    bool zoomed = false;
    const BCFString name = GetAutosaveName();
    if (!IsMagicNull(name) && !BUPrefs::LoadBoolean(ZoomedKey(name), zoomed))
        zoomed = false;
    return zoomed;
}

void BWindowController::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = vexil::kDefaultMinimumSize;
    maximum = vexil::kDefaultMaximumSize;
}

void BWindowController::SaveWindowPosition()
{
    if (mWindow == nullptr)
        return;
    // A fixed-size sheet always opens on its parent; only a resizable one keeps its size.
    const bool resizable = mWindow->minimumSize() != mWindow->maximumSize();
    if (vexil::IsSheetWindow(mWindow) && !resizable)
        return;
    const BCFString name = GetAutosaveName();
    if (IsMagicNull(name))
        return;
    bool zoomed = false;
    Rect bounds;
    BWindow(mWindow).GetUserStateBounds(bounds, zoomed);
    BUPrefs::SaveRect(PositionKey(name), bounds);
    BUPrefs::SaveBoolean(ZoomedKey(name), zoomed);
}

OSStatus BWindowController::DoWindowClose(BCarbonEvent) { return vexil::kEventNotHandledErr; }

OSStatus BWindowController::DoWindowClosed(BCarbonEvent)
{
    SaveWindowPosition();
    SaveWindowSettings();
    delete this;
    return vexil::kEventNotHandledErr;
}

// ---- Sheets

void BWindowController::ShowAlertSheet(const BCFString& message, const BCFString& informative, int32_t tag,
                                       bool withCancel)
{
    // The alert's answer arrives at this window as a command.
    DialogRef alert = withCancel ? BAlert::ShowSheetWithCancel(message, informative, mWindow)
                                 : BAlert::ShowSheet(message, informative, mWindow);
    SetAlertSheet(alert, tag);
}

void BWindowController::SetAlertSheet(DialogRef alert, int32_t tag)
{
    ClearSheetState();
    mAlertSheet = alert;
    mAlertSheetTag = tag;
}

void BWindowController::SetChildSheet(BWindowController* child)
{
    ClearSheetState();
    mChildSheet = child;
}

void BWindowController::ClearSheetState()
{
    mChildSheet = nullptr;
    mAlertSheet = nullptr;
    mAlertSheetTag = 0;
}

OSStatus BWindowController::ChildSheetOK()
{
    const int32_t result = mChildSheet != nullptr ? mChildSheet->GetResultData() : 0;
    const OSType kind = mChildSheet != nullptr ? mChildSheet->GetKind() : 1;
    DisposeChildSheet();
    DoChildSheetResult(result, kind);
    if (vexil::IsSheetWindow(mWindow))
        mWindow->show();
    return 0;
}

OSStatus BWindowController::ChildSheetCancel()
{
    DisposeChildSheet();
    if (vexil::IsSheetWindow(mWindow))
        mWindow->show();
    return 0;
}

void BWindowController::DisposeChildSheet()
{
    if (mChildSheet != nullptr && mChildSheet->GetWindowRef() != nullptr)
        DisposeWindow(mChildSheet->GetWindowRef());
    ClearSheetState();
}

void BWindowController::DoChildSheetResult(int32_t, OSType) {}

OSStatus BWindowController::AlertSheetOK()
{
    ClearSheetState();
    if (vexil::IsSheetWindow(mWindow))
        mWindow->show();
    return 0;
}

OSStatus BWindowController::AlertSheetCancel() { return BWindowController::AlertSheetOK(); }
OSStatus BWindowController::AlertSheetOther() { return BWindowController::AlertSheetOK(); }

void BWindowController::CloseAlertSheet()
{
    if (mAlertSheet == nullptr) {
        DisposeChildSheet();
        return;
    }
    QPointer<QDialog> alert = mAlertSheet;
    ClearSheetState();
    if (alert != nullptr)
        alert->reject();
}

// ---- Type-select

void BWindowController::SetTypeSelectTimeout(float seconds)
{
    mTypeSelectTimeout = seconds <= 0 ? 0 : uint64_t(double(seconds) * 1000000.0);
}

void BWindowController::DoTypeSelectKey(UniChar character, uint8_t characterCode, uint32_t modifiers)
{
    // A key that types nothing (a modifier alone) must not add a NUL to the typed text.
    if ((modifiers & kCommandKeyModifier) || character == 0)
        return;
    if (characterCode == kEscapeCode) {
        mTypeSelectText = BCFString();
        DoTypeSelect();
        return;
    }
    if (IsEditingOrEnterKey(character)) {
        if ((characterCode == kReturnCode || characterCode == kEnterCode) && mTypeSelectWaitsForReturn &&
            mTypeSelectText.GetLength() > 0)
            DoTypeSelect();
        return;
    }
    mTypeSelectText.AppendCharacters(&character, 1);
    mLastKeyTime = vexil::GetClock().Microseconds();
    if (!mTypeSelectWaitsForReturn)
        DoTypeSelect();
}

void BWindowController::CheckTypeSelectTimeout()
{
    if (mLastKeyTime + mTypeSelectTimeout < vexil::GetClock().Microseconds())
        mTypeSelectText = BCFString();
}

OSStatus BWindowController::DoWindowActivated() { return vexil::kEventNotHandledErr; }
OSStatus BWindowController::DoWindowDeactivated() { return vexil::kEventNotHandledErr; }

// ---- The list of open controllers

BWindowController* BWindowController::FindWindowControllerOfKind(OSType kind)
{
    for (BWindowController* c : g_WindowControllers) {
        if (c->GetKind() == kind)
            return c;
    }
    return nullptr;
}

std::vector<BWindowController*> BWindowController::GetWindowControllersOfKind(OSType kind)
{
    return GetWindowControllersOfKinds(&kind, 1);
}

std::vector<BWindowController*> BWindowController::GetWindowControllersOfKinds(const OSType* kinds, int32_t count)
{
    std::vector<BWindowController*> found;
    for (BWindowController* c : g_WindowControllers) {
        const OSType kind = c->GetKind();
        for (int32_t i = 0; i < count; ++i) {
            if (kinds[i] == kind)
                found.push_back(c);
        }
    }
    return found;
}

int32_t BWindowController::CountWindowControllersOfKinds(const OSType* kinds, int32_t count)
{
    return int32_t(GetWindowControllersOfKinds(kinds, count).size());
}

bool BWindowController::IsOpenWindowOfKind(BWindowController* controller, OSType kind)
{
    if (controller == nullptr)
        return false;
    const auto& list = g_WindowControllers;
    return std::find(list.begin(), list.end(), controller) != list.end() && controller->GetKind() == kind;
}

BWindowController* BWindowController::FindWindowController(WindowRef window)
{
    if (window == nullptr)
        return nullptr;
    for (BWindowController* c : g_WindowControllers) {
        if (c->GetWindowRef() == window)
            return c;
    }
    return nullptr;
}

void BWindowController::ConnectQueuedClick(QAbstractButton* button, std::function<void()> work) const
{
    if (button == nullptr)
        return;
    // Compared, never reached through, until the window's controller is known to be it.
    const BWindowController* self = this;
    QObject::connect(
        button, &QAbstractButton::clicked, button,
        [button, self, work = std::move(work)] {
            if (FindWindowController(button->window()) == self)
                work();
        },
        Qt::QueuedConnection);
}

std::vector<BWindowController*> BWindowController::GetWindowControllersWithUnsavedChanges()
{
    std::vector<BWindowController*> found;
    for (BWindowController* c : g_WindowControllers) {
        if (c->HasUnsavedChanges())
            found.push_back(c);
    }
    return found;
}

void BWindowController::CloseAllWindows()
{
    // Each disposal takes its controller off the list, so walk a snapshot and
    // skip controllers that an earlier closing took down with it.
    const std::vector<BWindowController*> snapshot(g_WindowControllers.begin(), g_WindowControllers.end());
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const auto& list = g_WindowControllers;
        if (std::find(list.begin(), list.end(), *it) == list.end())
            continue;
        if (WindowRef window = (*it)->GetWindowRef())
            DisposeWindow(window);
    }
}

void BWindowController::BringUnsavedWindowsToFront()
{
    // Front-to-back order of visible document windows (Qt lists top-levels back to front
    // in stacking order only through the window system; the list of controllers with
    // the active window first is the best order it offers).
    std::vector<BWindowController*> visible;
    for (BWindowController* c : g_WindowControllers) {
        WindowRef w = c->GetWindowRef();
        if (w != nullptr && w->isVisible() && vexil::GetWindowClass(w) == kDocumentWindowClass)
            visible.push_back(c);
    }
    BWindowController* anchor = nullptr;
    for (BWindowController* c : visible) {
        if (c->HasUnsavedChanges())
            anchor = c;   // the last in list order stands deepest
    }
    if (anchor == nullptr)
        return;
    for (BWindowController* c : visible) {
        if (c != anchor && !c->HasUnsavedChanges())
            c->GetWindowRef()->lower();
    }
    for (BWindowController* c : visible) {
        if (c->HasUnsavedChanges())
            c->GetWindowRef()->raise();
    }
}

void BWindowController::DisposeWindow(WindowRef window)
{
    if (window == nullptr)
        return;
    window->hide();
    if (BWindowController* c = FindWindowController(window))
        vexil::WindowEventBridge::SendClosed(*c);
    window->deleteLater();
}
