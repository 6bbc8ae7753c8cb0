/*
 * Compares display-type records and moves them to and from a stream. Writer and reader handle the
 * fields in the same order, so a change to one needs the matching change in the other.
 */
#include "indicators/engine/CIndicatorDisplayTypeRec.h"

#include "foundation/BStream.h"

namespace {
// Brings the record up to kStreamSize: 4 + 4 + 8 + 731 + 80 = 827.
constexpr int32_t kDisplayTypeReservedBytes = 80;
} // namespace

bool CIndicatorDisplayTypeRec::IsEqual(const CIndicatorDisplayTypeRec& other) const
{
    return code1 == other.code1 && code2 == other.code2 && value == other.value && line.IsEqual(other.line);
}

void CIndicatorDisplayTypeRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(code1);
    stream.WriteLong(code2);
    stream.WriteDouble(value.GetScaled());
    line.StreamOut(stream);
    stream.WriteZeros(kDisplayTypeReservedBytes);
}

void CIndicatorDisplayTypeRec::StreamIn(BStream& stream)
{
    code1 = stream.ReadLong();
    code2 = stream.ReadLong();
    value.SetScaled(stream.ReadDouble());
    line.StreamIn(stream);
    stream.SkipBytes(kDisplayTypeReservedBytes);
}
