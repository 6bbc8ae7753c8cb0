#pragma once
// The base of every custom view: a controller that owns the behaviour of one widget
// of a window and turns the widget's events into virtual operations. Clicks, tracks,
// hits and contextual-menu clicks are reported as framework events ('BVCl', 'BVTr',
// 'BVHt', 'BVCm') to a report target: the window, or the view of a parent controller.
// A controller listens to broadcasts and keeps its own undo stack. Main thread only.

#include "foundation/BActionUndoer.h"
#include "foundation/BListener.h"
#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "foundation/TEventHandler.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/QtPlatformTypes.h"

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QEvent;
class QObject;

// Framework event kinds a view controller reports.
constexpr uint32_t kEventViewClick = FourCharCode("BVCl");
constexpr uint32_t kEventViewTrack = FourCharCode("BVTr");
constexpr uint32_t kEventViewHit = FourCharCode("BVHt");
constexpr uint32_t kEventViewContextualMenu = FourCharCode("BVCm");
// Thrown by CreateAsChildOf without a parent (or a parent without a view).
constexpr int32_t kNoParentViewErr = 98765;
// Thrown when no view carries the control id asked for.

class BViewController : public BListener, public BActionUndoer
{
public:
    // No view, no handlers, reference value 0, auto layout off, no report target.
    BViewController();
    // Removes the handlers and unbinds the view (which stays, inert, in its window),
    // then releases the children.
    ~BViewController() override;

    // ---- Creating and attaching (each ends with handlers installed, the report target
    // set, SetUpView and FinishSetUp run, activation and visibility set)
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // Makes a new, parentless view widget and binds it.
    void CreateView();
    // Attaches to the widget with that control id under window; throws errUnknownControl.
    void AttachToViewByID(int32_t controlId, WindowRef window, bool autoLayout, bool visible, bool active);
    // Adopts an existing widget; the report target becomes its window's target.
    void AttachToView(HIViewRef view, bool autoLayout, bool visible, bool active);
    // CreateAtFrame inside the window, reporting to the window.
    void CreateInWindowAt(const HIRect& frame, WindowRef window, int32_t controlId, bool autoLayout, bool visible,
                          bool active);
    // A new view at frame (in parent coordinates) inside parent. The handlers are installed
    // before the view joins its parent, so it gets no window-target handler.
    void CreateAtFrame(const HIRect& frame, HIViewRef parent, EventTargetRef reportTarget, int32_t controlId,
                       bool autoLayout, bool visible, bool active);
    // CreateAtFrame covering the whole window, reporting to the window.
    void CreateFillingWindow(WindowRef window, int32_t controlId, bool autoLayout, bool visible, bool active);
    // self's new view covers parent's view and self joins parent's children. Throws
    // kNoParentViewErr for a null parent or self, or a parent without a view.
    static void CreateAsChildOf(const std::shared_ptr<BViewController>& self,
                                const std::shared_ptr<BViewController>& parent, EventTargetRef reportTarget,
                                int32_t controlId, bool autoLayout, bool visible, bool active);
    // Installs the four handlers (view events, the view's, the window's and the
    // application's 'CRVN' events); false removes them.
    void InstallHandlers(bool install);
    // Removes the children first when asked; then removes the handlers and disposes of
    // the view (hidden and unbound at once, the widget deleted by the event loop).
    void DisposeView(bool withChildren);

