/*
 * Keeps a list of edits with one position in it: actions up to mCurrentIndex count as applied,
 * later ones wait to be redone, and -1 means none is applied. AddAction cuts off the waiting tail,
 * appends, and lets Redo do the applying, so new and repeated edits share one path. Undo and Redo
 * move the position before they run the action, and one that throws is deleted with what follows
 * it. The list owns its raw pointers, so a removal must also delete. StreamIn rebuilds it through
 * the virtual ReadActions and falls back to an empty history.
 */
#include "foundation/BActionUndoer.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/Clock.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"

namespace {

constexpr int32_t kUndoStringId = 110003;
constexpr int32_t kRedoStringId = 110004;

BCFString MenuText(int32_t stringId, const BAction* action)
{
    BCFString text = GetCommonString(stringId);
    if (action != nullptr)
        text = text + BCFString(" ") + action->GetName();
    return text;
}

OSStatus UpdateMenuItem(const HICommand& command, const BCFString& text, bool enabled)
{
    if (command.menu != nullptr)
    {
        command.menu->SetItemText(command.menuItemIndex, text);
        command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    }
    return enabled ? 0 : vexil::kEventNotHandledErr;
}

} // namespace

BActionUndoer::BActionUndoer() : mActions(1) {}

BActionUndoer::~BActionUndoer()
{
    DeleteActionsFrom(0);
}

bool BActionUndoer::CanUndo() const
{
    return mCurrentIndex >= 0;
}

bool BActionUndoer::HasActions() const
{
    return !mActions.items.empty();
}

OSStatus BActionUndoer::DoUndoCommand(const HICommand&)
{
    if (!mEnabled)
        return vexil::kEventNotHandledErr;
    // The answer is 0 even when there was nothing to undo or the action threw; a failure shows
    // only in the shortened history.
    Undo(false);
    return 0;
}

OSStatus BActionUndoer::DoRedoCommand(const HICommand&)
{
    if (!mEnabled)
        return vexil::kEventNotHandledErr;
    Redo(false, false);
    return 0;
}

OSStatus BActionUndoer::UpdateUndoMenuItem(const HICommand& command)
{
    if (!mEnabled)
        return vexil::kEventNotHandledErr;
    return UpdateMenuItem(command, GetUndoMenuText(), CanUndoNow());
}

OSStatus BActionUndoer::UpdateRedoMenuItem(const HICommand& command)
{
    if (!mEnabled)
        return vexil::kEventNotHandledErr;
    return UpdateMenuItem(command, GetRedoMenuText(), CanRedoNow());
}

void BActionUndoer::AddAction(BAction* action, bool alreadyDone, bool rethrow)
{
    if (action == nullptr)
        return;
    // Held here until the list has it, since push_back may throw. With three actions and position
    // 0, actions 1 and 2 are deleted, the new one lands at 1 and Redo steps onto it.
    std::unique_ptr<BAction> owned(action);
    DeleteActionsFrom(mCurrentIndex + 1);
    owned->SetStamp(int64_t(vexil::GetClock().Microseconds()));
    mActions.items.push_back(owned.get());
    owned.release();
    Redo(alreadyDone, rethrow);
}

void BActionUndoer::DeleteActionsFrom(int32_t index)
{
    if (index < 0)
        index = 0;
    if (index >= int32_t(mActions.items.size()))
        return;
    // Out of the list first, so an action's destructor never sees itself listed.
    std::vector<BAction*> doomed(mActions.items.begin() + index, mActions.items.end());
    mActions.items.resize(size_t(index));
    mCurrentIndex = index - 1;
    for (BAction* action : doomed)
        delete action;
}

void BActionUndoer::DeleteLastAction()
{
    if (mActions.items.empty())
        return;
    // The action is dropped, not reverted, so its edit stays as it is. With three actions,
    // position 2 becomes 1, while position 0 stays.
    BAction* last = mActions.items.back();
    mActions.items.pop_back();
    // The current index may not point past the list, or Undo would reach a deleted action.
    if (mCurrentIndex > int32_t(mActions.items.size()) - 1)
        mCurrentIndex = int32_t(mActions.items.size()) - 1;
    delete last;
}

void BActionUndoer::DropLastIfTyping()
{
    if (!mActions.items.empty() && mActions.items.back()->IsTyping())
        DeleteLastAction();
}

