/*
 * Runs an edit's hooks around two flags: done keeps it from being applied or reverted twice in a
 * row, and first-time is still set while the first DoAction runs.
 */
#include "foundation/BAction.h"

#include "foundation/BStream.h"

BAction::BAction(int32_t typeCode) : mTypeCode(typeCode) {}

BAction::~BAction() = default;

void BAction::Redo(bool alreadyDone)
{
    // The flags change only after DoAction returns, so an exception leaves both as they were.
    if (!alreadyDone && !mDone)
        DoAction();
    mDone = true;
    mFirstTime = false;
    AfterRedo(alreadyDone);
}

void BAction::Undo()
{
    if (mDone)
        UndoAction();
    mDone = false;
    AfterUndo();
}

void BAction::StreamIn(BStream& stream)
{
    mTypeCode = stream.ReadLong();
    mStamp = stream.ReadLongLong();
    uint8_t flags[2];
    stream.ReadBytes(flags, 2);
    mDone = flags[0] != 0;
    mFirstTime = flags[1] != 0;
    StreamInData(stream);
}

void BAction::StreamOut(BStream& stream) const
{
    stream.WriteLong(mTypeCode);
    stream.WriteLongLong(mStamp);
    const uint8_t flags[2] = {uint8_t(mDone ? 1 : 0), uint8_t(mFirstTime ? 1 : 0)};
    stream.WriteBytes(flags, 2);
    StreamOutData(stream);
}
