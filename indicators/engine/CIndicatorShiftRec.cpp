/*
 * Compares shift records and stores them, with the value shift kept in scaled units. Writer and
 * reader must keep the same field order.
 */
#include "indicators/engine/CIndicatorShiftRec.h"

#include "foundation/BStream.h"

namespace {
// With the fields before it the stored record takes 4 + 8 + 4 + 80 = 96 bytes.
constexpr int32_t kShiftRecReservedBytes = 80;
} // namespace

bool CIndicatorShiftRec::IsEqual(const CIndicatorShiftRec& other) const
{
    return barShift == other.barShift && valueShift == other.valueShift && valueUnit == other.valueUnit;
}

void CIndicatorShiftRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(barShift);
    stream.WriteDouble(valueShift.GetScaled());
    stream.WriteLong(valueUnit);
    stream.WriteZeros(kShiftRecReservedBytes);
}

void CIndicatorShiftRec::StreamIn(BStream& stream)
{
    barShift = stream.ReadLong();
    valueShift.SetScaled(stream.ReadDouble());
    valueUnit = stream.ReadLong();
    stream.SkipBytes(kShiftRecReservedBytes);
}
