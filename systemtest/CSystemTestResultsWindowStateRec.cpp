/*
 * Saves and restores a results window's state, and decides which report-section numbers are valid.
 * The stream has no field tags, so StreamIn must mirror StreamOut step by step, nested records
 * included.
 */
#include "systemtest/CSystemTestResultsWindowStateRec.h"

#include "foundation/BStream.h"
#include "foundation/PropertyListStream.h"

bool IsSystemTestReportSection(int32_t section)
{
    return section == 1 || (section >= 3 && section <= 9) || section == 11 || section == 13;
}

void CSystemTestResultsWindowStateRec::StreamOut(BStream& stream) const
{
    StreamOutWindowPosition(stream, Bounds, Zoomed != 0);
    stream.WriteLong(SplitterPosition);
    stream.WriteULong(ListScrollPosition);
    stream.WriteLong(SelectedEntry);
    StreamOutPropertyList(stream, ListUserState);
    SortKeys.StreamOut(stream);
    Format.StreamOut(stream);
    stream.WriteLong(ReportSection);
}

void CSystemTestResultsWindowStateRec::StreamIn(BStream& stream)
{
    // The window-position call works on a bool while the field is a byte, hence the local.
    bool zoomed = false;
    StreamInWindowPosition(stream, Bounds, zoomed);
    Zoomed = zoomed ? 1 : 0;
    SplitterPosition = stream.ReadLong();
    ListScrollPosition = stream.ReadULong();
    SelectedEntry = stream.ReadLong();
    ListUserState = StreamInPropertyList(stream);
    SortKeys.StreamIn(stream);
    Format.StreamIn(stream);
    ReportSection = stream.ReadLong();
    // A section number with no report, such as 2 or 10, would select nothing, so it is replaced
    // after reading.
    if (!IsSystemTestReportSection(ReportSection))
        ReportSection = 1;
}
