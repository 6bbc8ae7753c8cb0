#pragma once
// A thin wrapper of one top-level window, made on the stack around the window whenever
// something must show, hide, move, size, title, constrain, zoom or treat it as a sheet.
// The wrapper never owns the window: only Dispose destroys it. Main thread only.
// Rectangles are global, int16 (top, left, bottom, right); regions are structure 32
// (with the frame), content 33 and title bar 0.

#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/Handles.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <memory>

class QObject;

class BEventHandler;
struct EventTypeSpec;

namespace vexil {
class Event;
}

// Window attributes: the title bar's close, zoom and collapse boxes, resizing by the
// user, and live resizing (kept only: the window system always resizes live).
using WindowAttributes = uint32_t;
constexpr WindowAttributes kWindowCloseBoxAttribute = 1u << 0;
constexpr WindowAttributes kWindowHorizontalZoomAttribute = 1u << 1;
constexpr WindowAttributes kWindowVerticalZoomAttribute = 1u << 2;
constexpr WindowAttributes kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute;
constexpr WindowAttributes kWindowCollapseBoxAttribute = 1u << 3;
constexpr WindowAttributes kWindowResizableAttribute = 1u << 4;
constexpr WindowAttributes kWindowLiveResizeAttribute = 1u << 28;
// A frameless, click-through window drawn over others.
constexpr WindowClass kOverlayWindowClass = 14;

// Positioning methods of BWindow::Reposition. Without a parent, the parent's ways
// fall back to the main screen.
constexpr uint32_t kWindowCenterOnMainScreen = 1;
constexpr uint32_t kWindowCenterOnParentWindow = 2;
constexpr uint32_t kWindowCenterOnParentWindowScreen = 3;
constexpr uint32_t kWindowCascadeOnMainScreen = 4;
constexpr uint32_t kWindowCascadeOnParentWindow = 5;
constexpr uint32_t kWindowCascadeOnParentWindowScreen = 6;
constexpr uint32_t kWindowAlertPositionOnMainScreen = 7;
constexpr uint32_t kWindowAlertPositionOnParentWindow = 8;
constexpr uint32_t kWindowAlertPositionOnParentWindowScreen = 9;

namespace vexil {

// The rectangle moved back onto the screen area S and cut to it. With wholeWindow, a
// rectangle sticking out is moved in (top and left winning over bottom and right);
// without, only one wholly off a side is brought back. The shifts are measured on
// reference. Then grown to the minimum size (v = height, h = width), the height
// counting frameExtraHeight too.
Rect ConstrainRectToArea(const Rect& rect, const Rect& reference, const Point& minimumSize, bool wholeWindow,
                         const Rect& area, int16_t frameExtraHeight);
// The bounds shown at frame (0 … frames) of an animated move from start to target:
// each edge eased in and out, start at frame 0 and target from the last frame on.
Rect TransitionFrameBounds(const Rect& start, const Rect& target, int frame, int frames);
// rect moved from one region's coordinates to another's: each edge gains the difference
// of that edge between toBounds and fromBounds. Unchanged when from == to, from is not
// 32 or 33, or to is not 0, 32 or 33.
Rect ConvertRectBetweenRegions(const Rect& rect, int16_t from, int16_t to, const Rect& fromBounds,
                               const Rect& toBounds);

} // namespace vexil

class BWindow
{
public:
    explicit BWindow(WindowRef window) : mWindow(window) {}
    // A new window from the named form of the interface file, recorded with parent
    // (nullptr records none); throws BException -43 when the file has no such window.
    BWindow(const BCFString& nibName, const BCFString& windowName, WindowRef parent);
    // Does nothing: the window lives on.
    ~BWindow() = default;

    WindowRef GetWindowRef() const { return mWindow; }
    // kOverlayWindowClass for an overlay, kSheetWindowClass for a sheet,
    // kDocumentWindowClass otherwise, 0 for no window.
    WindowClass GetWindowClass() const;
    bool IsSheet() const;
    // The window's place from the front among the windows of windowClass (hidden ones
    // skipped with visibleOnly): 0 for the frontmost, -1 when it is not among them.
    // The active window is in front, then those shown or selected most recently.
    int GetIndexInClass(WindowClass windowClass, bool visibleOnly) const;
    // Shown and not minimised; with countLatent also when shown but minimised.
    bool IsLatentVisible(bool countLatent) const;
    // A new overlay window (frameless, transparent to clicks, without focus) with the
    // attributes and global bounds; above document windows unless groupClass is
    // kDocumentWindowClass. The caller disposes of it.
    static WindowRef CreateOverlayWindow(WindowAttributes attributes, const Rect& bounds, WindowClass groupClass,
                                         bool show);

