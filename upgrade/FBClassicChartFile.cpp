/*
 * Reads old chart records and chart suites field by field from a stream. A suite creates its
 * charts and has each read itself; a chart reads its start and reference, then the fixed part with
 * its panes, then as many plots, texts and trend lines as that part counted, and last the raw
 * bytes of each plot's indicator. No lengths are stored for those bytes, so
 * GetClassicIndicatorDataSize supplies them from the type id. Reads and skips must add up to the
 * exact record sizes, since one wrong byte shifts everything behind it. The two Flip functions
 * swap values that lie in raw bytes.
 */
#include "upgrade/FBClassicChartFile.h"

#include "foundation/BCFString.h"
#include "foundation/BException.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace FB {

// The fields, the unused short and the skipped bytes add up to the axis's 80 bytes; a change to
// one read needs an equal change in a skip.
void cwAxisRec::StreamIn(BStream& stream)
{
    priceMultiplier = stream.ReadLong();
    decimals = stream.ReadShort();
    scaleMode = stream.ReadShort();
    logScale = stream.ReadShort();
    gridShade = stream.ReadShort();
    gridFrequency = stream.ReadShort();
    maximum = stream.ReadLong();
    minimum = stream.ReadLong();
    stream.ReadShort();
    location = stream.ReadShort();
    SkipClassicBytes(stream, 4 + 50);
}

// A pane takes 540 bytes, 160 of them for its two axes, so the eleven panes fill 5940 of the
// chart's 7012 fixed bytes.
void cwPaneRec::StreamIn(BStream& stream)
{
    top = stream.ReadShort();
    bottom = stream.ReadShort();
    SkipClassicBytes(stream, 6);
    headingAlignment = stream.ReadShort();
    stream.ReadShort();
    headingDisplayType = stream.ReadShort();
    ReadStr(stream, headingText);
    SkipClassicBytes(stream, 8 + 24);
    for (auto& axis : axes)
        axis.StreamIn(stream);
    SkipClassicBytes(stream, 7 * 8 + 20);
}

namespace {

// Must consume exactly kClassicPlotSize: three shorts, two longs and 21 raw bytes make 35.
void ReadPlot(BStream& stream, cwPlotRec& plot)
{
    plot.pane = stream.ReadShort();
    plot.axis = stream.ReadShort();
    plot.typeId = stream.ReadShort();
    plot.value1 = stream.ReadLong();
    plot.value2 = stream.ReadLong();
    ReadRaw(stream, plot.extra);
}

// Must consume exactly kClassicTextSize, of which the text field takes 256 bytes however short the
// text is.
void ReadText(BStream& stream, cwTextRec& text)
{
    text.pane = stream.ReadShort();
    text.axis = stream.ReadShort();
    for (auto& code : text.colourCodes)
        code = stream.ReadShort();
    ReadStr(stream, text.text);
    text.pointerCode = stream.ReadShort();
    text.pointerColourCode = stream.ReadShort();
    SkipClassicBytes(stream, 6);
    text.flag = stream.ReadShort();
    text.horizontalOffset = stream.ReadShort();
    text.verticalOffset = stream.ReadShort();
    text.date = stream.ReadULong();
    text.price = stream.ReadLong();
    SkipClassicBytes(stream, 4 + 50);
}

// Must consume exactly kClassicTrendLineSize; 88 of the 128 bytes are the skip at the end.
void ReadTrendLine(BStream& stream, TLRec& line)
{
    line.pane = stream.ReadShort();
    line.axis = stream.ReadShort();
    line.kind = stream.ReadShort();
    line.flag = stream.ReadShort();
    ReadRGB(stream, line.colour);
    line.linePattern = stream.ReadShort();
    line.date1 = stream.ReadULong();
    line.date2 = stream.ReadULong();
    SkipClassicBytes(stream, 8);
    line.price1 = stream.ReadLong();
    line.price2 = stream.ReadLong();
    SkipClassicBytes(stream, 8 + 16 + 4 + 60);
}

// The target name an old alias record keeps, read in place (the old file system
// it points into is gone): a version-2 record holds it as a counted name of 1 to
// 63 bytes at offset 50. Cut to 11 characters; any other bytes give no ticker.
void TickerFromAlias(const std::vector<uint8_t>& alias, StrField<11>& ticker)
{
    constexpr size_t kVersionOffset = 6;
    constexpr size_t kNameOffset = 50;
    // The size test comes first because it also covers the two version bytes, which are combined
    // high byte first.
    if (alias.size() <= kNameOffset || ((alias[kVersionOffset] << 8) | alias[kVersionOffset + 1]) != 2)
        return;
    const size_t length = alias[kNameOffset];
    if (length < 1 || length > 63 || kNameOffset + 1 + length > alias.size())
        return;
    // A name of 20 characters needs an alias of at least 71 bytes and is stored as its first 11,
    // with 11 as the length byte.
    const size_t kept = std::min<size_t>(length, 11);
    ticker[0] = uint8_t(kept);
    std::memcpy(ticker.data() + 1, alias.data() + kNameOffset + 1, kept);
}

// The first 12 raw bytes as a Str11. A run shorter than a whole Str11 whose
// length byte claims more than it holds gives no ticker.
void TickerFromRaw(const std::vector<uint8_t>& raw, StrField<11>& ticker)
{
    if (raw.empty() || (raw.size() < ticker.size() && size_t(raw[0]) + 1 > raw.size()))
        return;
    const size_t copied = std::min<size_t>(raw.size(), ticker.size());
    std::copy_n(raw.begin(), copied, ticker.begin());
    // Keeps the length byte within the copied characters: a run of 20 bytes that starts with 200
    // copies 12 bytes and gets the length 11.
    ticker[0] = uint8_t(std::min<size_t>(ticker[0], copied - 1));
}

} // namespace

