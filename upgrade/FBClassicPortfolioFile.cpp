/*
 * Reads an old portfolio or view: sort slots, number formats, counts and columns in a fixed
 * header, then the rows, then the trades. The counts from the header drive the two lists after it,
 * and the column records are read in full whatever columnCount says. A caller may stop after the
 * header.
 */
#include "upgrade/FBClassicPortfolioFile.h"

namespace FB {

namespace {

// The options are not contiguous in the file: an unused short lies between the second and the
// third.
void ReadColumn(BStream& stream, portColumnRec& column)
{
    column.kind = stream.ReadShort();
    SkipClassicBytes(stream, 4 + 4);
    column.flag1 = stream.ReadShort();
    column.flag2 = stream.ReadShort();
    column.period = stream.ReadShort();
    column.date = stream.ReadLong();
    column.flag3 = stream.ReadShort();
    SkipClassicBytes(stream, 4);
    column.options[0] = stream.ReadShort();
    column.options[1] = stream.ReadShort();
    stream.ReadShort();
    column.options[2] = stream.ReadShort();
    column.options[3] = stream.ReadShort();
    ReadStr(stream, column.customTitle);
    column.useCustomTitle = stream.ReadShort();
    stream.ReadShort();
    ReadStr(stream, column.documentName);
    SkipClassicBytes(stream, 44);
}

void ReadTrade(BStream& stream, portTradeRec& trade)
{
    trade.purchaseDate = stream.ReadULong();
    ReadRaw(stream, trade.shares);
    ReadRaw(stream, trade.purchasePrice);
    ReadRaw(stream, trade.purchaseCommission);
    stream.ReadShort();
    trade.salesDate = stream.ReadLong();
    ReadRaw(stream, trade.salesPrice);
    ReadRaw(stream, trade.salesCommission);
    ReadRaw(stream, trade.customValue);
    ReadStr(stream, trade.comment);
    stream.ReadLong();
    ReadRaw(stream, trade.multiplier);
    SkipClassicBytes(stream, 156);
}

} // namespace

void PortfolioFile::StreamIn(BStream& stream, bool headerOnly)
{
    rows.clear();
    trades.clear();
    start.StreamIn(stream);
    SkipClassicBytes(stream, 96);
    // Each slot takes 10 bytes, of which only the first four are kept.
    for (auto& slot : sortSlots)
    {
        slot.column = stream.ReadShort();
        slot.order = stream.ReadShort();
        SkipClassicBytes(stream, 6);
    }
    SkipClassicBytes(stream, 10 + 2);
    formatCode = stream.ReadShort();
    formatWord2 = stream.ReadShort();
    formatWord3 = stream.ReadShort();
    stream.ReadShort();
    rowCount = stream.ReadShort();
    SkipClassicBytes(stream, 8);
    tradeCount = stream.ReadShort();
    stream.ReadLong();
    columnCount = stream.ReadShort();
    for (auto& column : columns)
        ReadColumn(stream, column);
    SkipClassicBytes(stream, 8 + 8 + 2 + 998);
    start.CheckKind('t');
    // The kind has been checked by now, so a header-only read rejects a wrong document too. The
    // rows and trades stay empty while rowCount and tradeCount keep the stored numbers.
    if (headerOnly)
        return;

    // An empty list still takes up one short in the file. Without this read the trades would start
    // two bytes early.
    if (rowCount == 0)
        stream.ReadShort();
    CheckClassicCount(stream, rowCount, kClassicPortfolioRowSize);
    for (int32_t i = 0; i < rowCount; ++i)
    {
        portTickerRec& row = rows.emplace_back();
        ReadStr(stream, row.ticker);
        row.secType = stream.ReadShort();
        row.tradeNumber = stream.ReadShort();
        SkipClassicBytes(stream, 4 + 2 + 8);
    }
    // The same placeholder stands in for an empty trade list.
    if (tradeCount == 0)
        stream.ReadShort();
    CheckClassicCount(stream, tradeCount, kClassicPortfolioTradeSize);
    for (int32_t i = 0; i < tradeCount; ++i)
        ReadTrade(stream, trades.emplace_back());
}

} // namespace FB