    // The title bar's boxes and resizing as the window has them; SetAttributes adds
    // bits and ClearAttributes removes them (a shown window stays shown).
    WindowAttributes GetAttributes() const;
    void SetAttributes(WindowAttributes attributes);
    void ClearAttributes(WindowAttributes attributes);
    // The window stands for the file the alias resolves to (its path shown with the
    // title); 0, -43 when the alias does not resolve (no file shown), -50 without a window.
    OSStatus SetProxyAlias(Handle alias);
    // The window stands for a document of that type not on disk: no file is shown.
    OSStatus SetProxyFileType(OSType fileType);
    OSStatus SetProxyCreatorAndType(OSType creator, OSType fileType);

    // A sheet with a recorded parent is shown attached to that parent; any other window
    // is simply shown.
    void Show();
    void Hide();
    // Un-minimises, raises and activates the window.
    void Select();
    // Select, and bring the program's front window to the front.
    void SelectAndActivateProcess();
    // Hides the window, lets its controller close down, and deletes it later.
    void Dispose();

    // The title; empty without a window.
    BCFString GetTitle() const;
    void SetTitle(const BCFString& title);
    bool IsModified() const;
    void SetModified(bool modified);

    // The parent recorded by SetParentWindow; nullptr when none was recorded or it is gone.
    WindowRef GetParentWindow() const;
    void SetParentWindow(WindowRef parent);

    // Global bounds of a region; all zeros without a window.
    Rect GetBounds(int16_t region) const;
    // Origin 0, 0 and the region's size.
    HIRect GetBoundsHIRect(int16_t region) const;
    int16_t GetWidth(int16_t region) const;
    int16_t GetHeight(int16_t region) const;
    // Structure size less content size.
    int16_t GetFrameExtraHeight() const;
    int16_t GetFrameExtraWidth() const;
    // Sets a region's bounds; with constrain, the window is then kept on its screen.
    void SetBounds(const Rect& rect, int16_t region, bool constrain);
    // Keeps the region's top-left corner.
    void SetSize(int16_t width, int16_t height, int16_t region, bool constrain);
    // Moves the content's top-left corner to (h, v).
    void MoveTo(int16_t h, int16_t v, bool constrain);
    // Places the structure by method (kWindowCenterOnMainScreen...) in an area (the
    // parent's structure or a screen's available area): centred, cascaded 20 pixels below
    // and right of its top left, or centred across with a third of the free height above.
    // Unknown methods do nothing.
    void Reposition(WindowRef parent, uint32_t method);
    // Sets the structure bounds, first kept on the screen (whole window) with constrain,
    // sliding there over duration seconds at 60 frames a second; answers once the final
    // bounds are set. User input waits meanwhile; timers and posted events still run.
    // A hidden window, a duration under two frames or a later transition of the same
    // window (which then wins) makes the change at once.
    void TransitionToBounds(const Rect& rect, bool constrain, double duration);
    void Transition(const Rect& rect, bool constrain) { TransitionToBounds(rect, constrain, kDefaultTransitionDuration); }
    static constexpr double kDefaultTransitionDuration = 0.2;
    // The available area (screen less panels) of the screen holding the window.
    Rect GetAvailableScreenBounds() const;
    Rect IntersectWithScreen(const Rect& rect) const;
    // True when the region meets the available area of some screen.
    bool IsOnAnyScreen(int16_t region) const;
    // vexil::ConstrainRectToArea on the window's screen with its frame height.
    Rect ConstrainRect(const Rect& rect, const Rect& reference, const Point& minimumSize, bool wholeWindow) const;
    // The structure moved and cut onto its screen; answers the new structure bounds.
    Rect ConstrainToScreen();
    Rect ConvertRectBetweenRegions(const Rect& rect, int16_t from, int16_t to) const;

    // Zoomed out is the window system's maximised state.
    bool IsZoomed() const;
    // Zooms out (maximises) or back in to the user state; the ideal size is the window
    // system's to choose when zooming out.
    void ZoomIdeal(bool zoomOut, const Point& idealSize);
    // The structure bounds, or for a zoomed window the bounds it returns to; and zoomed.
    void GetUserStateBounds(Rect& rect, bool& zoomed) const;
    // Sets the structure bounds unless rect is the no-position marker, then zooms out
    // when zoomed is set.
    void RestorePosition(const Rect& rect, bool zoomed, const Point& idealSize);
    // Writes GetUserStateBounds in the 9-byte window position form.
    void SavePosition(BStream& stream) const;

