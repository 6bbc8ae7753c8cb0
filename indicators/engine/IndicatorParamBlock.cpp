/*
 * Compares, completes and streams the six lists of a parameter block, handling them in one fixed
 * order throughout.
 */
#include "indicators/engine/IndicatorParamBlock.h"

#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

namespace vexil {

bool IndicatorParamBlock::IsEqual(const IndicatorParamBlock& other) const
{
    return longs.IsEqual(other.longs) && prices.IsEqual(other.prices) && flags.IsEqual(other.flags) &&
           dates.IsEqual(other.dates) && tickers.IsEqual(other.tickers) && texts.IsEqual(other.texts);
}

// Existing entries are kept: two longs against four defaults gain only defaults 2 and 3.
void IndicatorParamBlock::PadTo(const IndicatorParamBlock& defaults)
{
    PadList(longs, defaults.longs);
    PadList(prices, defaults.prices);
    PadList(flags, defaults.flags);
    PadList(dates, defaults.dates);
    PadList(tickers, defaults.tickers);
    PadList(texts, defaults.texts);
}

// Empty lists take 9 + 4 + 9 + 4 + 4 + 4 = 34 bytes, which kEmptyParamBlockSize must match.
void IndicatorParamBlock::StreamOut(BStream& stream) const
{
    stream.WriteBytes(&longs.allowDuplicates, 1);
    StreamOutFlipped(longs, stream);
    StreamOutItems(prices, stream);
    stream.WriteBytes(&flags.allowDuplicates, 1);
    StreamOutFlipped(flags, stream);
    StreamOutItems(dates, stream);
    StreamOutItems(tickers, stream);
    StreamOutItems(texts, stream);
}

void IndicatorParamBlock::StreamIn(BStream& stream)
{
    // Reads must mirror StreamOut step for step, as nothing in the stream names the lists.
    stream.ReadBytes(&longs.allowDuplicates, 1);
    StreamInFlipped(longs, stream);
    StreamInItems(prices, stream);
    stream.ReadBytes(&flags.allowDuplicates, 1);
    StreamInFlipped(flags, stream);
    StreamInItems(dates, stream);
    StreamInItems(tickers, stream);
    StreamInItems(texts, stream);
}

} // namespace vexil
