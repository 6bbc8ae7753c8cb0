/*
 * Moves the number-format record to and from a stream as a fixed run of fields. No tags or lengths
 * are stored, so both methods must keep the same order and widths.
 */
#include "systemtest/CSystemTestResultsFormatRec.h"

#include "foundation/BStream.h"

void CSystemTestResultsFormatRec::StreamOut(BStream& stream) const
{
    stream.WriteShort(PriceDecimals);
    stream.WriteBytes(&PriceNegativeParens, 1);
    stream.WriteBytes(&PriceNegativeRed, 1);
    stream.WriteShort(PercentDecimals);
    stream.WriteBytes(&PercentNegativeParens, 1);
    stream.WriteBytes(&PercentNegativeRed, 1);
    stream.WriteLong(int32_t(ColumnBits));
}

void CSystemTestResultsFormatRec::StreamIn(BStream& stream)
{
    PriceDecimals = stream.ReadShort();
    stream.ReadBytes(&PriceNegativeParens, 1);
    stream.ReadBytes(&PriceNegativeRed, 1);
    PercentDecimals = stream.ReadShort();
    stream.ReadBytes(&PercentNegativeParens, 1);
    stream.ReadBytes(&PercentNegativeRed, 1);
    // Bits outside kColumnsInUse are dropped: a stored 0x9 (bits 0 and 3) reads as 0.
    ColumnBits = uint32_t(stream.ReadLong()) & kColumnsInUse;
}
