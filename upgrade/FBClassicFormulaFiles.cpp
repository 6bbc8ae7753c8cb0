/*
 * Reads the three old formula documents, which share one pattern: the start, a fixed part holding
 * the formula lengths, the kind check, and then the formula text. The text comes last because its
 * length is known only from the fixed part. Unlike the chart reader, these check the kind letter
 * after the whole fixed part has been consumed.
 */
#include "upgrade/FBClassicFormulaFiles.h"

namespace FB {

namespace {

void ReadAmount(BStream& stream, ClassicAmount& amount)
{
    ReadRaw(stream, amount.amount);
    amount.type = stream.ReadShort();
}

} // namespace

void CustomIndicatorFile::StreamIn(BStream& stream)
{
    start.StreamIn(stream);
    SkipClassicBytes(stream, 4 + 16 + 22 + 2 + 5 * 34 + 5 * 8 + 34 + 8 + 92);
    ReadStr(stream, description);
    stream.ReadRect(windowBounds);
    formulaLength = stream.ReadShort();
    SkipClassicBytes(stream, 290);
    start.CheckKind('g');
    formula = ReadClassicText(stream, formulaLength);
}

void ScanFile::StreamIn(BStream& stream)
{
    start.StreamIn(stream);
    SkipClassicBytes(stream, 34);
    ReadStr(stream, description);
    stream.ReadRect(windowBounds);
    SkipClassicBytes(stream, 8 + 2);
    formulaLength = stream.ReadShort();
    SkipClassicBytes(stream, 290);
    start.CheckKind('e');
    formula = ReadClassicText(stream, formulaLength);
}

void TradingSystemFile::StreamIn(BStream& stream)
{
    start.StreamIn(stream);
    // The description begins at byte 864 of the document, and the start has already taken 8 of
    // those.
    SkipClassicBytes(stream, 864 - 8);
    ReadStr(stream, description);
    stream.ReadRect(windowBounds);
    stream.ReadShort();
    for (auto& type : ruleTypes)
        type = stream.ReadShort();
    for (auto& length : formulaLengths)
        length = stream.ReadShort();
    orderType = stream.ReadShort();
    whenTaken = stream.ReadShort();
    ReadRaw(stream, triggerAmount);
    triggerType = stream.ReadShort();
    triggerBasis = stream.ReadShort();
    triggerFlag = stream.ReadShort();
    triggerPeriods = stream.ReadShort();
    lossStopFlag = stream.ReadShort();
    ReadAmount(stream, lossStop);
    profitStopFlag = stream.ReadShort();
    ReadAmount(stream, profitStop);
    trailingStopFlag = stream.ReadShort();
    ReadAmount(stream, trailingStop);
    stream.ReadShort();
    ReadAmount(stream, trailingTriggerAfter);
    inactivityStopFlag = stream.ReadShort();
    inactivityPeriod = stream.ReadShort();
    // Same layout as ReadAmount: the 8-byte amount, then its unit code.
    ReadRaw(stream, inactivityStop.amount);
    inactivityStop.type = stream.ReadShort();
    lockFlag = stream.ReadShort();
    ReadStr(stream, password);
    SkipClassicBytes(stream, 500);
    // With the skip above, kClassicTradingSystemFixedSize bytes have been read, the start
    // included.
    start.CheckKind('z');
    // The four texts follow one another in rule order with their lengths stored apart, so a wrong
    // length would shift the later formulas as well.
    for (size_t i = 0; i < formulas.size(); ++i)
        formulas[i] = ReadClassicText(stream, formulaLengths[i]);
}

} // namespace FB
