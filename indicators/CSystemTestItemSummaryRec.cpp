/*
 * Builds the result record of one tested item and streams it with its statistics and trades. Each
 * constructor fills the one part of the item its kind of run tests and leaves the error code at 0.
 * The streaming forms without a root pass the trading-systems folder on to the forms that do the
 * work.
 */
#include "indicators/CSystemTestItemSummaryRec.h"

#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CDataFoldersRec.h"

CSystemTestItemSummaryRec::CSystemTestItemSummaryRec(int32_t index, const CTickerID& ticker) : ItemIndex(index)
{
    Item.Ticker = ticker;
}

CSystemTestItemSummaryRec::CSystemTestItemSummaryRec(int32_t index, const StHandle& systemFile) : ItemIndex(index)
{
    Item.SystemFile = systemFile;
}

CSystemTestItemSummaryRec::CSystemTestItemSummaryRec(int32_t index, const BVector<BPrice>& values) : ItemIndex(index)
{
    Item.Values = values;
}

void CSystemTestItemSummaryRec::StreamOut(BStream& stream) const
{
    StreamOut(stream, GetDataFolders().tradingSystems);
}

void CSystemTestItemSummaryRec::StreamIn(BStream& stream)
{
    StreamIn(stream, GetDataFolders().tradingSystems);
}

// StreamIn must read in this same order, as nothing in the stream marks where a part begins. The
// duplicates flag goes ahead of the trades because it is kept apart from the counted items.
void CSystemTestItemSummaryRec::StreamOut(BStream& stream, const std::filesystem::path& root) const
{
    stream.WriteLong(ErrorCode);
    stream.WriteLong(ItemIndex);
    Item.StreamOut(stream, root);
    Stats.StreamOut(stream);
    stream.WriteBytes(&Trades.allowDuplicates, 1);
    StreamOutItems(Trades, stream);
}

void CSystemTestItemSummaryRec::StreamIn(BStream& stream, const std::filesystem::path& root)
{
    ErrorCode = stream.ReadLong();
    ItemIndex = stream.ReadLong();
    Item.StreamIn(stream, root);
    Stats.StreamIn(stream);
    stream.ReadBytes(&Trades.allowDuplicates, 1);
    StreamInItems(Trades, stream);
}