void ChartFile::StreamIn(BStream& stream)
{
    // Records are appended below, so a second read into the same object has to start empty. The
    // ticker is cleared too, because both ticker helpers leave it untouched when they find none.
    plots.clear();
    texts.clear();
    trendLines.clear();
    plotInfos.clear();
    chartTicker.fill(0);
    start.StreamIn(stream);
    start.CheckKind('c');

    referenceLength = stream.ReadShort();
    // Widened before negating, as -32768 has no positive counterpart in 16 bits.
    const int32_t referenceSize = referenceLength < 0 ? -int32_t(referenceLength) : referenceLength;
    // Checked before the buffer is sized, so a damaged length is not used for an allocation.
    CheckClassicCount(stream, referenceSize, 1);
    reference.assign(size_t(referenceSize), 0);
    stream.ReadBytes(reference.data(), referenceSize);
    if (referenceLength > 0)
        TickerFromAlias(reference, chartTicker);
    else if (referenceLength < 0)
        TickerFromRaw(reference, chartTicker);

    // The 7012-byte fixed part begins here and ends with the skip of 498 bytes.
    secType = stream.ReadShort();
    stream.ReadRect(bounds);
    SkipClassicBytes(stream, 8);
    ReadRGB(stream, background);
    // The file holds the second and third chart colours before the first.
    ReadRGB(stream, colours[1]);
    ReadRGB(stream, colours[2]);
    ReadRGB(stream, colours[0]);
    stream.ReadShort();
    flagWord = stream.ReadShort();
    stream.ReadShort();
    ReadStr(stream, text);
    SkipClassicBytes(stream, 60);
    for (auto& setting : dateAxis)
        setting = stream.ReadShort();
    axisDate1 = stream.ReadULong();
    axisDate2 = stream.ReadULong();
    gridFade = stream.ReadShort();
    dateAxisSetting = stream.ReadShort();
    SkipClassicBytes(stream, 4 + 64);
    paneCount = stream.ReadShort();
    plotCount = stream.ReadShort();
    textCount = stream.ReadShort();
    trendLineCount = stream.ReadShort();
    // All eleven pane records are present in the file whatever paneCount says.
    for (auto& pane : panes)
        pane.StreamIn(stream);
    SkipClassicBytes(stream, 104);
    chartFlags = stream.ReadShort();
    SkipClassicBytes(stream, 498);

    // A negative count makes the loop run zero times, so no records are read.
    CheckClassicCount(stream, plotCount, kClassicPlotSize);
    for (int32_t i = 0; i < plotCount; ++i)
        ReadPlot(stream, plots.emplace_back());
    CheckClassicCount(stream, textCount, kClassicTextSize);
    for (int32_t i = 0; i < textCount; ++i)
        ReadText(stream, texts.emplace_back());
    CheckClassicCount(stream, trendLineCount, kClassicTrendLineSize);
    for (int32_t i = 0; i < trendLineCount; ++i)
        ReadTrendLine(stream, trendLines.emplace_back());

    // The indicator bytes come after all the trend lines, in plot order, so they need a second
    // pass over the plots. That keeps plotInfos[i] matched to plots[i].
    for (const cwPlotRec& plot : plots)
    {
        const int16_t size = GetClassicIndicatorDataSize(plot.typeId);
        // A size we do not know would misplace everything after it.
        if (size == 0)
            BException::Throw(vexil::kFileDamaged);
        CheckClassicCount(stream, size, 1);
        plotInfoRec& info = plotInfos.emplace_back();
        info.typeId = plot.typeId;
        info.data.assign(size_t(size), 0);
        stream.ReadBytes(info.data.data(), size);
    }
}

