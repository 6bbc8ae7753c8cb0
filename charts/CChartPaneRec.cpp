/*
 * Writes and reads a pane and its size entry. A pane streams its own fields, then a count, then
 * its axes, which stream themselves; StreamIn checks the height and the count before it builds an
 * axis.
 */
#include "charts/CChartPaneRec.h"

#include "charts/CChartYAxisRec.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"

namespace {
// The least a value axis takes in the image: id, settings and three counts.
constexpr int32_t kMinAxisBytes = 4 + vexil::kStreamMinSize<CChartYAxisRecSpecs> + 12;
} // namespace

void CChartPaneSizeRec::StreamOut(BStream& stream) const
{
    stream.WriteFloat(height);
    stream.WriteBytes(&hidden, 1);
    stream.WriteZeros(3);
}

void CChartPaneSizeRec::StreamIn(BStream& stream)
{
    height = stream.ReadFloat();
    stream.ReadBytes(&hidden, 1);
    stream.SkipBytes(3);
}

void CChartPaneRec::StreamOut(BStream& stream, bool withoutDrawings) const
{
    stream.WriteFloat(height);
    stream.WriteBytes(&hidden, 1);
    heading.StreamOut(stream);
    stream.WriteLong(axes.size());
    for (const std::shared_ptr<CChartYAxisRec>& axis : axes)
        axis->StreamOut(stream, withoutDrawings);
}

void CChartPaneRec::StreamIn(BStream& stream, vexil::EventTarget* target, bool keepIds)
{
    height = stream.ReadFloat();
    // At this point height already holds the refused value, while the flag, heading and axes are
    // still the old ones.
    if (!std::isfinite(height) || height < 0.0f)
        BException::Throw(stream.ShortReadStatus());
    stream.ReadBytes(&hidden, 1);
    heading.StreamIn(stream);
    axes.clear();
    const int32_t count = stream.ReadLong();
    // Weighs the stored count against the least bytes that many axes need, before the loop starts
    // creating them.
    stream.CheckCount(count, kMinAxisBytes);
    for (int32_t i = 0; i < count; ++i)
        axes.push_back(std::make_shared<CChartYAxisRec>(stream, target, keepIds));
}
