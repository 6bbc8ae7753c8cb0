#pragma once
// The window-level state a chart suite keeps: where the window stood, the
// navigator's scroll and width, the toolbar, the layout to open with and what
// each cell showed.

#include "containers/BVector.h"
#include "foundation/BStream.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class CChartWindowNavigatorRec
{
public:
    Rect windowBounds;
    uint8_t windowZoomed = 0;
    uint32_t navigatorScrollTop = 0;
    int32_t splitterLeft = 0;                        // the navigator's width
    uint8_t toolbarHidden = 0;
    uint32_t layoutCode = 0;                         // the layout to open with
    BVector<int32_t> viewContentIds{uint8_t(1)};     // content id of each cell
    BVector<CTickerID> viewTickers{uint8_t(1)};      // ticker of each cell

    // Window position (9 bytes), scroll, splitter, toolbar byte, layout, the
    // cells' content ids (flag byte, flipped form) and tickers (flag byte, item
    // form with its byte size).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};
