#pragma once
// A thin wrapper of one control widget of a window. It owns nothing: the widget
// belongs to its window. Attaching installs, once per widget, the handlers that
// turn user actions into the framework events 'CHAE' (the watched value changed
// through the user), 'CnFC' (focus changed) and the control click, all addressed
// to the owner window's event target. Per-control state lives in properties of
// the widget, not in the wrapper. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/LStr255.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>

class BEventHandler;
class BHIView;
struct EventTypeSpec;

// The watched value of a control kind that reports no changes; never reported.
constexpr int32_t kControlNoValue = -9999999;
// A control property or control data that was never set.
constexpr OSStatus errControlPropertyNotFound = -5603;
// No control with the asked id in the window.
// The handler is already installed on this control.
constexpr OSStatus eventHandlerAlreadyInstalledErr = -9866;

// What a click on a control of an inactive window does: bit 0 hands the click to
// the control, bit 1 activates the window.
enum ClickActivationResult : uint32_t
{
    kDoNotActivateAndIgnoreClick = 0,
    kDoNotActivateAndHandleClick = 1,
    kActivateAndIgnoreClick = 2,
    kActivateAndHandleClick = 3,
};

// Control kinds (the "controlKind" widget property overrides the kind derived from the widget class).
constexpr OSType kControlKindBevelButton = FourCharCode("bevl");
constexpr OSType kControlKindCheckBox = FourCharCode("cbox");
constexpr OSType kControlKindEditText = FourCharCode("etxt");
constexpr OSType kControlKindEditUnicodeText = FourCharCode("eutx");
constexpr OSType kControlKindPopupButton = FourCharCode("popb");
constexpr OSType kControlKindPushButton = FourCharCode("push");
constexpr OSType kControlKindRadioButton = FourCharCode("rdio");
constexpr OSType kControlKindRadioGroup = FourCharCode("rgrp");
constexpr OSType kControlKindSegmentedControl = FourCharCode("sgmt");
constexpr OSType kControlKindSlider = FourCharCode("sldr");
constexpr OSType kControlKindStaticText = FourCharCode("stxt");
constexpr OSType kControlKindTabs = FourCharCode("tabs");
constexpr OSType kControlKindScrollBar = FourCharCode("srbr");
constexpr OSType kControlKindSeparator = FourCharCode("sepa");
constexpr OSType kControlKindWindowFrame = FourCharCode("wfrm");

class BControl
{
public:
    // No control.
    BControl() = default;
    // Attaches to control (nullptr stays unattached); installs the handlers unless it is a window.
    explicit BControl(ControlRef control);
    // AttachByID; throws BException errUnknownControl when the id is absent.
    BControl(int32_t id, WindowRef window);
    virtual ~BControl() = default;
    BControl(const BControl&) = default;
    BControl& operator=(const BControl&) = default;

    ControlRef GetControlRef() const { return mControl; }
    // Stores control and installs the hit, focus and click handlers (not on a window).
    void Attach(ControlRef control);
    // Finds the widget with this control id under window; throws BException errUnknownControl.
    virtual void AttachByID(int32_t id, WindowRef window);

    // ---- Separator lines: ids id + 1 (top), + 2 (left), + 3 (right), + 4 (bottom)
    // Creates the lines asked for, offset from the control's sides; each follows the control.
    virtual void CreateSeparator(bool top, bool left, bool right, bool bottom, int16_t dTop, int16_t dLeft,
                                 int16_t dRight, int16_t dBottom);
    // Lines that do not exist are skipped quietly.
    virtual void ShowSeparators(bool visible);
    virtual void DisposeSeparators();

    // ---- Geometry (HIRect in the superview's coordinates; Rect in window coordinates)
    virtual BHIView GetSuperview() const;
    virtual void AddToView(HIViewRef parent);
    virtual HIRect GetBounds() const;
    virtual HIRect GetBoundsHIRect() const { return GetBounds(); }
    virtual HIRect GetFrame() const;
    virtual HIRect GetFrameHIRect() const { return GetFrame(); }
    virtual void SetFrame(const HIRect& frame);
    virtual void SetFrameWidth(float width);
    virtual void SetFrameHeight(float height);
    // Marks the control and that many superviews above it for redrawing.
    virtual void SetNeedsDisplay(int16_t levels);
    virtual void BringToFront();
    virtual void SendToBack();

    // ---- Title and value
    // Empty when there is none.
    virtual BCFString GetTitle() const;
    virtual void SetTitle(const BCFString& title);
    // At most 255 bytes.
    virtual LStr255 GetTitleStr255() const;
    virtual void SetTitleStr255(ConstStr255Param title);
    virtual int32_t GetValue() const;
    // remember: also SetPreviousValue(value), so the change is never reported as a user edit.
    virtual void SetValue(int32_t value, bool remember);
    virtual int32_t GetMinimum() const;
    virtual void SetMinimum(int32_t value);
    virtual int32_t GetMaximum() const;
    virtual void SetMaximum(int32_t value);
    virtual void SetMinMax(int32_t minimum, int32_t maximum);
    virtual void GetMinMaxValue(int32_t& minimum, int32_t& maximum, int32_t& value) const;
    // The value is set with remember = true.
    virtual void SetMinMaxValue(int32_t minimum, int32_t maximum, int32_t value);