void ChartSuiteFile::StreamIn(BStream& stream)
{
    charts.clear();
    start.StreamIn(stream);
    start.CheckKind('s');
    const int32_t count = stream.ReadShort();
    // Each chart needs its 4-byte word and at least its start and fixed part.
    CheckClassicCount(stream, count, 4 + 10 + kClassicChartFixedSize);
    // The 4-byte words of all the charts come before the first chart record, so creating the
    // charts and reading them cannot be one loop.
    for (int32_t i = 0; i < count; ++i)
    {
        charts.push_back(std::make_shared<ChartFile>());
        stream.ReadLong();
    }
    for (auto& chart : charts)
        chart->StreamIn(stream);
}

} // namespace FB

// These are byte counts in the file, and an entry that is off by one misplaces the data of every
// later plot. A 0 makes the chart reader throw, so an id added here needs its exact size.
int16_t GetClassicIndicatorDataSize(int16_t typeId)
{
    switch (typeId) {
    case 10: case 15: case 20:
        return 42;
    case 180:
        return 50;
    case 184: case 239:
        return 60;
    case 182: case 201: case 203: case 204: case 205: case 206: case 230: case 231: case 232: case 234:
    case 235: case 236: case 237: case 238: case 240: case 241: case 242: case 260: case 261:
        return 66;
    case 183:
        return 68;
    case 185: case 187: case 233:
        return 78;
    case 1: case 110: case 190: case 197: case 250: case 251: case 255: case 257: case 270:
        return 80;
    case 5:
        return 84;
    case 50: case 243: case 281: case 282:
        return 100;
    case 200:
        return 130;
    case 202:
        return 150;
    case 105:
        return 258;
    case 280:
        return 310;
    case 600:
        return 388;
    case 700:
        return 856;
    default:
        return 0;
    }
}

namespace {
uint16_t Swap(uint16_t v)
{
    // The shift works on an int, and the cast drops what rises above 16 bits: 0x1234 becomes
    // 0x3412.
    return uint16_t((v << 8) | (v >> 8));
}
int16_t Swap(int16_t v)
{
    // Goes through the unsigned version so that the right shift brings in no sign bits: -2
    // (0xFFFE) becomes 0xFEFF, which is -257.
    return int16_t(Swap(uint16_t(v)));
}
} // namespace

// Swaps without any check of the current byte order, so a second call undoes the first. The
// returned reference is the argument itself.
RGBColor& FlipRGBColor(RGBColor& colour)
{
    colour.red = Swap(colour.red);
    colour.green = Swap(colour.green);
    colour.blue = Swap(colour.blue);
    return colour;
}

// Each side keeps its place; only the two bytes within it change order, and again a second call
// restores the old values.
Rect& FlipRect(Rect& rect)
{
    rect.top = Swap(rect.top);
    rect.left = Swap(rect.left);
    rect.bottom = Swap(rect.bottom);
    rect.right = Swap(rect.right);
    return rect;
}
