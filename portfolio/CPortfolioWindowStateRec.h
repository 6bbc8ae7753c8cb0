#pragma once
// The window state stored after a portfolio's model: place, scroll, selected
// rows, list layout, the view last applied and the sort keys. The download
// and the upgrade read and write it without a window.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/MacTypes.h"
#include "foundation/PrefValue.h"
#include "foundation/WindowPosition.h"

#include <cstdint>
#include <vector>

class BStream;

class CPortfolioWindowStateRec
{
public:
    static constexpr int32_t kMaxSortKeys = 3;

    Rect Bounds = vexil::kNoWindowPosition;
    uint8_t Zoomed = 0;
    uint32_t ScrollPosition = 0;
    // Row indexes the rows receive when the file is read back (1-based
    // positions among the written rows).
    std::vector<int32_t> Selection;
    vexil::PrefRef ListUserState;    // null: none
    BFingerprintedFileRef ViewRef;
    BBrowserSortKeys SortKeys{kMaxSortKeys};

    void StreamOut(BStream& stream) const;
    // The selection count is checked against the bytes left.
    void StreamIn(BStream& stream);
};
