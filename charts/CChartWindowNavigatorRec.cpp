/*
 * Streams the window state field by field in a fixed order; the two methods must stay in step,
 * since a value is known only by its place.
 */
#include "charts/CChartWindowNavigatorRec.h"

#include "foundation/VectorStreamForms.h"
#include "foundation/WindowPosition.h"

void CChartWindowNavigatorRec::StreamOut(BStream& stream) const
{
    StreamOutWindowPosition(stream, windowBounds, windowZoomed != 0);
    stream.WriteULong(navigatorScrollTop);
    stream.WriteLong(splitterLeft);
    stream.WriteBytes(&toolbarHidden, 1);
    stream.WriteULong(layoutCode);
    stream.WriteBytes(&viewContentIds.allowDuplicates, 1);
    StreamOutFlipped(viewContentIds, stream);
    stream.WriteBytes(&viewTickers.allowDuplicates, 1);
    StreamOutItems(viewTickers, stream, 1);
}

void CChartWindowNavigatorRec::StreamIn(BStream& stream)
{
    // The helper fills a bool while the record keeps a byte, hence the detour through a local.
    bool zoomed = false;
    StreamInWindowPosition(stream, windowBounds, zoomed);
    windowZoomed = zoomed ? 1 : 0;
    navigatorScrollTop = stream.ReadULong();
    splitterLeft = stream.ReadLong();
    stream.ReadBytes(&toolbarHidden, 1);
    layoutCode = stream.ReadULong();
    // Each list's duplicates flag travels ahead of its entries, in a byte of its own.
    stream.ReadBytes(&viewContentIds.allowDuplicates, 1);
    StreamInFlipped(viewContentIds, stream);
    stream.ReadBytes(&viewTickers.allowDuplicates, 1);
    StreamInItems(viewTickers, stream, 1);
}