    // ---- Controls: the root control's direct children, told apart by their control id
    // The focused widget; nullptr when none.
    ControlRef GetKeyboardFocus() const;
    // The window's event target; nullptr without a window.
    EventTargetRef GetEventTarget() const;
    // The window itself holds the controls.
    ControlRef GetRootControl() const { return mWindow; }
    HIViewRef GetRootView() const { return mWindow; }
    ControlRef GetContentRootControl() const { return mWindow; }
    // The default push button; nullptr when none.
    ControlRef GetDefaultButton() const;
    // Clicks the window's own default button when it is shown and enabled, as Return
    // and Enter do; answers whether it did.
    bool PressDefaultButton() const;
    // The deepest view under the mouse event's global location ('mloc'), the window
    // itself where it has no child there; nullptr outside the window or without a location.
    HIViewRef GetViewForMouseEvent(vexil::Event* event) const;
    // Clicks that view (BHIView::Click); -50 when there is none.
    OSStatus Click(vexil::Event* event);
    // Moves every control of the interface file's window here, then disposes of that
    // window; throws as the constructor from an interface file.
    void LoadControlsFromNib(const BCFString& nibName, const BCFString& windowName);
    // Moves the other window's controls here (places, visibility and order kept) and redraws them.
    void EmbedControlsFrom(WindowRef other);
    // The same for the controls whose id lies in [first, last].
    void EmbedControlsInRange(int32_t first, int32_t last, WindowRef other);
    // As EmbedControlsFrom, without redrawing.
    void AddSubviewsFrom(WindowRef other);
    // Destroys the controls whose id lies in [first, last]; erase redraws the window.
    void DisposeControlsInRange(int32_t first, int32_t last, bool erase);
    void DisposeAllControls(bool erase);
    // Moves the controls whose id lies in [first, last] by (dh, dv) pixels.
    void MoveControlsInRange(int32_t first, int32_t last, int16_t dh, int16_t dv);

    // ---- Drawing: FlushPort schedules a redraw, Flush and EraseAndFlush redraw at once.
    void FlushPort();
    void Flush();
    void EraseAndFlush();

    // ---- Window properties under the application's creator code: 0, or
    // errControlPropertyNotFound for a property never set (the buffer untouched).
    OSStatus GetProperty(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const;
    OSStatus SetProperty(OSType tag, uint32_t size, const void* buffer);
    // Installs handler on the window's event target for count types; -50 without a window.
    OSStatus InstallEventHandler(BEventHandler& handler, int32_t count, const EventTypeSpec* types);
    OSStatus InstallEventHandlerForType(BEventHandler& handler, OSType eventClass, uint32_t eventKind);

    // The window in front for command status and commands: the active window, unless
    // a document window was shown or selected after it was activated. Without a window
    // manager nothing activates a newly shown window, and with one the activation
    // arrives only after the command that showed the window has returned. A floating
    // window (Qt::Tool: the chart inspector) is never the front window while a
    // document window is open: the front-most document window is.
    static WindowRef GetFrontWindow();
    // The window whose focused text the Edit menu's commands serve: the active window
    // (a floating one included), unless GetFrontWindow's window was brought to the
    // front after it was activated (a click in it whose activation the window manager
    // has not answered yet); never an open menu.
    static WindowRef GetFocusedTextWindow();
    // An object that, while it lives, brings the window a mouse button goes down in
    // to the front at once, as a window manager does on a click.
    static std::unique_ptr<QObject> MakeClickFollower();
    // Records that the window came to the front now (shown, selected or activated),
    // for GetIndexInClass and GetFrontWindow.
    static void NoteBroughtToFront(WindowRef window);
    // Once the events waiting now are handled, keeps every floating window over the
    // document window that came to the front (a click in it, its activation,
    // maximising), which a window manager answers by raising that window over them.
    // On X the floating windows come to belong to that window, which the window
    // manager keeps them above without taking its keys; elsewhere they are raised,
    // except while a modal window or a sheet is up, so they never cover one.
    static void KeepFloatingWindowsAbove(WindowRef frontDocument);
    // Makes a floating window about to be shown belong to the front document window,
    // so the window manager maps it above that one (on X; nothing elsewhere).
    static void FloatOverFrontDocument(WindowRef floating);
    // Brings a shown floating window over the document windows: on X as a window of
    // the front document window (a raise of its own some window managers answer by
    // giving it the keys), elsewhere by raising it.
    static void BringFloatingWindowForward(WindowRef floating);
    // When a sheet is shown on the window, hands it the keys: a click on the window
    // the sheet blocks activates that window, where nothing can be typed.
    static void GiveKeysToSheet(WindowRef window);

private:

    WindowRef mWindow;
};
