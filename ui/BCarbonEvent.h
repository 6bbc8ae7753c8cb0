#pragma once
// One event of the system with typed access to its parameters, and the ways to send
// or post it. Parameter names and types are the program's protocol for its own
// events; a get of an absent parameter (or one of another type) throws BException
// -9870, except GetLongParamOrZero.

#include "foundation/BCFString.h"
#include "ui/BEventHandler.h"
#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Event classes and kinds.
constexpr OSType kEventClassCommand = FourCharCode("cmds");
constexpr uint32_t kEventCommandProcess = 1;
constexpr uint32_t kEventCommandUpdateStatus = 2;
constexpr OSType kEventClassApplication = FourCharCode("appl");
constexpr uint32_t kEventAppActivated = 1;
constexpr uint32_t kEventAppDeactivated = 2;
constexpr OSType kEventClassMouse = FourCharCode("mous");
constexpr uint32_t kEventMouseMoved = 5;
constexpr OSType kEventClassCRVN = FourCharCode("CRVN");

// Parameter names used across the framework.
constexpr OSType kEventParamDirectObject = FourCharCode("----");
constexpr OSType kEventParamPostTarget = FourCharCode("ptrg");
constexpr OSType kEventParamMenuContext = FourCharCode("mctx");
// The id (int32) of the menu a status request's item stands in, when it comes from one.
constexpr OSType kEventParamMenuID = FourCharCode("mnid");

// Status of a get whose parameter is absent.
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus eventNotHandledErr = -9874;
// Menu-context bit of a status request coming from a pull-down menu.
constexpr uint32_t kMenuContextPullDown = 0x100;

// Standard command ids.
constexpr OSType kHICommandOK = FourCharCode("ok  ");
constexpr OSType kHICommandCancel = FourCharCode("not!");
constexpr OSType kHICommandOther = FourCharCode("othr");
constexpr OSType kHICommandQuit = FourCharCode("quit");
constexpr OSType kHICommandOpen = FourCharCode("open");
constexpr OSType kHICommandPreferences = FourCharCode("pref");
constexpr OSType kHICommandMoveWindowsToMainScreen = FourCharCode("MvDW");

class BCarbonEvent
{
public:
    // Wraps an event owned by someone else (the handler's caller).
    explicit BCarbonEvent(EventRef event);
    // A new event of the class and kind; it lives until sent or posted.
    BCarbonEvent(OSType eventClass, uint32_t eventKind, uint32_t attributes = 0);
    virtual ~BCarbonEvent();
    // Copies share the event (and, for a created one, its ownership).
    BCarbonEvent(const BCarbonEvent&) = default;
    BCarbonEvent& operator=(const BCarbonEvent&) = default;

    EventRef GetEventRef() const { return mEvent; }
    OSType GetClass() const;
    uint32_t GetKind() const;

    // Typed parameters (see the class comment).
    EventRef GetEventRefParam(OSType name) const;
    uint32_t GetUInt32Param(OSType name) const;
    void SetUInt32Param(OSType name, uint32_t value);
    int32_t GetLongParam(OSType name) const;
    // 0 when absent; never throws.
    int32_t GetLongParamOrZero(OSType name) const;
    void SetLongParam(OSType name, int32_t value);
    bool GetBoolParam(OSType name) const;
    void SetBoolParam(OSType name, bool value);
    char GetCharParam(OSType name) const;
    void SetCharParam(OSType name, char value);
    int16_t GetShortParam(OSType name) const;
    // A 4-byte or 2-byte parameter; the platform type is implied by how the value
    // was stored, so type only documents the caller's intent. Throws like the
    // typed readers when the parameter is absent.
    uint32_t GetParam32(OSType name, OSType type) const;
    uint16_t GetParam16(OSType name, OSType type) const;
    void SetShortParam(OSType name, int16_t value);
    Point GetQDPointParam(OSType name) const;
    void SetQDPointParam(OSType name, const Point& value);
    HIPoint GetHIPointParam(OSType name) const;
    void SetHIPointParam(OSType name, const HIPoint& value);
    Rect GetQDRectParam(OSType name) const;
    void SetQDRectParam(OSType name, const Rect& value);
    void SetHISizeParam(OSType name, const HISize& value);
    void SetHIRectParam(OSType name, const HIRect& value);
    RgnHandle GetRegionParam(OSType name) const;
    // Byte size of a UTF-16 text parameter.
    uint32_t GetUnicodeTextSize(OSType name) const;
    // Grows units to byteSize / 2, then fills it with the text's first units.
    void GetUnicodeTextParam(OSType name, uint32_t byteSize, std::vector<UniChar>& units) const;
    // The first byteSize / 2 units of units (cut to its size).
    void SetUnicodeTextParam(OSType name, uint32_t byteSize, const std::vector<UniChar>& units);
    // Byte size of any parameter (pointers count 8).
    uint32_t GetParamSize(OSType name) const;
    ControlRef GetControlRefParam(OSType name) const;
    void SetControlRefParam(OSType name, ControlRef value);
    WindowRef GetWindowRefParam(OSType name) const;
    void SetWindowRefParam(OSType name, WindowRef value);
    MenuRef GetMenuRefParam(OSType name) const;
    DragRef GetDragRefParam(OSType name) const;
    void SetDragRefParam(OSType name, DragRef value);
    HICommand GetHICommandParam(OSType name) const;
    void SetHICommandParam(OSType name, const HICommand& value);
    CGContextRef GetCGContextParam(OSType name) const;
    void SetCGContextParam(OSType name, CGContextRef value);
    BCFString GetCFStringParam(OSType name) const;
    void SetCFStringParam(OSType name, const BCFString& value);
    ControlPartCode GetPartCodeParam(OSType name) const;
    void SetPartCodeParam(OSType name, ControlPartCode value);
    void* GetPtrParam(OSType name) const;
    void SetPtrParam(OSType name, void* value);
    void SetTargetParam(OSType name, EventTargetRef value);

