/*
 * Stores a normalization mode and its anchor date, the date as unsigned seconds, and reads them
 * back in the same order.
 */
#include "indicators/engine/CIndicatorNormalizationRec.h"

#include "foundation/BStream.h"

namespace {
// Brings the record up to kStreamSize: 4 + 4 + 80 = 88.
constexpr int32_t kNormalizationReservedBytes = 80;
} // namespace

void CIndicatorNormalizationRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(mode);
    stream.WriteULong(anchor.GetSeconds());
    stream.WriteZeros(kNormalizationReservedBytes);
}

void CIndicatorNormalizationRec::StreamIn(BStream& stream)
{
    mode = stream.ReadLong();
    anchor.SetSeconds(stream.ReadULong());
    stream.SkipBytes(kNormalizationReservedBytes);
}
