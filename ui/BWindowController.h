#pragma once
// The base of every window: owns one top-level window from its creation from a
// form until it closes, turns the window's events into calls of its virtual
// operations, keeps size limits, layout, snapping and placement, and manages one
// pending sheet. Every open controller stands in g_WindowControllers. Main thread only.

#include "containers/BVector.h"
#include "foundation/BActionUndoer.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BListener.h"
#include "foundation/BStream.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"
#include "ui/BWindowPlacement.h"
#include "ui/QtPlatformTypes.h"

#include <functional>
#include <memory>
#include <vector>

class BBrowser;
class BCarbonEvent;
class BWindowController;
class QAbstractButton;
namespace vexil {
class WindowEventBridge;
}

// Every constructed and not yet destroyed controller, in order of construction (not owned).
extern BVector<BWindowController*> g_WindowControllers;
// True while a quit reviews unsaved document windows one by one.
extern bool g_ReviewingOnQuit;

class BWindowController : public BListener, public BActionUndoer
{
public:
    // Appends itself to g_WindowControllers; no window exists yet.
    BWindowController();
    // Leaves g_WindowControllers and removes its handlers; never touches the window.
    ~BWindowController() override;

    // ---- Life cycle and creation
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    WindowRef GetWindowRef() const { return mWindow; }
    // The window's event target; nullptr before the window exists.
    EventTargetRef GetEventTarget() const;
    // CreateWindow, then shows the window (a sheet on its parent).
    virtual void Open(WindowRef window = nullptr);
    // Adopts window (or makes one from GetNibName/GetNibWindowName), installs the
    // handlers, sets limits, restores the position, defines and sets the widgets.
    void CreateWindow(WindowRef window);
    // Makes the window from the form; throws BException -43 when the form is unknown.
    virtual void CreateWindowFromNib(const BCFString& nibName, const BCFString& windowName);
    void InstallEventHandlers(bool install);
    // Removes the handlers and forgets the window without touching it, so another
    // controller can adopt it (vexil::HandOverWindow). Answers the window.
    WindowRef ReleaseWindow();
    // Four-character kind code; 1 is no kind.
    virtual OSType GetKind() { return 1; }
    virtual BCFString GetNibName() { return BCFString("BaseClass"); }
    virtual BCFString GetNibWindowName() { return BCFString("BaseClass"); }
    // Name under which the position is kept; "MagicNull" (any case) keeps none.
    virtual BCFString GetAutosaveName() { return BCFString("MagicNull"); }
    // Empty leaves the form's title.
    virtual BCFString GetTitle() { return BCFString(); }
    // The stored "<autosave>PositionRect", else vexil::kNoPositionRect.
    Rect LoadPositionRect();
    // The stored "<autosave>ZoomedOutState", else false.
    bool LoadZoomedOutState();
    virtual void GetSizeLimits(Point& minimum, Point& maximum);
    virtual bool IsGrowBoxTransparent() { return true; }
    void SetGrowBoxTransparent(bool transparent);
    virtual void WillCreateWindow() {}
    virtual void DefineWidgets() {}
    virtual void SetWidgets() {}
    virtual void DidCreateWindow() {}
    // Stores the user-state bounds and zoomed flag under the position keys.
    void SaveWindowPosition();
    virtual void SaveWindowSettings() {}

