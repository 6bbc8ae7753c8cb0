#pragma once
// An undo history: the actions of one owner (window, view, dialog, document),
// oldest first, with the position that Undo and Redo move. The history owns its
// actions and can be saved with a document and read back.

#include "containers/BVector.h"
#include "foundation/BAction.h"
#include "foundation/MacTypes.h"

#include <functional>
#include <memory>

class BStream;
struct HICommand;

class BActionUndoer
{
public:
    // Empty, current index -1, mark 100, enabled.
    BActionUndoer();
    // Deletes every action.
    virtual ~BActionUndoer();
    BActionUndoer(const BActionUndoer&) = delete;
    BActionUndoer& operator=(const BActionUndoer&) = delete;

    // Current index >= 0.
    virtual bool CanUndo() const;
    // The history holds any action.
    virtual bool HasActions() const;

    // The Undo and Redo menu commands: kEventNotHandledErr (-9874) when not enabled,
    // else one Undo (Redo) whose failure is not passed on, and 0.
    OSStatus DoUndoCommand(const HICommand& command);
    OSStatus DoRedoCommand(const HICommand& command);
    // Command status: -9874 when not enabled; else sets the command's menu item text to
    // GetUndoMenuText (GetRedoMenuText) and enables it when there is something to undo
    // (redo); answers 0 when there is, -9874 when not.
    OSStatus UpdateUndoMenuItem(const HICommand& command);
    OSStatus UpdateRedoMenuItem(const HICommand& command);

    // Takes ownership of action: deletes the redo tail, stamps and appends the action,
    // then applies it (alreadyDone: only records it). An action that fails is deleted
    // again; its exception passes on only with rethrow.
    void AddAction(BAction* action, bool alreadyDone = false, bool rethrow = true);
    // Deletes the actions from index to the end and makes index - 1 current; nothing
    // when index >= the number of actions (a negative index counts as 0).
    void DeleteActionsFrom(int32_t index);
    // Deletes the last action when there is one (the current index stays within the list).
    virtual void DeleteLastAction();
    // Deletes the last action when it is a typing placeholder.
    void DropLastIfTyping();

    // Reverts the current action and steps back; a failing action is deleted with every
    // later one, its exception passed on only with rethrow. Nothing when none.
    void Undo(bool rethrow);
    // Applies the action after the current one and steps forward; failure as Undo.
    void Redo(bool alreadyDone, bool rethrow);

    // Whether there is an action to undo (redo).
    bool CanUndoNow() { return GetUndoIndex() >= 0; }
    bool CanRedoNow() const { return GetRedoIndex() >= 0; }
    // "Undo", then a blank and the action's name when there is one to undo.
    BCFString GetUndoMenuText();
    // "Redo", then a blank and the action's name when there is one to redo.
    BCFString GetRedoMenuText() const;
    // A value kept and saved for the owner; the history never reads it.
    int32_t GetMark() const { return mMark; }
    void SetMark(int32_t mark) { mMark = mark; }
    // The current index; -1 for an empty history (which it then also stores).
    int32_t GetUndoIndex();
    // The index after the current one when it is valid, else -1.
    int32_t GetRedoIndex() const;

    // The history's stream form: int32 current index, int32 mark, enabled byte, then
    // StreamOutActions. Write failures are swallowed.
    void StreamOut(BStream& stream) const;
    // Empties the history, reads current index, mark and enabled byte, then ReadActions.
    // A failure (or a current index outside the restored list) empties the history
    // again and is not passed on.
    void StreamIn(BStream& stream);
    // int32 count, then per action its int32 type code and its own stream form.
    void StreamOutActions(BStream& stream) const;

    // Whether the Undo and Redo commands are handled; true when created.
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    // The list and position, for owners that prune actions themselves; the current
    // index must stay within -1 .. count - 1.
    BVector<BAction*>& GetActions() { return mActions; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    void SetCurrentIndex(int32_t index) { mCurrentIndex = index; }

protected:
    // Reads the saved actions; nothing in the base. Owners that can rebuild actions
    // override it, usually with ReadActionsWith.
    virtual void ReadActions(BStream& stream);
    // Reads an int32 count, then per action its type code, makes an empty action with
    // factory (nullptr: unknown code, which throws), streams it in (its own stored code
    // must be the same, or it throws) and appends it.
    void ReadActionsWith(BStream& stream, const std::function<std::unique_ptr<BAction>(int32_t typeCode)>& factory);

private:
    BVector<BAction*> mActions;
    int32_t mCurrentIndex = -1;
    int32_t mMark = 100;
    bool mEnabled = true;
};
