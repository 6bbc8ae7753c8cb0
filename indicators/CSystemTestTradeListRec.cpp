/*
 * Writes one trade as a fixed run of fields and reads it back in the same order. The stream holds
 * no field marks, so both methods must change together, along with the stated 44-byte size.
 */
#include "indicators/CSystemTestTradeListRec.h"

#include "foundation/BStream.h"

void CSystemTestTradeListRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(Type);
    stream.WriteLong(Bars);
    EntryDate.StreamOut(stream);
    ExitDate.StreamOut(stream);
    PLPoints.StreamOut(stream);
    PLPercent.StreamOut(stream);
    stream.WriteLong(ExitReason);
    Position.StreamOut(stream);
}

void CSystemTestTradeListRec::StreamIn(BStream& stream)
{
    Type = stream.ReadLong();
    Bars = stream.ReadLong();
    EntryDate.StreamIn(stream);
    ExitDate.StreamIn(stream);
    PLPoints.StreamIn(stream);
    PLPercent.StreamIn(stream);
    ExitReason = stream.ReadLong();
    Position.StreamIn(stream);
}