    // ---- The view
    HIViewRef GetView() const;
    // The controller bound to a view; nullptr for none (or nullptr).
    static BViewController* GetFromView(const QObject* view);
    // The view's own event target; nullptr without a view.
    EventTargetRef GetEventTarget() const;
    // Four-character code naming the class; 1 in the base.
    virtual OSType GetKind() { return 1; }
    uint32_t GetRefValue() const { return mRefValue; }
    void SetRefValue(uint32_t value) { mRefValue = value; }
    // 1 in the base; framework views answer their own four-character codes.
    virtual OSType GetViewKind() const { return 1; }
    // One value the owner keeps in the controller (0 at construction).
    int32_t GetUserValue() const { return mUserValue; }
    void SetUserValue(int32_t value) { mUserValue = value; }
    HIViewRef GetSuperview() const;
    // Bounds have origin (0, 0); the frame is in the superview's coordinates.
    HIRect GetBounds() const;
    HIRect GetViewBounds() const { return GetBounds(); }
    HIRect GetFrame() const;
    HIRect GetViewFrame() const { return GetFrame(); }
    // Coordinates round to whole pixels.
    void SetFrame(const HIRect& frame);
    float GetWidth() const { return GetBounds().size.width; }
    float GetHeight() const { return GetBounds().size.height; }
    void SetWidth(float width);
    void SetHeight(float height);
    void PlaceAt(float x, float y);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible);
    void BringToFront();
    void SendToBack();
    // Stored as the view's "commandID" property.
    void SetCommandID(OSType command);
    // Active is enabled; visible is the view's own flag (not hidden), whatever its window.
    bool IsActive() const;
    bool IsVisible() const;
    // Enables or disables the view; a change reaches SetActiveState.
    void SetActive(bool active);
    void MoveByH(int16_t distance);
    // Hilites a part (0: none); reaches HiliteChanged.
    void Hilite(ControlPartCode part);
    // The hilited part while the view is active and hilited, else 0.
    ControlPartCode GetHilitedPart() const;
    bool GetAutoLayout() const { return mAutoLayout; }
    // The 'CRVN' kind DrawContent sends to the window with the drawing context; 0: none.
    void SetDrawEventKind(uint32_t kind) { mDrawEventKind = kind; }
    uint32_t GetDrawEventKind() const { return mDrawEventKind; }
    void SetRedrawOnActivation(bool redraw) { mRedrawOnActivation = redraw; }
    // Marks the view for repainting.
    void SetNeedsDisplay();
    // Constant answers without further meaning: false and 2.
    bool GetConstantFlag(int32_t query) const;
    int32_t GetConstantCount(int32_t query) const;

    // ---- Children (owned through shared pointers, list order = creation order)
    const std::vector<std::shared_ptr<BViewController>>& GetChildren() const { return mChildren; }
    // For 0 <= index < count: disposes of the child's view with its children and drops it;
    // any other index does nothing.
    void RemoveChildAt(int32_t index);
    // Removes the last child until there is none.
    void RemoveAllChildren();

    // ---- Events
    // Sends to the report target and answers the send status (-50 without a target).
    OSStatus SendToReportTarget(BCarbonEvent event);
    EventTargetRef GetReportTarget() const;
    // Adds ('CRVN', kind) to the view-target (application-target) handler; nothing
    // before the handlers are installed.
    void AddViewEventKind(uint32_t kind);
    void AddApplicationEventKind(uint32_t kind);
    // The view-event handler: the 'cmds', 'mous' and 'cntl' kinds of a view and the four
    // framework kinds, each to its operation; anything else is not handled.
    OSStatus HandleEvent(vexil::Event& event);
    // 'cmds': status and processing, with 'undo' and 'redo' falling back to the view's
    // own undo stack when DoCommand(Status) does not take them.
    OSStatus ProcessCommand(BCarbonEvent event);
    // Turns a widget's Qt event into the view's events; true when Qt should stop there.
    bool HandleWidgetEvent(QWidget* view, QEvent* event);

    // ---- Virtual operations (results: 0 handled, eventNotHandledErr not handled)
    // Once the view exists: subclasses build their sub-views here, then finish.
    virtual void SetUpView() {}
    virtual void FinishSetUp() {}
    // The part at a view-local point; 0 in the base.
    virtual ControlPartCode HitTest(HIPoint point);
    virtual OSStatus DoCommand(BCarbonEvent event, const HICommand& command);
    virtual OSStatus DoCommandStatus(BCarbonEvent event, const HICommand& command);
    // Framework events received from child views.
    virtual OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                                 uint32_t modifiers, ControlPartCode part);
    virtual OSStatus DoViewTrack(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t modifiers,
                                 ControlPartCode* part);
    virtual OSStatus DoViewHit(BCarbonEvent event, HIViewRef view, uint32_t modifiers, ControlPartCode part);
    virtual OSStatus DoViewContextualMenu(BCarbonEvent event, HIViewRef view, HIPoint point, ControlPartCode part);
    // Deltas in pixels; the point in window coordinates.
    virtual OSStatus MouseWheelMoved(int32_t verticalDelta, int32_t horizontalDelta, uint32_t modifiers,
                                     HIPoint windowPoint);
    // Drawing chain: Draw -> DrawRegion -> DrawContent (which sends the draw event kind to
    // the window when one is set, else draws nothing).
    virtual void Draw(CGContextRef context, int32_t unused, RgnHandle region);
    virtual void DrawRegion(CGContextRef context, RgnHandle region);
    virtual void DrawContent(CGContextRef context);
    // Stores the part and repaints; handled.
    virtual OSStatus HiliteChanged(BCarbonEvent event, ControlPartCode part);
    // Repaints when the redraw-on-activation flag is set.
    virtual void SetActiveState(bool active);
    virtual OSStatus GetPartRegion(ControlPartCode part, RgnHandle region);
    // Rectangles in the superview's coordinates.
    virtual OSStatus BoundsChanged(const Rect& previous, const Rect& current);
    // The reports: each sends its framework event to the report target and answers the status.
    virtual OSStatus Click(BCarbonEvent event, HIPoint point);
    virtual OSStatus ContextualMenuClick(BCarbonEvent event, HIPoint point);
    virtual OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part);
    virtual OSStatus Hit(BCarbonEvent event, ControlPartCode part);
    virtual OSStatus GetSizeConstraints(HISize& minimum, HISize& maximum);
    // The point in view coordinates.
    virtual OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers);
    // 'CRVN' events of the kinds added, on the view's, the window's, the application's target.
    virtual OSStatus DoViewEvent(BCarbonEvent event, uint32_t kind);
    virtual OSStatus DoWindowEvent(BCarbonEvent event, uint32_t kind);
    virtual OSStatus DoApplicationEvent(BCarbonEvent event, uint32_t kind);