    // ---- Commands (results: 0 handled, -9874 not handled)
    virtual OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command);
    // A click on the window's button with control id sends command to this window's
    // target (as a menu command would); nothing when there is no such button.
    void ConnectCommandButton(int32_t id, OSType command);
    // Whether the command's status, asked of this window and then the application, says
    // disabled. A button or key of the window that gives a command gives nothing then,
    // as its menu item would not; a command nobody gives a status for is not disabled.
    bool IsCommandDisabled(OSType command) const;
    virtual OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command);
    virtual OSStatus DoPageSetup();
    virtual OSStatus DoPrint();
    virtual OSStatus UpdatePageSetupStatus(const HICommand& command);
    virtual OSStatus UpdatePrintStatus(const HICommand& command);
    // The routing of a command with the sheet, undo and redo rules.
    OSStatus HandleCommand(BCarbonEvent event, const HICommand& command);
    // The status of a command; enables the item of a claimed 'clos'.
    OSStatus HandleCommandStatus(BCarbonEvent event, const HICommand& command);

    // ---- Control, view, mouse and window events
    virtual OSStatus DoControlClick(BCarbonEvent event, ControlRef control);
    virtual OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                                 uint32_t modifiers, ControlPartCode part);
    virtual OSStatus DoViewTrack(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t modifiers,
                                 ControlPartCode* part);
    virtual OSStatus DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part);
    virtual OSStatus DoViewContextualMenu(BCarbonEvent event, HIViewRef view, HIPoint point, ControlPartCode part);
    virtual OSStatus DoControlContextualMenuClick(BCarbonEvent event, HIViewRef view, HIPoint point);
    virtual OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool getsFocus);
    virtual OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control);
    virtual OSStatus DoControlLiveUpdate(BCarbonEvent event, ControlRef control);
    virtual void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds);
    virtual void DoWindowMoved(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds);
    virtual void DoControlBoundsChanged(BCarbonEvent event, const Rect& oldBounds, const Rect& newBounds);
    virtual OSStatus DoContentClick(BCarbonEvent event, Point point, uint32_t modifiers);
    // Active window only: lets Qt's own cursors of edit fields and lists stand,
    // otherwise AdjustCursor, else the arrow; 0.
    virtual OSStatus DoMouseMoved(BCarbonEvent event, Point point, uint32_t modifiers);
    virtual OSStatus DoMouseWheelMoved(BCarbonEvent event, int32_t delta, bool horizontal, uint32_t modifiers,
                                       HIPoint windowPoint);
    virtual OSStatus DoMouseScroll(BCarbonEvent event, int32_t verticalDelta, int32_t horizontalDelta,
                                   uint32_t modifiers, HIPoint windowPoint);
    // True when it set the cursor itself.
    virtual bool AdjustCursor(Point point, uint32_t modifiers, ControlRef control, ControlPartCode part);
    // Not handled lets the window close.
    virtual OSStatus DoWindowClose(BCarbonEvent event);
    // Saves position and settings, then deletes the controller; not handled.
    virtual OSStatus DoWindowClosed(BCarbonEvent event);
    virtual OSStatus DoWindowShown();
    virtual OSStatus DoWindowHidden();
    virtual OSStatus DoWindowShowing();
    virtual OSStatus DoWindowHiding();
    virtual OSStatus DoToolbarSwitchMode(BCarbonEvent event, uint32_t modifiers);
    virtual OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                                 bool repeat);

    // ---- List events
    virtual OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData);
    virtual OSStatus DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData);
    // 0 in the base.
    virtual OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                          bool* result);
    // code: 1 to 16, or 987 for a reorder.
    virtual OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item);
    virtual OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType,
                                             BCFString* helpText, uint32_t* selection);
    // Sets *result false.
    virtual OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                          bool* result);
    virtual OSStatus DoBrowserAcceptDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result);
    virtual OSStatus DoBrowserReceiveDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result);
    virtual OSStatus DoBrowserPostProcessDrag(ControlRef browser, DragRef drag, uint32_t dragResult);
    virtual OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                                       const Rect& cell);
    virtual OSStatus DoBrowserTrackItem(ControlRef browser, uint32_t item, uint32_t property, const Rect& cell,
                                        Point startPoint, uint32_t modifiers, void* result);

    // ---- Framework events and drags
    virtual OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind);
    virtual OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind);
    // 0 in the base.
    virtual OSStatus DoNavServicesReply(void* navServices, uint32_t userAction);
    // Window classes add the 'CRVN' kinds they want to hear, addressed to this window
    // (DoWindowFrameworkEvent) or announced to the application (DoApplicationFrameworkEvent).
    void AddWindowFrameworkKind(uint32_t kind);
    void AddApplicationFrameworkKind(uint32_t kind);
    // Flavour codes the window accepts in drops; none in the base.
    virtual void GetAcceptedDragFlavors(std::vector<OSType>& flavors);
    // The window's content rectangle in window coordinates in the base.
    virtual void GetDragHiliteRect(Rect& rect);
    // -1857 (not accepted) in the base.
    virtual OSErr DoDragReceive(DragRef drag, uint32_t itemCount);
    // message: 2 enter, 3 in window, 4 leave; attributes bit 1: the drag left its source window.
    virtual OSErr DoDragTracking(DragRef drag, int16_t message, uint32_t attributes, uint32_t itemCount,
                                 Point mouse = Point{});
    virtual void DrawDragHilite(const Rect& rect, bool show);
    bool IsDragHiliteShown() const { return mDragHiliteShown; }

    // ---- Bounds, size limits, snapping and placement (structure 32, content 33)
    Rect ConstrainWindowRect(const Rect& rect, int16_t regionIn, int16_t regionOut, bool dock, bool limit);
    void SetWindowRect(const Rect& rect, int16_t regionIn, int16_t regionOut, bool dock, bool limit);
    void SetWindowSize(int16_t width, int16_t height, int16_t regionIn, int16_t regionOut, bool dock, bool limit);
    // Each answers 0 and leaves the bounds to apply in current, or not handled.
    virtual OSStatus DoWindowDragging(uint32_t modifiers, const Rect& oldBounds, Rect& current);
    virtual OSStatus DoWindowResizing(uint32_t modifiers, const Rect& oldBounds, Rect& current);
    virtual OSStatus DoWindowZooming(const Rect& oldBounds, Rect& current);
    virtual OSStatus DoWindowBoundsChanging(const Rect& oldBounds, Rect& current);
    // Bounds-changing dispatch by attribute (1 drag, 2 resize, 16 zoom); never on sheets.
    OSStatus HandleBoundsChanging(uint32_t attributes, uint32_t modifiers, const Rect& oldBounds, Rect& current);
    // Bounds changed: attribute 4 size (auto layout, DoWindowResized), 8 origin (DoWindowMoved).
    void HandleBoundsChanged(uint32_t attributes, const Rect& oldBounds, const Rect& newBounds);
    // A component of -1 takes the current content height or width; answers the ideal size.
    Point SetSizeLimits(Point minimum, Point maximum);
    void SetMinimumWidth(int16_t value);
    void SetMinimumHeight(int16_t value);
    void SetMaximumWidth(int16_t value);
    void SetMaximumHeight(int16_t value);
    void InitSizeLimits();
    Rect ConstrainSize(const Rect& rect) const;
    virtual Point GetMaximumSize() { return mMaximumSize; }
    virtual Point GetMinimumSize() { return mMinimumSize; }
    Point GetIdealSize() const { return mIdealSize; }
    // Limits with the window frame added (16000 and -1 stay as they are).
    void GetStructureSizeLimits(Point& minimum, Point& maximum);
    void SetAutoLayoutControls(bool on) { mAutoLayout = on; }
    void SetResizeSnapping(bool on) { mResizeSnap.on = on; }
    void SetResizeSnapWidths(const std::vector<int16_t>& sortedWidths, int16_t tolerance);
    // Copies the record's positions and its snap width and height, uses tolerance
    // for both, and switches resize snapping on.
    void SetResizeSnapPositions(const vexil::ResizeSnap& record, int16_t tolerance);
    void SetResizeSnapWidth(int16_t width, int16_t tolerance);
    void SetResizeSnapHeight(int16_t height, int16_t tolerance);
    Rect SnapResizeBounds(const Rect& bounds);
    // Resize snapping at the widths that show exactly the list's first one, two, ...
    // columns (its full width less margin, then less each last column); the width
    // tolerance becomes tolerance. mode 0 with setLimits false answers that full width
    // W0; otherwise M = max(W0, minimum width): setLimits makes M the maximum width,
    // and the content width becomes M for mode 99, for 1 when M is wider and for -1
    // when it is narrower. Answers M.
    int16_t SnapWidthToBrowserColumns(const BBrowser& list, int16_t margin, int16_t mode, bool setLimits,
                                      int16_t tolerance);
    // Resize snapping to the height H of every row plus margin (at most 16000), with
    // tolerance 18; setLimits makes H the maximum height. mode as above, the height
    // kept to whole rows where the screen cuts it. Answers the snap height.
    int16_t SnapHeightToBrowserRows(const BBrowser& list, int16_t margin, int16_t mode, bool setLimits);
    // Records the list's column widths; setMinimum makes their sum plus margin the
    // minimum width (never below the window's own minimum), resize widens or narrows
    // the content to that sum plus margin plus extra.
    void FitWindowToBrowserColumns(const BBrowser& list, bool resize, bool setMinimum, int16_t extra, int16_t margin);
    // Fits the content width to show every column of list: what the window holds
    // beside the list, plus the columns' widths, margin and extra, kept between the
    // minimum width and the screen's available width. mode as for the snapping
    // above (99 always, 1 grow only, -1 shrink only); setLimits makes that width the
    // maximum width. Answers the width.
    int16_t FitWindowToBrowserWidth(const BBrowser& list, int16_t mode, bool setLimits, int16_t extra, int16_t margin);
    const std::vector<int16_t>& GetBrowserColumnWidths() const { return mBrowserColumnWidths; }
    void SetSnapDistance(int16_t distance) { mSnapDistance = distance; }
    int16_t GetSnapDistance() const { return mSnapDistance; }
    // How long a timed text stays up, kept as whole microseconds (seconds x 1,000,000);
    // a negative or not-a-number duration keeps 0.
    void SetTimedTextDuration(float seconds);
    uint64_t GetTimedTextDuration() const { return mTimedTextDuration; }
    // Height of the window's region (structure 32, content 33, title bar 0); 0 without a window.
    int16_t GetWindowHeight(int16_t region) const;
    // Content bounds moved to snap to screen edges and docked panels.
    Rect SnapBounds(const Rect& newContentBounds);
    void SetSnapGroup(int16_t group) { mSnapGroup = group; }
    int16_t GetSnapGroup() const { return mSnapGroup; }
    Rect PlaceClearOfSnapWindows(const Rect& probe, const Rect& start, bool dock, bool limit, bool apply);
    bool OverlapsSnapWindows(const Rect& rect, bool exact, bool widen);
    static int16_t GetSnapSide(int16_t group, const Rect& other, const Rect& moving)
    {
        return vexil::GetSnapSide(group, other, moving);
    }
    void RestorePosition(const Rect& rect, bool zoomed, Point idealSize);
    Rect GetFreeScreenRect(bool gap);
    Rect ConstrainToFreeScreenRect(const Rect& rect, bool gap);
    // Top left of the screen area free of docked panels.
    void PlaceAtScreenTopLeft();
    void CascadeOnLastOfKinds(const OSType* kinds, int32_t count);
    // Windows that open together: this one's top-left corner goes the cascade offset
    // right of and below front's, within the screen's available area; a window that
    // would run off its right or bottom edge is made smaller, down to its minimum size.
    void CascadeFrom(BWindowController& front);
    void StaggerDocumentWindow(const OSType* kinds, int32_t count);
    // A new window that changed its size after it was placed keeps clear of the corners
    // of the windows already open, as its placement left it, and of the floating side
    // panels (PlaceClearOfFloatingPanels).
    void PlaceClearOfOpenCorners();
    // While the user asks windows to respect the floating panels, a new window that the
    // chart inspector (which stays above it) would cover moves as little as it takes to
    // lie clear of it on the screen's available area, else to where it covers the least
    // of it, its corner still clear of the open windows' corners.
    void PlaceClearOfFloatingPanels();

    // ---- Sheets
    void ShowAlertSheet(const BCFString& message, const BCFString& informative, int32_t tag, bool withCancel);
    virtual bool IsSheetPending() { return mChildSheet != nullptr || mAlertSheet != nullptr; }
    void SetAlertSheet(DialogRef alert, int32_t tag);
    void SetChildSheet(BWindowController* child);
    void ClearSheetState();
    BWindowController* GetChildSheet() const { return mChildSheet; }
    DialogRef GetAlertSheet() const { return mAlertSheet; }
    int32_t GetAlertSheetTag() const { return mAlertSheetTag; }
    OSStatus ChildSheetOK();
    virtual OSStatus ChildSheetCancel();
    void DisposeChildSheet();
    virtual void DoChildSheetResult(int32_t result, OSType childKind);
    // The value a parent receives when this window ends as a sheet with OK; 0 in the base.
    virtual int32_t GetResultData() { return 0; }
    virtual OSStatus AlertSheetOK();
    virtual OSStatus AlertSheetCancel();
    virtual OSStatus AlertSheetOther();
    void CloseAlertSheet();

    // ---- Type-select and the rest
    void SetTypeSelectTimeout(float seconds);
    void SetTypeSelectWaitsForReturn(bool waits) { mTypeSelectWaitsForReturn = waits; }
    void DoTypeSelectKey(UniChar character, uint8_t characterCode, uint32_t modifiers);
    void CheckTypeSelectTimeout();
    virtual void DoTypeSelect() {}
    const BCFStringMut& GetTypeSelectText() const { return mTypeSelectText; }
    virtual bool HasUnsavedChanges() { return false; }
    virtual OSStatus DoWindowActivated();
    virtual OSStatus DoWindowDeactivated();

    // ---- The list of open controllers (list order = order of construction)
    static BWindowController* FindWindowControllerOfKind(OSType kind);
    static std::vector<BWindowController*> GetWindowControllersOfKind(OSType kind);
    // One entry per (controller, matching kind) pair.
    static std::vector<BWindowController*> GetWindowControllersOfKinds(const OSType* kinds, int32_t count);
    static int32_t CountWindowControllersOfKinds(const OSType* kinds, int32_t count);
    static bool IsOpenWindowOfKind(BWindowController* controller, OSType kind);
    static BWindowController* FindWindowController(WindowRef window);
    // Runs work on a click of the button, queued: ending a sheet deletes the button
    // that is still sending its signal. The window may have lost this controller by
    // the time the click is delivered (a sheet ended another way meanwhile, its window
    // deleted later): then nothing is done.
    void ConnectQueuedClick(QAbstractButton* button, std::function<void()> work) const;
    static std::vector<BWindowController*> GetWindowControllersWithUnsavedChanges();
    // Disposes every window, last constructed first.
    static void CloseAllWindows();
    // Sends clean document windows behind the deepest unsaved one.
    static void BringUnsavedWindowsToFront();
    // A short puff that fades out centred on a global point (x -999: beside the
    // mouse), where a dragged item vanished; the rectangle form plays it at the
    // rectangle's centre. It runs on its own; the call returns at once.
    static void ShowPoofAnimation(int16_t x, int16_t y);
    static void ShowPoofAnimationInRect(int16_t x, int16_t y, int16_t width, int16_t height);
    // Hides the window, runs its close-down (DoWindowClosed) and deletes it later.
    static void DisposeWindow(WindowRef window);

    // Bounds of a window region (structure 32, content 33, title bar 0), global.
    Rect GetWindowBounds(int16_t region) const;
    void SetWindowBounds(const Rect& rect, int16_t region);
    // Available area of the window's screen (the primary screen without a window).
    Rect GetAvailableScreenBounds() const;
    // The other open snapping windows that are visible, in list order.
    std::vector<vexil::SnapWindow> GetSnapWindows() const;

