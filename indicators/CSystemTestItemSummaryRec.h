#pragma once
// The result of testing one item: which item, whether it ran (error code 0) or
// why it was excluded, its statistics and its trades. Shared through a
// shared pointer by the engine, the results document and the windows; an item
// index of -1 marks the totals (AVG) row.

#include "containers/BVector.h"
#include "foundation/StreamMinSize.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"

#include <cstdint>
#include <filesystem>

class BStream;

class CSystemTestItemSummaryRec
{
public:
    static constexpr int32_t kTotalsIndex = -1;

    int32_t ErrorCode = 0;
    int32_t ItemIndex = 0;
    CSystemTestItemRec Item;
    CSystemTestStatsRec Stats;
    BVector<CSystemTestTradeListRec> Trades{uint8_t(1)};

    CSystemTestItemSummaryRec() = default;
    // Single and batch-tickers items.
    CSystemTestItemSummaryRec(int32_t index, const CTickerID& ticker);
    // Batch-systems items (the alias is copied).
    CSystemTestItemSummaryRec(int32_t index, const StHandle& systemFile);
    // Optimise items (values and their duplicates flag copied).
    CSystemTestItemSummaryRec(int32_t index, const BVector<BPrice>& values);

    // int32 error code and index, the item, the statistics (568 bytes), the
    // trades' duplicates byte, int32 count and 44 bytes per trade. The item's
    // document is stored relative to the "Trading Systems" folder.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // The same with the document's root folder given.
    void StreamOut(BStream& stream, const std::filesystem::path& root) const;
    void StreamIn(BStream& stream, const std::filesystem::path& root);
};

// A cleared summary's size less its document reference, which is larger.
template <>
struct vexil::StreamMinSize<CSystemTestItemSummaryRec>
{
    static constexpr int32_t value = 4 + 4 + (4 + 20 + 1 + 4) + CSystemTestStatsRec::kStreamSize + 1 + 4;
};
