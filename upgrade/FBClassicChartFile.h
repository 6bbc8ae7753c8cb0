#pragma once
// The older product's chart record ('vXLc'), held by a saved chart and a chart
// template, and the chart suite that holds several ('vXLs'). A record is its
// start, a quote-file reference, a 7012-byte fixed part with eleven pane records,
// the plot, text and trend-line records, and each plot's raw indicator bytes.

#include "upgrade/FBClassicRead.h"

#include <array>
#include <memory>
#include <vector>

namespace FB {

inline constexpr int32_t kClassicChartFixedSize = 7012;
inline constexpr int32_t kClassicPaneCount = 11;
inline constexpr int32_t kClassicPlotSize = 35;
inline constexpr int32_t kClassicTextSize = 344;
inline constexpr int32_t kClassicTrendLineSize = 128;

// One value axis of a pane (80 bytes in the file).
struct cwAxisRec
{
    int32_t priceMultiplier = 0;
    int16_t decimals = 0;
    int16_t scaleMode = 0;
    int16_t logScale = 0;
    int16_t gridShade = 0;
    int16_t gridFrequency = 0;
    int32_t maximum = 0;
    int32_t minimum = 0;
    int16_t location = 0;

    void StreamIn(BStream& stream);
};

struct cwPaneRec
{
    int16_t top = 0;      // ten-thousandths of the chart height
    int16_t bottom = 0;
    int16_t headingAlignment = 0;
    int16_t headingDisplayType = 0;
    StrField<255> headingText{};
    std::array<cwAxisRec, 2> axes{};

    void StreamIn(BStream& stream);
};

struct cwPlotRec
{
    int16_t pane = 0;   // 1-based
    int16_t axis = 0;   // 1 = first axis
    int16_t typeId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::array<uint8_t, 21> extra{};
};

struct cwTextRec
{
    int16_t pane = 0;
    int16_t axis = 0;
    std::array<int16_t, 3> colourCodes{};
    StrField<255> text{};
    int16_t pointerCode = 0;
    int16_t pointerColourCode = 0;
    int16_t flag = 0;
    int16_t horizontalOffset = 0;
    int16_t verticalOffset = 0;
    uint32_t date = 0;
    int32_t price = 0;
};

struct TLRec
{
    int16_t pane = 0;
    int16_t axis = 0;
    int16_t kind = 0;
    int16_t flag = 0;
    RGBColor colour;
    int16_t linePattern = 0;
    uint32_t date1 = 0;
    uint32_t date2 = 0;
    int32_t price1 = 0;
    int32_t price2 = 0;
};

// A plot's indicator bytes, still big-endian, by its old type id.
struct plotInfoRec
{
    int16_t typeId = 0;
    std::vector<uint8_t> data;
};

struct ChartFile
{
    CommonStart start;
    int16_t referenceLength = 0;      // > 0 alias record, < 0 raw bytes with the ticker, 0 none
    std::vector<uint8_t> reference;   // abs(referenceLength) bytes
    int16_t secType = 0;
    Rect bounds;
    RGBColor background;
    std::array<RGBColor, 3> colours{};   // first, second, third chart colour
    int16_t flagWord = 0;
    StrField<255> text{};
    std::array<int16_t, 8> dateAxis{};   // record offsets 384..398
    uint32_t axisDate1 = 0;
    uint32_t axisDate2 = 0;
    int16_t gridFade = 0;
    int16_t dateAxisSetting = 0;   // record offset 410
    int16_t paneCount = 0;
    int16_t plotCount = 0;
    int16_t textCount = 0;
    int16_t trendLineCount = 0;
    std::array<cwPaneRec, kClassicPaneCount> panes{};
    int16_t chartFlags = 0;   // record offset 6532
    std::vector<cwPlotRec> plots;
    std::vector<cwTextRec> texts;
    std::vector<TLRec> trendLines;
    std::vector<plotInfoRec> plotInfos;   // one per plot, same order
    StrField<11> chartTicker{};

    // One record from the stream's position: 98763 for a kind letter other than
    // 'c'; kFileDamaged for a count the bytes left cannot hold or a plot whose
    // old type has no known data size; the stream's read error when short.
    void StreamIn(BStream& stream);
};

struct ChartSuiteFile
{
    CommonStart start;
    std::vector<std::shared_ptr<ChartFile>> charts;   // file order

    void StreamIn(BStream& stream);
};

} // namespace FB

// Bytes of raw indicator data that follow a plot of the old type id; 0 for an id
// the old product never wrote.
int16_t GetClassicIndicatorDataSize(int16_t typeId);
// Swap the bytes of each int16 in place (groups inside raw indicator data).
RGBColor& FlipRGBColor(RGBColor& colour);
Rect& FlipRect(Rect& rect);