    // ---- Control data and properties (0 or errControlPropertyNotFound)
    // Copies at most size bytes; actualSize (optional) receives the stored size.
    virtual OSStatus GetData(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const;
    virtual OSStatus SetData(OSType tag, uint32_t size, const void* buffer);
    // 0 when never set.
    virtual bool GetBoolData(OSType tag) const;
    virtual void SetBoolData(OSType tag, bool value);
    virtual bool GetBoolProperty(OSType tag) const;
    virtual void SetBoolProperty(OSType tag, bool value);
    virtual int32_t GetLongProperty(OSType tag) const;
    virtual void SetLongProperty(OSType tag, int32_t value);
    virtual OSStatus GetProperty(OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const;
    virtual OSStatus SetProperty(OSType tag, uint32_t size, const void* buffer);
    // size -1 and justification -99 leave those unchanged; writes the 24-byte 'font' data.
    virtual void SetFont(int16_t fontID, int16_t size, int16_t justification);
    virtual void SetFontSize(int16_t size);
    virtual void SetBold();

    // ---- Focus, visibility, activation
    // 0; nothing when this control already has the focus.
    virtual OSStatus SetFocus(ControlPartCode part);
    // The owner window's focused widget; nullptr when none.
    virtual ControlRef GetFocusedControl() const;
    virtual bool HasFocus() const;
    virtual bool IsVisible() const;
    virtual void Show() { SetVisible(true, false); }
    virtual void Hide() { SetVisible(false, false); }
    // Changes the visibility only when it differs.
    virtual void SetVisible(bool visible, bool redraw);
    virtual void ToggleVisible(bool redraw);
    virtual void Draw();
    virtual void EmbedIn(ControlRef container);
    // The parent widget; nullptr at the top.
    virtual ControlRef GetSuperControl() const;
    virtual bool IsActive() const;
    virtual void Activate();
    virtual void Deactivate();
    virtual void SetActive(bool active);
    virtual void Hilite(ControlPartCode part);
    // Active and hilited.
    virtual bool IsHilited() const;
    // The hilite part when hilited, else 0.
    virtual ControlPartCode GetHilite() const;

    // ---- QuickDraw-style placement (window coordinates)
    virtual void SizeTo(int16_t width, int16_t height);
    virtual void MoveTo(int16_t left, int16_t top);
    virtual void SetLeft(int16_t left);
    virtual void SetTop(int16_t top);
    virtual void MoveBy(int16_t dh, int16_t dv);
    virtual void MoveByH(int16_t dh) { MoveBy(dh, 0); }
    virtual void MoveByV(int16_t dv) { MoveBy(0, dv); }
    virtual void MoveByVAndHide(int16_t dv);
    virtual void MoveByVAndShow(int16_t dv);
    // Control bounds in window coordinates; all zero without a control.
    virtual Rect GetRect() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;

    // ---- Event reporting
    // 0 on the first installation (and 'PVAL' = the watched value); eventHandlerAlreadyInstalledErr after.
    virtual OSStatus InstallHitHandler();
    // 'PVAL'; 0 when never set.
    virtual int32_t GetPreviousValue() const;
    virtual void SetPreviousValue(int32_t value);
    // The value watched for 'CHAE'; kControlNoValue in the base.
    virtual int32_t GetTrackedValue() const { return kControlNoValue; }
    virtual void InstallFocusHandler();
    virtual void InstallClickHandler();
    // Installs handler on the control's own event target for count types; -50
    // without a control. The target is destroyed with the widget.
    OSStatus InstallEventHandler(BEventHandler& handler, int32_t count, const EventTypeSpec* types);
    OSStatus InstallEventHandlerFor(BEventHandler& handler, OSType eventClass, uint32_t eventKind);
    // The control's own event target; nullptr without a control.
    EventTargetRef GetEventTarget() const;
    // A click at point (window coordinates) on an inactive window activates it; the
    // control also gets the click when it is enabled, visible and under the point.
    ClickActivationResult GetClickActivation(Point point, uint32_t modifiers) const;

    // ---- Not virtual
    // The control id; 0 when it has none.
    int32_t GetID() const;
    void SetID(int32_t id);
    void SetCommandID(uint32_t command);
    uint32_t GetCommandID() const;
    // 0 when there is no control or its kind is unknown.
    OSType GetKind() const;
    // The top-level window of the control; nullptr without a control.
    WindowRef GetOwnerWindow() const;
    // The index-th (from 1) child control of parent; nullptr when absent.
    static ControlRef GetIndexedSubControl(uint16_t index, ControlRef parent);
    // A new wrapper of the class of the control's kind, attached; nullptr for other kinds. Caller deletes.
    static BControl* NewWrapperForKind(ControlRef control);
    // Posts 'CHAE' for control to its window; nothing for nullptr or a control without a window.
    static void SendHitAndEdited(ControlRef control);
    // The click forwarding of InstallClickHandler, for callers that hold only the widget; nothing for nullptr.
    static void InstallClickHandlerOn(ControlRef control);
    // The kind of a widget: its "controlKind" property, else one derived from its class; 0 for none.
    static OSType GetKindOf(const QWidget* control);

protected:
    ControlRef mControl = nullptr;
};
