/*
 * Stores a portfolio window's state and reads it back in the same fixed order.
 */
#include "portfolio/CPortfolioWindowStateRec.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/PropertyListStream.h"

void CPortfolioWindowStateRec::StreamOut(BStream& stream) const
{
    StreamOutWindowPosition(stream, Bounds, Zoomed != 0);
    stream.WriteULong(ScrollPosition);
    // Written as 1 every time; StreamIn reads the byte only to step past it.
    const uint8_t allowDuplicates = 1;
    stream.WriteBytes(&allowDuplicates, 1);
    const auto count = int32_t(Selection.size());
    stream.WriteLong(count);
    // Byte size of the rows that follow: three selected rows give 3, then 12.
    stream.WriteLong(count * 4);
    for (int32_t row : Selection)
        stream.WriteLong(row);
    StreamOutPropertyList(stream, ListUserState);
    ViewRef.StreamOut(stream);
    SortKeys.StreamOut(stream);
}

void CPortfolioWindowStateRec::StreamIn(BStream& stream)
{
    bool zoomed = false;
    StreamInWindowPosition(stream, Bounds, zoomed);
    Zoomed = zoomed ? 1 : 0;
    ScrollPosition = stream.ReadULong();
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    const int32_t count = stream.ReadLong();
    stream.ReadLong();    // byte size, redundant with the count
    Selection.clear();
    // A zero or negative count leaves the selection empty. CheckCount comes before reserve, so a
    // damaged count is tested before memory is requested for it.
    if (count > 0) {
        stream.CheckCount(count, 4);
        Selection.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            Selection.push_back(stream.ReadLong());
    }
    ListUserState = StreamInPropertyList(stream);
    ViewRef.StreamIn(stream);
    SortKeys.StreamIn(stream);
}
