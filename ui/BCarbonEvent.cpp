/*
 * Wraps an event in a handle that reads and writes its typed parameters and then delivers it, by
 * sending at once or by posting. A wrapper either owns an event it created, held in mOwned, or
 * borrows one passed in; mEvent points at the event in both cases. Delivery empties the wrapper,
 * so parameters must be set before it and each further send needs a new event. Commands travel
 * from the focused text to a pop-up's origin window, the front window and the application, until
 * one of them returns something other than eventNotHandledErr.
 */
#include "ui/BCarbonEvent.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "ui/BApplication.h"
#include "ui/BWindow.h"
#include "ui/FocusedTextCommands.h"
#include "ui/MenuPopUp.h"
#include "ui/QtEventTarget.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

using vexil::kParamErr;

// Copies the record's memory as it stands, so Record must be trivially copyable and hold nothing
// that needs a constructor or destructor to run. The bytes are read back with FromBytes for the
// same type.
template <class Record>
std::vector<uint8_t> ToBytes(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

// Reads sizeof(Record) bytes without checking the length. Callers here pass the result of
// RequireBytes, which has already insisted on that exact size.
template <class Record>
Record FromBytes(const std::vector<uint8_t>& bytes)
{
    Record record;
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return record;
}

} // namespace

// The returned wrapper still owns the event through mOwned, so mEvent stays valid after the local
// variable is gone.
BCarbonEvent BCarbonEvent::WithDirectObject(OSType eventClass, uint32_t kind, void* param)
{
    BCarbonEvent event(eventClass, kind);
    event.SetPtrParam(kEventParamDirectObject, param);
    return event;
}

// Borrows the event: mOwned stays empty, so the caller must keep the event alive while the wrapper
// is in use. Null is accepted here and turned down later, when the event is needed.
BCarbonEvent::BCarbonEvent(EventRef event) : mEvent(event) {}

// mEvent is initialised from mOwned, so mOwned has to be declared before mEvent in the class.
BCarbonEvent::BCarbonEvent(OSType eventClass, uint32_t eventKind, uint32_t /*attributes*/)
    : mOwned(std::make_shared<vexil::Event>(eventClass, eventKind)), mEvent(mOwned.get())
{
}

BCarbonEvent::~BCarbonEvent() = default;

// Throws kParamErr when there is no event, which is also the state after a successful send or
// post. It is const but hands out a mutable event, because the wrapper's constness does not extend
// to what it points at.
vexil::Event& BCarbonEvent::Ref() const
{
    BException::ThrowIfNull(mEvent, kParamErr);
    return *mEvent;
}

OSType BCarbonEvent::GetClass() const
{
    return Ref().GetClass();
}

uint32_t BCarbonEvent::GetKind() const
{
    return Ref().GetKind();
}

// Numbers are stored as int32 or uint32 and read back as either, as the platform
// coerced between its integer types.
int32_t BCarbonEvent::RequireInt32(OSType name) const
{
    const vexil::Event& event = Ref();
    if (const auto value = event.GetInt32(name))
        return *value;
    // A value above the int32 range keeps its bits: 0xFFFFFFFF comes back as -1, and
    // GetUInt32Param casts that to 4294967295 again.
    if (const auto value = event.GetUInt32(name))
        return int32_t(*value);
    BException::Throw(eventParameterNotFoundErr);
}

// A missing parameter and one of the wrong size raise the same error. The exact size match is what
// makes the unchecked copy in FromBytes valid.
std::vector<uint8_t> BCarbonEvent::RequireBytes(OSType name, size_t size) const
{
    auto bytes = Ref().GetBytes(name);
    if (!bytes || bytes->size() != size)
        BException::Throw(eventParameterNotFoundErr);
    return std::move(*bytes);
}

// Presence is tested apart from the value, so a parameter stored as null is returned as null and
// only an absent one throws.
void* BCarbonEvent::RequirePointer(OSType name) const
{
    const vexil::Event& event = Ref();
    if (!event.HasParameter(name))
        BException::Throw(eventParameterNotFoundErr);
    return event.GetPointer(name);
}

EventRef BCarbonEvent::GetEventRefParam(OSType name) const
{
    return static_cast<EventRef>(RequirePointer(name));
}

uint32_t BCarbonEvent::GetUInt32Param(OSType name) const
{
    return uint32_t(RequireInt32(name));
}

void BCarbonEvent::SetUInt32Param(OSType name, uint32_t value)
{
    Ref().SetUInt32(name, value);
}

int32_t BCarbonEvent::GetLongParam(OSType name) const
{
    return RequireInt32(name);
}

