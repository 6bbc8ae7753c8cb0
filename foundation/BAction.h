#pragma once
// One undoable edit. An undoer (BActionUndoer) owns it, applies it with Redo and
// reverts it with Undo; subclasses supply the edit itself.

#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class BAction
{
public:
    // The type code of an action whose subclass sets none.
    static constexpr int32_t kNoTypeCode = 987654321;

    // Stamp 0, not done, first time.
    explicit BAction(int32_t typeCode = kNoTypeCode);
    virtual ~BAction();
    BAction(const BAction&) = delete;
    BAction& operator=(const BAction&) = delete;

    // True while the edit is applied.
    bool IsDone() const { return mDone; }
    // True from construction until the first Redo; DoAction reads it to capture the
    // state it needs on the first run and only re-apply it later.
    bool IsFirstTime() const { return mFirstTime; }
    // The four-character code a factory rebuilds the action from.
    int32_t GetTypeCode() const { return mTypeCode; }
    // Microseconds (clock seam) when an undoer took the action; 0 before.
    int64_t GetStamp() const { return mStamp; }
    void SetStamp(int64_t stamp) { mStamp = stamp; }

    // The name shown after "Undo" and "Redo" in the menu.
    virtual BCFString GetName() const = 0;
    // True only for the typing placeholders of editable lists.
    virtual bool IsTyping() const { return false; }

    // Applies the edit unless alreadyDone (or already applied), marks it done and no
    // longer first time, then calls AfterRedo. Exceptions of DoAction pass on.
    void Redo(bool alreadyDone);
    // Reverts the edit when done, marks it not done, then calls AfterUndo.
    void Undo();

    // Reads and writes type code, stamp, done byte and first-time byte (big-endian),
    // then the subclass's fields.
    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;

protected:
    // The subclass's own fields, after the base fields.
    virtual void StreamInData(BStream&) {}
    virtual void StreamOutData(BStream&) const {}
    // Applies and reverts the edit.
    virtual void DoAction() = 0;
    virtual void UndoAction() = 0;
    // Hooks after every Redo and Undo.
    virtual void AfterRedo(bool /*alreadyDone*/) {}
    virtual void AfterUndo() {}

private:
    int32_t mTypeCode;
    int64_t mStamp = 0;
    bool mDone = false;
    bool mFirstTime = true;
};

// The base fields alone: type code, stamp, two flag bytes.
template <>
struct vexil::StreamMinSize<BAction>
{
    static constexpr int32_t value = 4 + 8 + 1 + 1;
};
