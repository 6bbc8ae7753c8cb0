/*
 * Writes and reads the stop settings as one fixed block without tags, so both methods must keep
 * the same order and widths. The size adds up as loss 13, profit 13, trailing 25, inactivity 17
 * and trade length 5, which is 73 bytes with 8 for each amount.
 */
#include "indicators/CTradingSystemStopsRec.h"

#include "foundation/BStream.h"

// Amounts, types and periods are written even when their switch is off. This keeps the block's
// length constant and preserves the settings of a stop that is switched off.
void CTradingSystemStopsRec::StreamOut(BStream& stream) const
{
    stream.WriteBytes(&LossStopBool, 1);
    LossStopAmt.StreamOut(stream);
    stream.WriteLong(LossStopType);
    stream.WriteBytes(&ProfitStopBool, 1);
    ProfitStopAmt.StreamOut(stream);
    stream.WriteLong(ProfitStopType);
    stream.WriteBytes(&TrailingStopBool, 1);
    TrailingStopAmt.StreamOut(stream);
    stream.WriteLong(TrailingStopType);
    TrailingStopTriggerAfterAmt.StreamOut(stream);
    stream.WriteLong(TrailingStopTriggerAfterType);
    stream.WriteBytes(&InactivityStopBool, 1);
    stream.WriteLong(InactivityStopPeriod);
    InactivityStopAmt.StreamOut(stream);
    stream.WriteLong(InactivityStopType);
    stream.WriteBytes(&MaxTradeLenBool, 1);
    stream.WriteLong(MaxTradeLenPeriod);
}

void CTradingSystemStopsRec::StreamIn(BStream& stream)
{
    stream.ReadBytes(&LossStopBool, 1);
    LossStopAmt.StreamIn(stream);
    LossStopType = stream.ReadLong();
    stream.ReadBytes(&ProfitStopBool, 1);
    ProfitStopAmt.StreamIn(stream);
    ProfitStopType = stream.ReadLong();
    stream.ReadBytes(&TrailingStopBool, 1);
    TrailingStopAmt.StreamIn(stream);
    TrailingStopType = stream.ReadLong();
    TrailingStopTriggerAfterAmt.StreamIn(stream);
    TrailingStopTriggerAfterType = stream.ReadLong();
    stream.ReadBytes(&InactivityStopBool, 1);
    // The period comes between the switch and the amount here, unlike in the stops above, where
    // the amount directly follows the switch.
    InactivityStopPeriod = stream.ReadLong();
    InactivityStopAmt.StreamIn(stream);
    InactivityStopType = stream.ReadLong();
    stream.ReadBytes(&MaxTradeLenBool, 1);
    MaxTradeLenPeriod = stream.ReadLong();
}
