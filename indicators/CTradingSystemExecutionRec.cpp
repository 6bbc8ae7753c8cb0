/*
 * Stores and restores one side's order settings as a fixed run of fields, in an order both methods
 * share.
 */
#include "indicators/CTradingSystemExecutionRec.h"

#include "foundation/BStream.h"

void CTradingSystemExecutionRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(OrderType);
    stream.WriteLong(WhenTaken);
    // The three switches take one byte each, not a long. Seven longs, three bytes and two 8-byte
    // prices make the 47 bytes of kStreamSize, so a new field must change that figure and both
    // methods.
    stream.WriteBytes(&UseLimit, 1);
    stream.WriteBytes(&UseStop, 1);
    LimitTriggerAmt.StreamOut(stream);
    stream.WriteLong(LimitTriggerType);
    stream.WriteLong(LimitTriggerBasis);
    StopTriggerAmt.StreamOut(stream);
    stream.WriteLong(StopTriggerType);
    stream.WriteLong(StopTriggerBasis);
    stream.WriteBytes(&TriggerBool, 1);
    stream.WriteLong(TriggerPeriods);
}

void CTradingSystemExecutionRec::StreamIn(BStream& stream)
{
    OrderType = stream.ReadLong();
    WhenTaken = stream.ReadLong();
    stream.ReadBytes(&UseLimit, 1);
    stream.ReadBytes(&UseStop, 1);
    LimitTriggerAmt.StreamIn(stream);
    LimitTriggerType = stream.ReadLong();
    LimitTriggerBasis = stream.ReadLong();
    StopTriggerAmt.StreamIn(stream);
    StopTriggerType = stream.ReadLong();
    StopTriggerBasis = stream.ReadLong();
    stream.ReadBytes(&TriggerBool, 1);
    TriggerPeriods = stream.ReadLong();
}