    // Dispatch. A sent or posted event is consumed: do not use the wrapper afterwards.
    // Passes the event on: the target asks the next handler itself when this one
    // answers not handled, so this answers eventNotHandledErr.
    OSStatus CallNextHandler();
    // Synchronous; answers the receiver's status (-9874 when nobody handled it).
    OSStatus SendToTarget(EventTargetRef target);
    OSStatus SendToApplication();
    OSStatus SendToWindow(WindowRef window);
    // The control's window's target (the framework routes control events to windows).
    OSStatus SendToControl(ControlRef control);
    // The window's target, or the application's for nullptr.
    OSStatus SendToWindowOrApplication(WindowRef window);
    // Queued on the application target (or the post target set in 'ptrg'); answers 0.
    OSStatus PostToMainQueue();
    OSStatus PostToTarget(EventTargetRef target);
    OSStatus PostToApplication();
    OSStatus PostToWindow(WindowRef window);

    // A command event ('cmds', kEventCommandProcess) carrying commandID in '----'.
    static BCarbonEvent MakeCommandEvent(OSType commandID);
    // MakeCommandEvent sent to target; answers the send's status.
    static OSStatus SendCommandToTarget(OSType commandID, EventTargetRef target);
    // The command processed as a menu or key command would be: sent to the active
    // window's target, then, when not handled there, to the application's.
    static OSStatus ProcessCommand(OSType commandID);
    // The same for a command that may carry the menu and item it was chosen from.
    static OSStatus ProcessCommand(const HICommand& command);
    // Asks for the status of a menu item's command along the same path (the active
    // window, then the application), with 'mctx' = menuContext and 'mnid' = menuID;
    // the handlers set the item's state in its menu. A quit item nobody claims stays
    // enabled, as the standard handling keeps it.
    static OSStatus ProcessCommandStatus(const HICommand& command, uint32_t menuContext, int32_t menuID);
    // What the command's status says when target, then the application, are asked for
    // it outside any pull-down menu (so nothing is disabled for want of an answer):
    // kNoStatus when nobody sets the item either way.
    enum class CommandState { kNoStatus, kEnabled, kDisabled };
    static CommandState AskCommandState(OSType commandID, EventTargetRef target);
    // A button's command: sent to target, then to the application when target leaves
    // it, unless its status says disabled, in which case nothing is sent and the
    // answer is 0. A code nobody gives a status for is sent.
    static OSStatus SendCommandUnlessDisabled(OSType commandID, EventTargetRef target);
    static OSStatus SendSimpleToApplication(uint32_t kind, OSType eventClass = kEventClassCRVN);
    static OSStatus SendToApplicationWithParam(uint32_t kind, void* param, OSType eventClass = kEventClassCRVN);
    static OSStatus PostSimpleToApplication(uint32_t kind, OSType eventClass = kEventClassCRVN);
    // The pointer must stay valid until the event is handled.
    static OSStatus PostToApplicationWithParam(uint32_t kind, void* param, OSType eventClass = kEventClassCRVN);
    // The item's text when the command came from a menu; empty otherwise.
    static BCFString GetHICommandMenuItemText(const HICommand& command);

private:
    // A new event with a pointer as its direct object.
    static BCarbonEvent WithDirectObject(OSType eventClass, uint32_t kind, void* param);
    // Sends an event made by makeEvent to the active window's target, then, when not
    // handled there, another one to the application's; answers the last status.
    static OSStatus SendAlongCommandPath(const std::function<BCarbonEvent()>& makeEvent);
    vexil::Event& Ref() const;
    std::vector<uint8_t> RequireBytes(OSType name, size_t size) const;
    void* RequirePointer(OSType name) const;
    int32_t RequireInt32(OSType name) const;

    std::shared_ptr<vexil::Event> mOwned;   // set for a created event until consumed
    EventRef mEvent = nullptr;
};
