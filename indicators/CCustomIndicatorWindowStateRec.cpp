/*
 * Saves and restores a custom-indicator document's window state as fields in one fixed order, so
 * StreamIn must read them in the same sequence and widths that StreamOut writes.
 */
#include "indicators/CCustomIndicatorWindowStateRec.h"

void CCustomIndicatorWindowStateRec::StreamOut(BStream& stream) const
{
    StreamOutWindowPosition(stream, bounds, zoomed != 0);
    stream.WriteULong(control1600);
    stream.WriteULong(selectionStart);
    stream.WriteULong(selectionEnd);
    stream.WriteBytes(&lockFlag, 1);
    password.StreamOut(stream);
}

void CCustomIndicatorWindowStateRec::StreamIn(BStream& stream)
{
    bool isZoomed = false;
    StreamInWindowPosition(stream, bounds, isZoomed);
    // Any non-zero zoomed value therefore comes back as 1.
    zoomed = isZoomed ? 1 : 0;
    control1600 = stream.ReadULong();
    selectionStart = stream.ReadULong();
    selectionEnd = stream.ReadULong();
    stream.ReadBytes(&lockFlag, 1);
    password.StreamIn(stream);
}
