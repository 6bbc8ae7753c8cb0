/*
 * Builds and streams the kept state of one content. Blocks and axis sit behind shared pointers, so
 * rewinding or reading into one record also shows in its copies.
 */
#include "charts/CChartWindowFileRec.h"

#include "foundation/BStream.h"

CChartWindowFileRec::CChartWindowFileRec(int32_t contentId)
    : image(std::make_shared<BVectorStream>()), undo(std::make_shared<BVectorStream>()),
      xAxis(std::make_shared<CChartXAxisRec>()), contentId(contentId)
{
}

// The resets drop the blocks the constructor has just made. Rewind and the two stream methods
// dereference these pointers, so a probe serves comparison only.
CChartWindowFileRec CChartWindowFileRec::Probe(int32_t contentId)
{
    CChartWindowFileRec probe(0);
    probe.image.reset();
    probe.undo.reset();
    probe.xAxis.reset();
    probe.contentId = contentId;
    return probe;
}

void CChartWindowFileRec::Rewind() const
{
    image->Rewind();
    undo->Rewind();
}

void CChartWindowFileRec::StreamOut(BStream& stream) const
{
    image->StreamOut(stream);
    undo->StreamOut(stream);
    xAxis->StreamOut(stream);
    stream.WriteBytes(&hasImage, 1);
    stream.WriteBytes(&hasDrawings, 1);
    stream.WriteBytes(&hasXAxis, 1);
    stream.WriteLong(contentId);
}

void CChartWindowFileRec::StreamIn(BStream& stream)
{
    image->StreamIn(stream);
    undo->StreamIn(stream);
    xAxis->StreamIn(stream);
    stream.ReadBytes(&hasImage, 1);
    stream.ReadBytes(&hasDrawings, 1);
    stream.ReadBytes(&hasXAxis, 1);
    contentId = stream.ReadLong();
}
