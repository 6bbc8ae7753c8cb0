#pragma once
// The state of a results window that its document keeps (and that the stored
// defaults of new results windows use): place, split, list position and
// layout, sort keys, number format and the chosen report section.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/MacTypes.h"
#include "foundation/PrefValue.h"
#include "foundation/WindowPosition.h"
#include "systemtest/CSystemTestResultsFormatRec.h"

#include <cstdint>

class BStream;

class CSystemTestResultsWindowStateRec
{
public:
    static constexpr int32_t kMaxSortKeys = 10;

    Rect Bounds = vexil::kNoWindowPosition;
    uint8_t Zoomed = 0;
    int32_t SplitterPosition = 0;       // 0: none stored
    uint32_t ListScrollPosition = 0;
    int32_t SelectedEntry = 0;          // 1-based row of the selection anchor; 0 none
    vexil::PrefRef ListUserState;       // the list's own layout; null: none
    BBrowserSortKeys SortKeys{kMaxSortKeys};
    CSystemTestResultsFormatRec Format;
    int32_t ReportSection = 1;          // 1, 3..9, 11 or 13

    // Bounds and zoom (9 bytes), splitter, scroll, selection, the list state
    // (int32 length, 0 for none, then an XML property list), the sort keys,
    // the format and the section. A section that names none reads as 1.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Whether a report-section number names a section (1, 3..9, 11, 13).
bool IsSystemTestReportSection(int32_t section);
