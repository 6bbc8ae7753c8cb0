/*
 * Shades the visible bars on which the position held is long or short, and hit-tests that shading.
 * The position of a bar travels in the open interest field of its quote line, while the shading
 * mode, colours and edge flag come from the copied spec. Draw fills the stippled bands first and
 * then, in the two modes bounded by a pair of prices, strokes solid edges over them. HitTest
 * builds its spans with the same GetShadeSpan and the same axis height, so prices land on the same
 * pixels as in Draw.
 */
#include "charts/ui/CChartShadingPlotView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartShading.h"
#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kLongPosition = 1;
constexpr int32_t kShortPosition = -1;
constexpr size_t kLongShadingColour = 9;
constexpr size_t kShortShadingColour = 10;

// Rounds to the nearest whole number, so 0.6 counts as 1 (long) and -1.0 as -1 (short). Callers
// compare for exactly 1 or -1; a bar holding 0 or 2 is left unshaded.
int32_t PositionOf(const CQuoteLineRec& line)
{
    return vexil::SaturatingPixel(std::round(line.openInterest.GetDouble()));
}

} // namespace

int32_t CChartShadingPlotView::ShadingMode() const
{
    const auto& longs = mSpec.displayParams.longs.items;
    // A list too short to hold the mode counts as no shading, which also hides the plot through
    // IsPlotShown.
    return size_t(vexil::kTSLongShading) < longs.size() ? longs[vexil::kTSLongShading] : vexil::kShadingNone;
}

bool CChartShadingPlotView::IsPlotShown() const
{
    return ShadingMode() != vexil::kShadingNone;
}

void CChartShadingPlotView::SetShadingSpec(const CTradingSystemIndicatorSpec& spec)
{
    mSpec = spec;
    Invalidate(0);
}