private:
    using Handler = TEventHandler<BViewController, BEventHandler>;
    class WidgetFilter;

    void BindView(HIViewRef view);
    void UnbindView();
    void FinishCreation(EventTargetRef reportTarget, bool autoLayout, bool visible, bool active);
    OSStatus HandleViewTargetEvent(vexil::Event& event);
    OSStatus HandleWindowTargetEvent(vexil::Event& event);
    OSStatus HandleApplicationTargetEvent(vexil::Event& event);
    OSStatus HandleControlEvent(BCarbonEvent event, uint32_t kind);
    OSStatus HandleFrameworkEvent(BCarbonEvent event, uint32_t kind);
    void SetReportTarget(EventTargetRef target);
    OSStatus SendViewEvent(vexil::Event& event);
    void HandleResize(QWidget* view);
    void HandleMousePress(QWidget* view, QEvent* event, uint32_t clickCount);
    void HandleMouseRelease(QEvent* event);

    QPointer<QWidget> mView;
    uint32_t mRefValue = 0;
    int32_t mUserValue = 0;
    ControlPartCode mHilitedPart = 0;
    bool mAutoLayout = false;
    std::vector<std::shared_ptr<BViewController>> mChildren;
    uint32_t mDrawEventKind = 0;
    bool mRedrawOnActivation = false;
    EventTargetRef mReportTarget = nullptr;
    QPointer<QObject> mReportTargetObject;   // set when the report target is a Qt object
    bool mReportTargetIsQt = false;
    std::unique_ptr<WidgetFilter> mFilter;   // forwards the events of an adopted widget
    bool mPressTaken = false;                // the press was handled; its release is ours
    ControlPartCode mDefaultTrackPart = 0;   // part of an untaken press, hit on release
    QRect mLaidOutGeometry;                  // the frame the children were last laid out for
    Handler mViewEventHandler;
    Handler mViewTargetHandler;
    Handler mWindowTargetHandler;
    Handler mApplicationTargetHandler;
};