// Unlike GetLongParam this does not throw for an empty wrapper or an absent number. The caller
// cannot tell a stored zero from a missing one.
int32_t BCarbonEvent::GetLongParamOrZero(OSType name) const
{
    if (mEvent == nullptr)
        return 0;
    if (const auto value = mEvent->GetInt32(name))
        return *value;
    if (const auto value = mEvent->GetUInt32(name))
        return int32_t(*value);
    return 0;
}

void BCarbonEvent::SetLongParam(OSType name, int32_t value)
{
    Ref().SetInt32(name, value);
}

bool BCarbonEvent::GetBoolParam(OSType name) const
{
    return RequireInt32(name) != 0;
}

void BCarbonEvent::SetBoolParam(OSType name, bool value)
{
    Ref().SetInt32(name, value ? 1 : 0);
}

char BCarbonEvent::GetCharParam(OSType name) const
{
    return char(RequireInt32(name));
}

void BCarbonEvent::SetCharParam(OSType name, char value)
{
    // Going through uint8_t keeps the stored number in 0 to 255: the char 0xE9 is stored as 233,
    // not -23. GetCharParam narrows it back to the same char.
    Ref().SetInt32(name, int32_t(uint8_t(value)));
}

int16_t BCarbonEvent::GetShortParam(OSType name) const
{
    return int16_t(RequireInt32(name));
}

uint32_t BCarbonEvent::GetParam32(OSType name, OSType) const
{
    return uint32_t(RequireInt32(name));
}

// The requested type is ignored and only the low 16 bits are kept, so a stored 65537 reads as 1.
uint16_t BCarbonEvent::GetParam16(OSType name, OSType) const
{
    return uint16_t(RequireInt32(name));
}

void BCarbonEvent::SetShortParam(OSType name, int16_t value)
{
    Ref().SetInt32(name, value);
}

Point BCarbonEvent::GetQDPointParam(OSType name) const
{
    return FromBytes<Point>(RequireBytes(name, sizeof(Point)));
}