void CChartShadingPlotView::Draw(StCGContext& context, int32_t flags)
{
    if (context.Get() == nullptr || IsNothingToDraw())
        return;
    const float height = GetBounds().size.height;
    const int32_t mode = ShadingMode();
    StCGContextState state(context.Get());
    context.Get()->setRenderHint(QPainter::Antialiasing, false);
    vexil::ChartSelectionLook look(context, mBackground, IsSelected(), 0.65f, SelectionLayer(), flags);
    if (!look.Begin())
        return;
    QPainter& p = *context.Get();
    p.setRenderHint(QPainter::Antialiasing, false);
    auto colour = [&](size_t index) {
        const auto& colors = mSpec.colors.items;
        // A colour missing from the spec falls back to a default-constructed pair instead of
        // reading past the end.
        const CChartDualRGBARec pair = index < colors.size() ? colors[index] : CChartDualRGBARec();
        return vexil::ToChartQColor(look.Apply(vexil::ChartColor(pair, mBackground, flags)));
    };
    const QColor longColour = colour(kLongShadingColour);
    const QColor shortColour = colour(kShortShadingColour);
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    const std::span<const float> positions = Positions();
    const int32_t spacing = mBarSpacing;

    // Each pass collects the bars of one side in a single path and fills it once, longs before
    // shorts. Index i counts visible entries; adding mFirstVisible gives the bar in the series.
    for (const auto& [value, fill] : {std::pair{kLongPosition, longColour}, std::pair{kShortPosition, shortColour}}) {
        QPainterPath band;
        for (size_t i = 0; i < positions.size(); ++i) {
            if (!IsDrawnBar(i))
                continue;
            const CQuoteLineRec& line = mData.series[mFirstVisible + int32_t(i)];
            if (PositionOf(line) != value)
                continue;
            const vexil::ShadeSpan span = GetShadeSpan(mode, line, height, axis, scale);
            const int32_t top = vexil::SaturatingPixel(std::round(std::min(span.first, span.second)));
            // The extra row makes both end rows part of the band: a span from 20.4 to 50.6 starts
            // at row 20 and takes 30 + 1 rows, 20 to 50. A span of no height still shows as one
            // row.
            const int32_t rows = vexil::SaturatingPixel(std::round(std::fabs(span.second - span.first))) + 1;
            band.addRect(int32_t(positions[i]), top, spacing, rows);
        }
        p.fillPath(band, ChartPlotPainter::StippleBrush(fill));
    }

    const auto& displayFlags = mSpec.displayParams.flags.items;
    const bool edges =
        size_t(vexil::kTSFlagShadingEdges) < displayFlags.size() && displayFlags[vexil::kTSFlagShadingEdges] != 0;
    if (edges && (mode == vexil::kShadingHighLow || mode == vexil::kShadingOpenClose)) {
        // Indexed by bar number over the whole data range, not just the visible part, so that a
        // run which began before the first visible bar can be told from one that starts there.
        // Entries outside first to last stay 0.
        std::vector<int32_t> held(size_t(mData.GetCount()), 0);
        for (int32_t i = mData.first; i <= mData.last; ++i)
            held[size_t(i)] = PositionOf(mData.series[i]);
        const int16_t firstEdge = mode == vexil::kShadingHighLow ? 4 : 2;    // High or Open
        const int16_t secondEdge = mode == vexil::kShadingHighLow ? 8 : 16;  // Low or Close
        auto row = [&](BPrice v) { return vexil::SaturatingPixel(std::round(axis.ToPixel(v, scale).GetDouble())); };
        for (const auto& [value, stroke] : {std::pair{kLongPosition, longColour}, std::pair{kShortPosition, shortColour}})
            for (size_t i = 0; i < positions.size(); ++i) {
                if (!IsDrawnBar(i))
                    continue;
                const int32_t bar = mFirstVisible + int32_t(i);
                const CQuoteLineRec& line = mData.series[bar];
                if (held[size_t(bar)] != value)
                    continue;
                const int32_t x = int32_t(positions[i]);
                const int32_t y1 = row(line.GetField(firstEdge));
                const int32_t y2 = row(line.GetField(secondEdge));
                p.fillRect(x, y1, spacing, 1, stroke);
                p.fillRect(x, y2, spacing, 1, stroke);
                const vexil::ShadingEdges ends = vexil::GetShadingEdges(held, mData.first, mData.last, bar, value);
                // The first price may lie above or below the second, as with open and close, hence
                // min and abs. With rows 40 and 52 the side is 13 pixels high; at x 100 and a
                // spacing of 6 the start side is column 100 and the end side column 105.
                if (ends.start)
                    p.fillRect(x, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, stroke);
                if (ends.end)
                    p.fillRect(x + spacing - 1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, stroke);
            }
    }
    look.End();
}

ControlPartCode CChartShadingPlotView::HitTest(HIPoint point)
{
    int32_t first = -1;
    int32_t last = -1;
    if (!FindBarsNear(point, first, last))
        return 0;
    const int32_t mode = ShadingMode();
    const vexil::ValueScale axis = ScaleFor(GetBounds().size.height);
    const BPrice scale = axis.Scale();
    // Both stay empty when none of the bars near the point is drawn, and that counts as a miss.
    std::optional<float> low;
    std::optional<float> high;
    for (int32_t e = first; e <= last; ++e) {
        if (!IsDrawnBar(size_t(e)))
            continue;
        // Hits take the full-height modes as a band 0..10.
        const vexil::ShadeSpan span = GetShadeSpan(mode, mData.series[mFirstVisible + e], 10.0f, axis, scale);
        low = low ? std::min(*low, span.first) : span.first;
        high = high ? std::max(*high, span.second) : span.second;
    }
    if (!low)
        return 0;
    // Ten pixels of slack on either side: a span from 100 to 140 is hit from 90 to 150.
    return point.y >= *low - 10.0f && point.y <= *high + 10.0f ? 1 : 0;
}