void BActionUndoer::Undo(bool rethrow)
{
    const int32_t index = GetUndoIndex();
    if (index < 0)
        return;
    // If action 2 of a list 0 to 3 throws, the position is already 1, and deleting 2 and 3 leaves
    // it there.
    --mCurrentIndex;
    try
    {
        mActions.items[size_t(index)]->Undo();
    }
    catch (...)
    {
        DeleteActionsFrom(index);
        if (rethrow)
            throw;
    }
}

void BActionUndoer::Redo(bool alreadyDone, bool rethrow)
{
    const int32_t index = GetRedoIndex();
    if (index < 0)
        return;
    if (mCurrentIndex < int32_t(mActions.items.size()) - 1)
        ++mCurrentIndex;
    try
    {
        mActions.items[size_t(index)]->Redo(alreadyDone);
    }
    catch (...)
    {
        // Takes the position back to index - 1, cancelling the step made above. For AddAction this
        // removes just the new action, which is last in the list.
        DeleteActionsFrom(index);
        if (rethrow)
            throw;
    }
}

BCFString BActionUndoer::GetUndoMenuText()
{
    const int32_t index = GetUndoIndex();
    return MenuText(kUndoStringId, index >= 0 ? mActions.items[size_t(index)] : nullptr);
}

BCFString BActionUndoer::GetRedoMenuText() const
{
    const int32_t index = GetRedoIndex();
    return MenuText(kRedoStringId, index >= 0 ? mActions.items[size_t(index)] : nullptr);
}

int32_t BActionUndoer::GetUndoIndex()
{
    // An owner that prunes through GetActions may have emptied the list without moving the
    // position; Undo would then index into nothing.
    if (mActions.items.empty())
        mCurrentIndex = -1;
    return mCurrentIndex;
}

int32_t BActionUndoer::GetRedoIndex() const
{
    const int32_t next = mCurrentIndex + 1;
    return next >= 0 && next < int32_t(mActions.items.size()) ? next : -1;
}

void BActionUndoer::StreamOut(BStream& stream) const
{
    try
    {
        stream.WriteLong(mCurrentIndex);
        stream.WriteLong(mMark);
        const uint8_t enabled = mEnabled ? 1 : 0;
        stream.WriteBytes(&enabled, 1);
        StreamOutActions(stream);
    }
    catch (...)
    {
        // A history that cannot be written leaves the stream as far as it got.
    }
}

void BActionUndoer::StreamOutActions(BStream& stream) const
{
    stream.WriteLong(int32_t(mActions.items.size()));
    for (const BAction* action : mActions.items)
    {
        stream.WriteLong(action->GetTypeCode());
        action->StreamOut(stream);
    }
}

void BActionUndoer::StreamIn(BStream& stream)
{
    DeleteActionsFrom(0);
    try
    {
        mCurrentIndex = stream.ReadLong();
        mMark = stream.ReadLong();
        uint8_t enabled = 0;
        stream.ReadBytes(&enabled, 1);
        mEnabled = enabled != 0;
        ReadActions(stream);
        // A saved position outside the restored list would let Undo reach past it.
        if (mCurrentIndex < -1 || mCurrentIndex >= int32_t(mActions.items.size()))
            BException::Throw(vexil::kReadErr);
    }
    catch (...)
    {
        DeleteActionsFrom(0);
        // DeleteActionsFrom returns early on an empty list and leaves the index as it was read, so
        // it is reset separately.
        mCurrentIndex = -1;
    }
}

// With nothing read back, a saved position of 0 or more fails the range check in StreamIn, and the
// history ends up empty.
void BActionUndoer::ReadActions(BStream&) {}

void BActionUndoer::ReadActionsWith(BStream& stream,
                                    const std::function<std::unique_ptr<BAction>(int32_t typeCode)>& factory)
{
    const int32_t count = stream.ReadLong();
    if (count < 0)
        BException::Throw(vexil::kReadErr);
    // An entry takes at least 18 bytes: 4 for the code written by StreamOutActions and 14 for the
    // base fields. The count is checked before it sizes an allocation.
    stream.CheckCount(count, 4 + vexil::StreamMinSize<BAction>::value);
    // With room for the full count, push_back below need not reallocate, so it does not throw
    // after release has given up the pointer.
    mActions.items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t typeCode = stream.ReadLong();
        std::unique_ptr<BAction> action = factory(typeCode);
        if (!action)
            BException::Throw(vexil::kReadErr);
        action->StreamIn(stream);
        // The action stores its code again; one that disagrees would be written under
        // a code no factory rebuilds, and the whole history lost at the next read.
        if (action->GetTypeCode() != typeCode)
            BException::Throw(vexil::kReadErr);
        mActions.items.push_back(action.release());
    }
}
