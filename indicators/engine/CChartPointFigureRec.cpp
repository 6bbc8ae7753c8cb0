/*
 * Streams and compares point-and-figure settings; the fields carry no tags, so reading must follow
 * the order and widths of writing.
 */
#include "indicators/engine/CChartPointFigureRec.h"

#include "foundation/BStream.h"

void CChartPointFigureRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(boxMethod);
    // Written in scaled units, so StreamIn must restore it with SetScaled, not from a plain price.
    stream.WriteDouble(boxSize.GetScaled());
    stream.WriteLong(reversalMethod);
    stream.WriteLong(reversalBoxes);
    stream.WriteDouble(reversalPercent.GetScaled());
    stream.WriteLong(priceBasis);
}

void CChartPointFigureRec::StreamIn(BStream& stream)
{
    boxMethod = stream.ReadLong();
    boxSize.SetScaled(stream.ReadDouble());
    reversalMethod = stream.ReadLong();
    reversalBoxes = stream.ReadLong();
    reversalPercent.SetScaled(stream.ReadDouble());
    priceBasis = stream.ReadLong();
}

bool CChartPointFigureRec::IsEqual(const CChartPointFigureRec& other) const
{
    // A field the chosen method ignores still counts, such as reversalPercent when reversing by
    // boxes.
    return boxMethod == other.boxMethod && boxSize == other.boxSize && reversalMethod == other.reversalMethod &&
           reversalBoxes == other.reversalBoxes && reversalPercent == other.reversalPercent &&
           priceBasis == other.priceBasis;
}