void BCarbonEvent::SetQDPointParam(OSType name, const Point& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

HIPoint BCarbonEvent::GetHIPointParam(OSType name) const
{
    return FromBytes<HIPoint>(RequireBytes(name, sizeof(HIPoint)));
}

void BCarbonEvent::SetHIPointParam(OSType name, const HIPoint& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

Rect BCarbonEvent::GetQDRectParam(OSType name) const
{
    return FromBytes<Rect>(RequireBytes(name, sizeof(Rect)));
}

void BCarbonEvent::SetQDRectParam(OSType name, const Rect& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

void BCarbonEvent::SetHISizeParam(OSType name, const HISize& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

void BCarbonEvent::SetHIRectParam(OSType name, const HIRect& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

RgnHandle BCarbonEvent::GetRegionParam(OSType name) const
{
    return static_cast<RgnHandle>(RequirePointer(name));
}

// Gives the size in bytes at two per UTF-16 unit, with no terminator: five units give 10, and a
// surrogate pair counts as 4.
uint32_t BCarbonEvent::GetUnicodeTextSize(OSType name) const
{
    const auto text = Ref().GetString(name);
    if (!text)
        BException::Throw(eventParameterNotFoundErr);
    return uint32_t(text->GetLength()) * 2;
}

void BCarbonEvent::GetUnicodeTextParam(OSType name, uint32_t byteSize, std::vector<UniChar>& units) const
{
    const auto text = Ref().GetString(name);
    if (!text)
        BException::Throw(eventParameterNotFoundErr);
    const std::u16string_view all = text->View();
    // The caller's byteSize decides the length, not the text. For a five-unit text, 6 bytes yield
    // the first three units, and 14 bytes yield seven, the last two zero if the vector came in
    // empty.
    units.resize(byteSize / 2);
    std::copy_n(all.begin(), std::min(all.size(), units.size()), units.begin());
}

void BCarbonEvent::SetUnicodeTextParam(OSType name, uint32_t byteSize, const std::vector<UniChar>& units)
{
    // Limiting the count to the vector's length keeps an oversized byteSize from reading past its
    // end.
    const size_t count = std::min<size_t>(byteSize / 2, units.size());
    Ref().SetString(name, BCFString(units.data(), CFIndex(count)));
}

// Works out the size by trying each kind of value in turn. Booleans, chars and shorts are stored
// by their setters as int32, so they report 4 and not their own width.
uint32_t BCarbonEvent::GetParamSize(OSType name) const
{
    const vexil::Event& event = Ref();
    if (!event.HasParameter(name))
        BException::Throw(eventParameterNotFoundErr);
    if (event.GetInt32(name) || event.GetUInt32(name))
        return 4;
    if (event.GetDouble(name))
        return 8;
    if (const auto text = event.GetString(name))
        return uint32_t(text->GetLength()) * 2;
    if (const auto bytes = event.GetBytes(name))
        return uint32_t(bytes->size());
    // A parameter that is present but matches none of the kinds above is taken to be a pointer.
    return uint32_t(sizeof(void*));
}

// The cast from void* is unchecked, so the parameter must have been stored as a ControlRef, as
// SetControlRefParam does. The same holds for the other reference getters and their types.
ControlRef BCarbonEvent::GetControlRefParam(OSType name) const
{
    return static_cast<ControlRef>(RequirePointer(name));
}

void BCarbonEvent::SetControlRefParam(OSType name, ControlRef value)
{
    Ref().SetPointer(name, value);
}

WindowRef BCarbonEvent::GetWindowRefParam(OSType name) const
{
    return static_cast<WindowRef>(RequirePointer(name));
}

void BCarbonEvent::SetWindowRefParam(OSType name, WindowRef value)
{
    Ref().SetPointer(name, value);
}

MenuRef BCarbonEvent::GetMenuRefParam(OSType name) const
{
    return static_cast<MenuRef>(RequirePointer(name));
}

DragRef BCarbonEvent::GetDragRefParam(OSType name) const
{
    return static_cast<DragRef>(RequirePointer(name));
}

void BCarbonEvent::SetDragRefParam(OSType name, DragRef value)
{
    // The event stores a plain void*, so const has to be cast away here; GetDragRefParam puts it
    // back by returning a DragRef.
    Ref().SetPointer(name, const_cast<QMimeData*>(value));
}

HICommand BCarbonEvent::GetHICommandParam(OSType name) const
{
    return FromBytes<HICommand>(RequireBytes(name, sizeof(HICommand)));
}

void BCarbonEvent::SetHICommandParam(OSType name, const HICommand& value)
{
    Ref().SetBytes(name, ToBytes(value));
}

CGContextRef BCarbonEvent::GetCGContextParam(OSType name) const
{
    return static_cast<CGContextRef>(RequirePointer(name));
}

void BCarbonEvent::SetCGContextParam(OSType name, CGContextRef value)
{
    Ref().SetPointer(name, value);
}

BCFString BCarbonEvent::GetCFStringParam(OSType name) const
{
    const auto text = Ref().GetString(name);
    if (!text)
        BException::Throw(eventParameterNotFoundErr);
    return *text;
}

void BCarbonEvent::SetCFStringParam(OSType name, const BCFString& value)
{
    Ref().SetString(name, value);
}

ControlPartCode BCarbonEvent::GetPartCodeParam(OSType name) const
{
    return ControlPartCode(RequireInt32(name));
}

void BCarbonEvent::SetPartCodeParam(OSType name, ControlPartCode value)
{
    Ref().SetInt32(name, value);
}

void* BCarbonEvent::GetPtrParam(OSType name) const
{
    return RequirePointer(name);
}

void BCarbonEvent::SetPtrParam(OSType name, void* value)
{
    Ref().SetPointer(name, value);
}

void BCarbonEvent::SetTargetParam(OSType name, EventTargetRef value)
{
    Ref().SetPointer(name, value);
}

// Calls no handler itself. It returns the status that the command path reads as leave to try the
// next target.
OSStatus BCarbonEvent::CallNextHandler()
{
    return eventNotHandledErr;
}

OSStatus BCarbonEvent::SendToTarget(EventTargetRef target)
{
    // This check comes before the wrapper is emptied, so a null target leaves the event in place
    // for another attempt.
    if (mEvent == nullptr || target == nullptr)
        return kParamErr;
    // The wrapper is consumed; the event itself lives until the send is over.
    const std::shared_ptr<vexil::Event> keep = mOwned;
    // The reference is taken before mEvent is cleared. For a borrowed event keep is empty, and the
    // event's owner has to keep it alive during the send.
    vexil::Event& event = *mEvent;
    mOwned.reset();
    mEvent = nullptr;
    return vexil::SendEventToEventTarget(event, *target);
}

OSStatus BCarbonEvent::SendToApplication()
{
    return SendToTarget(&vexil::GetApplicationEventTarget());
}

OSStatus BCarbonEvent::SendToWindow(WindowRef window)
{
    return SendToTarget(vexil::GetWindowEventTarget(window));
}

OSStatus BCarbonEvent::SendToControl(ControlRef control)
{
    // The event goes to the target of the control's window, not to the control. A null control
    // becomes a null target and so returns kParamErr.
    return SendToTarget(control != nullptr ? vexil::GetWindowEventTarget(control->window()) : nullptr);
}

OSStatus BCarbonEvent::SendToWindowOrApplication(WindowRef window)
{
    return window != nullptr ? SendToWindow(window) : SendToApplication();
}

OSStatus BCarbonEvent::PostToMainQueue()
{
    if (mEvent == nullptr)
        return kParamErr;
    // The destination travels as a parameter of the event, put there by PostToTarget. A null
    // pointer means the application.
    auto* target = static_cast<vexil::EventTarget*>(mEvent->GetPointer(kEventParamPostTarget));
    if (target == nullptr)
        target = &vexil::GetApplicationEventTarget();
    // Post must be finished with this object when it returns, because an event owned here may be
    // destroyed on the next line.
    target->Post(*mEvent);
    mOwned.reset();
    mEvent = nullptr;
    // Zero says only that the event was handed over; no handler's status is reported.
    return 0;
}

OSStatus BCarbonEvent::PostToTarget(EventTargetRef target)
{
    if (mEvent == nullptr || target == nullptr)
        return kParamErr;
    // The target must be set before PostToMainQueue, which reads it from the event. On a borrowed
    // event this parameter is written into the caller's own event.
    SetTargetParam(kEventParamPostTarget, target);
    return PostToMainQueue();
}

OSStatus BCarbonEvent::PostToApplication()
{
    return PostToTarget(&vexil::GetApplicationEventTarget());
}

OSStatus BCarbonEvent::PostToWindow(WindowRef window)
{
    return PostToTarget(vexil::GetWindowEventTarget(window));
}

BCarbonEvent BCarbonEvent::MakeCommandEvent(OSType commandID)
{
    BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    HICommand command;
    command.commandID = commandID;
    event.SetHICommandParam(kEventParamDirectObject, command);
    return event;
}

OSStatus BCarbonEvent::SendCommandToTarget(OSType commandID, EventTargetRef target)
{
    return MakeCommandEvent(commandID).SendToTarget(target);
}

OSStatus BCarbonEvent::ProcessCommand(OSType commandID)
{
    HICommand command;
    command.commandID = commandID;
    return ProcessCommand(command);
}

OSStatus BCarbonEvent::ProcessCommand(const HICommand& command)
{
    const OSStatus status = SendAlongCommandPath([&] {
        BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
        event.SetHICommandParam(kEventParamDirectObject, command);
        return event;
    });
    // What nobody claims, the standard handling does: a quit becomes a quit request.
    if (status == eventNotHandledErr && command.commandID == kHICommandQuit && g_Application != nullptr)
        return g_Application->HandleEventByNumber(kAEQuitApplication);
    return status;
}

OSStatus BCarbonEvent::ProcessCommandStatus(const HICommand& command, uint32_t menuContext, int32_t menuID)
{
    // Handlers answer by changing the menu item that the command names, so the returned status
    // only tells whether somebody replied.
    const OSStatus status = SendAlongCommandPath([&] {
        BCarbonEvent event(kEventClassCommand, kEventCommandUpdateStatus);
        event.SetHICommandParam(kEventParamDirectObject, command);
        event.SetUInt32Param(kEventParamMenuContext, menuContext);
        event.SetLongParam(kEventParamMenuID, menuID);
        return event;
    });
    // Quit is enabled when nobody answers, because ProcessCommand can still act on an unclaimed
    // quit.
    if (status == eventNotHandledErr && command.commandID == kHICommandQuit && command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return status;
}

// Works out a command's state by trying it on a throwaway menu item. A handler that enables ends
// with true, true and gives kEnabled; one that disables ends with false, false and gives
// kDisabled; one that leaves the item alone ends with true, false and gives kNoStatus.
BCarbonEvent::CommandState BCarbonEvent::AskCommandState(OSType commandID, EventTargetRef target)
{
    // Asked once with the item enabled and once disabled: a status that leaves it as it
    // found it gave none.
    bool ended[2] = {false, false};
    for (const bool start : {true, false})
    {
        // Each round has its own local menu, so no real menu changes. Handlers must not keep the
        // pointer to it beyond the send.
        vexil::MenuModel probe;
        const int32_t index = probe.AppendItem(BCFString(), commandID);
        probe.SetItemEnabled(index, start);
        HICommand command;
        command.commandID = commandID;
        command.menu = &probe;
        command.menuItemIndex = index;
        const auto ask = [&command](EventTargetRef to) {
            BCarbonEvent event(kEventClassCommand, kEventCommandUpdateStatus);
            event.SetHICommandParam(kEventParamDirectObject, command);
            event.SetUInt32Param(kEventParamMenuContext, 0);
            event.SetLongParam(kEventParamMenuID, 0);
            return event.SendToTarget(to);
        };
        // The application is asked when there is no target or the target did not handle the event.
        // Its status is dropped, since only the item's final state counts.
        if (target == nullptr || ask(target) == eventNotHandledErr)
            ask(&vexil::GetApplicationEventTarget());
        const vexil::MenuItem* item = probe.GetItem(index);
        // Slot 0 holds the result of starting enabled, slot 1 that of starting disabled.
        ended[start ? 0 : 1] = item != nullptr && item->enabled;
    }
    if (ended[0] == ended[1])
        return ended[0] ? CommandState::kEnabled : CommandState::kDisabled;
    return CommandState::kNoStatus;
}

OSStatus BCarbonEvent::SendCommandUnlessDisabled(OSType commandID, EventTargetRef target)
{
    // Only a definite kDisabled stops the command; with kNoStatus it is still sent. A suppressed
    // command returns 0, which the caller cannot tell from a handler's own 0.
    if (AskCommandState(commandID, target) == CommandState::kDisabled)
        return 0;
    // A null target is given eventNotHandledErr here because SendToTarget would return kParamErr,
    // and that would end the method before the application was tried.
    const OSStatus status = target != nullptr ? SendCommandToTarget(commandID, target) : eventNotHandledErr;
    if (status != eventNotHandledErr)
        return status;
    return SendCommandToTarget(commandID, &vexil::GetApplicationEventTarget());
}

// Takes a factory instead of an event because several sends may be needed. Any status other than
// eventNotHandledErr ends the search, errors included.
OSStatus BCarbonEvent::SendAlongCommandPath(const std::function<BCarbonEvent()>& makeEvent)
{
    // The focused text comes first with the Edit menu's commands, as a text's own keys do.
    {
        // This event is never sent; it is built only to read the command and kind out of it.
        BCarbonEvent probe = makeEvent();
        const HICommand command = probe.GetHICommandParam(kEventParamDirectObject);
        const bool process = probe.GetKind() == kEventCommandProcess;
        // The widget is looked up before the command runs, so the delivery is noted for the window
        // that had the focus at the start. For a status update it stays null and nothing is noted.
        QWidget* focused = process ? vexil::FocusedTextWidget() : nullptr;
        const OSStatus text = vexil::HandleFocusedTextCommand(command, process);
        if (text != eventNotHandledErr)
        {
            if (focused != nullptr)
                if (EventTargetRef target = vexil::GetWindowEventTarget(focused->window()))
                    vexil::NoteCommandDelivered(command.commandID, text, *target);
            return text;
        }
    }
    // Each send consumes its event, so the application gets a fresh copy.
    OSStatus status = eventNotHandledErr;
    QWidget* front = BWindow::GetFrontWindow();
    // A control's pop-up menu asks the control's window first.
    if (QWidget* origin = vexil::GetPopUpMenuOrigin(); origin != nullptr && origin != front)
        status = makeEvent().SendToTarget(vexil::GetWindowEventTarget(origin));
    // Reached when there was no separate pop-up origin or its window did not handle the event. An
    // origin that is itself the front window was skipped above, so it is asked just once.
    if (status == eventNotHandledErr && front != nullptr)
        status = makeEvent().SendToTarget(vexil::GetWindowEventTarget(front));
    if (status == eventNotHandledErr)
        status = makeEvent().SendToApplication();
    return status;
}

OSStatus BCarbonEvent::SendSimpleToApplication(uint32_t kind, OSType eventClass)
{
    return BCarbonEvent(eventClass, kind).SendToApplication();
}

OSStatus BCarbonEvent::SendToApplicationWithParam(uint32_t kind, void* param, OSType eventClass)
{
    return WithDirectObject(eventClass, kind, param).SendToApplication();
}

OSStatus BCarbonEvent::PostSimpleToApplication(uint32_t kind, OSType eventClass)
{
    return BCarbonEvent(eventClass, kind).PostToApplication();
}

OSStatus BCarbonEvent::PostToApplicationWithParam(uint32_t kind, void* param, OSType eventClass)
{
    // Only the pointer is put in the event, so what it points at must still be alive when the
    // posted event is delivered.
    return WithDirectObject(eventClass, kind, param).PostToApplication();
}

// Returns an empty string when the command has no menu or the index finds no item, which looks the
// same as an item with empty text.
BCFString BCarbonEvent::GetHICommandMenuItemText(const HICommand& command)
{
    if (command.menu == nullptr)
        return BCFString();
    const vexil::MenuItem* item = command.menu->GetItem(command.menuItemIndex);
    return item != nullptr ? item->text : BCFString();
}