protected:
    // Fits the texts the window filled in (SetWidgets, or a pane or a line written
    // since) to the application's font.
    void FitFilledInTexts();

    // Qt's event filter turns the window's events into the operations above.
    friend class vexil::WindowEventBridge;
    OSStatus HandleVexilEvent(vexil::Event& event);
    OSStatus HandleApplicationEvent(vexil::Event& event);

private:
    Rect ConvertRect(const Rect& rect, int16_t from, int16_t to) const;
    vexil::PlacementInput MakePlacementInput(const Rect& probe, const Rect& start, bool dock, bool limit);

    WindowRef mWindow = nullptr;
    BWindowController* mChildSheet = nullptr;
    int32_t mAlertSheetTag = 0;
    DialogRef mAlertSheet = nullptr;
    std::unique_ptr<vexil::WindowEventBridge> mBridge;
    bool mDragAccepted = false;
    Rect mDragHiliteRect;
    bool mDragHiliteShown = false;
    Point mMinimumSize = vexil::kDefaultMinimumSize;
    Point mMaximumSize = vexil::kDefaultMaximumSize;
    Point mIdealSize = vexil::kDefaultMaximumSize;

    bool mAutoLayout = false;
    vexil::ResizeSnap mResizeSnap;
    std::vector<int16_t> mBrowserColumnWidths;
    int16_t mSnapGroup = 0;
    int16_t mSnapDistance = vexil::kDefaultSnapDistance;
    uint64_t mTimedTextDuration = 1250000;
    uint64_t mTypeSelectTimeout = 1250000;
    uint64_t mLastKeyTime = 0;
    BCFStringMut mTypeSelectText;
    bool mTypeSelectWaitsForReturn = false;
};
