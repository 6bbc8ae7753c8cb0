#include "indicators/engine/CIndicatorNormalizationRec.h"

#include "foundation/BStream.h"

namespace {
constexpr int32_t kReservedBytes = 80;
} // namespace

void CIndicatorNormalizationRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(mode);
    stream.WriteULong(anchor.GetSeconds());
    stream.WriteZeros(kReservedBytes);
}

void CIndicatorNormalizationRec::StreamIn(BStream& stream)
{
    mode = stream.ReadLong();
    anchor.SetSeconds(stream.ReadULong());
    stream.SkipBytes(kReservedBytes);
}
