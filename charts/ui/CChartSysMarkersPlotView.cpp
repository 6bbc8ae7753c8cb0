/*
 * Paints the trade events of the drawn bars in two passes: first glyphs at a bar's two event
 * prices, then captions copied from four styles prepared once per draw. The two prices come from
 * the series' high and openInterest fields, and their event bits from secondWord. A price's
 * magnitude gives the position, while its sign and the entry bit choose the caption style. Draw
 * records the bounds of each caption it paints, and HitTest answers from that list, so the list
 * has to match the picture on screen.
 */
#include "charts/ui/CChartSysMarkersPlotView.h"

#include "app/ui/ChartMenuIconPainter.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartShading.h"
#include "charts/SystemMarkerGlyphs.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr UniChar kMarkerUpArrow = 0x2191;
constexpr UniChar kMarkerDownArrow = 0x2193;

// The colour indexes (text, fill, frame, symbol) of the two caption styles.
constexpr std::array<size_t, 4> kStyleA{3, 5, 7, 1};
constexpr std::array<size_t, 4> kStyleB{4, 6, 8, 2};

} // namespace

bool CChartSysMarkersPlotView::Flag(int32_t index) const
{
    // An index past the end reads as unset, and so does a negative one, which the cast turns into
    // a huge value. A spec with a short flag list can therefore still be drawn.
    const auto& flags = mSpec.displayParams.flags.items;
    return size_t(index) < flags.size() && flags[size_t(index)] != 0;
}

int32_t CChartSysMarkersPlotView::Long(int32_t index) const
{
    // Same bounds rule as Flag, with 0 for an absent entry.
    const auto& longs = mSpec.displayParams.longs.items;
    return size_t(index) < longs.size() ? longs[size_t(index)] : 0;
}

ChartTextStyleCache& CChartSysMarkersPlotView::CaptionTextStyle()
{
    static ChartTextStyleCache style;
    return style;
}

ChartTextStyleCache& CChartSysMarkersPlotView::CaptionSymbolStyle()
{
    static ChartTextStyleCache style;
    return style;
}

void CChartSysMarkersPlotView::SetMarkersSpec(const CTradingSystemIndicatorSpec& spec, int16_t priceDecimals)
{
    mSpec = spec;
    mPriceDecimals = priceDecimals;
    Invalidate(0);
}

void CChartSysMarkersPlotView::Draw(StCGContext& context, int32_t flags)
{
    // The captions are dropped together with the picture, so that none from an earlier draw can
    // still be hit.
    if (context.Get() == nullptr || IsNothingToDraw()) {
        mCaptionRects.clear();
        return;
    }
    const HIRect bounds = GetBounds();
    const float height = bounds.size.height;
    const bool selected = IsSelected();
    StCGContextState state(context.Get());
    context.Get()->setRenderHint(QPainter::Antialiasing, false);
    vexil::ChartSelectionLook look(context, mBackground, selected, 0.65f, SelectionLayer(), flags);
    if (!look.Begin())
        return;   // the kept picture's captions are still the ones hit
    mCaptionRects.clear();
    QPainter& p = *context.Get();
    p.setRenderHint(QPainter::Antialiasing, false);
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    // Rounds before the conversion to a pixel, so 10.6 lands on row 11 and not 10. Both passes
    // place prices through it, which keeps glyphs and captions aligned.
    auto row = [&](BPrice v) { return vexil::SaturatingPixel(std::round(axis.ToPixel(v, scale).GetDouble())); };
    const std::span<const float> positions = Positions();
    // A colour index beyond the spec's list gives a default pair instead of reading past the end.
    auto colourPair = [&](size_t index) {
        const auto& colors = mSpec.colors.items;
        return index < colors.size() ? colors[index] : CChartDualRGBARec();
    };

    if (Flag(vexil::kTSFlagGlyph)) {
        const QColor glyph = vexil::ToChartQColor(look.Apply(vexil::ChartColor(colourPair(0), mBackground, flags)));
        const int32_t shape = Long(vexil::kTSLongGlyphShape);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (!IsDrawnBar(i))
                continue;
            // Positions count from the first visible bar but the series from its own start: with
            // mFirstVisible at 200, position 5 belongs to bar 205.
            const CQuoteLineRec& line = mData.series[mFirstVisible + int32_t(i)];
            // The sign only tells the kind of event, so it is removed for placing: -101.5 is drawn
            // at 101.5.
            const BPrice a = BPrice::FromScaled(std::fabs(line.high.GetScaled()));
            const BPrice b = BPrice::FromScaled(std::fabs(line.openInterest.GetScaled()));
            const int32_t x = int32_t(positions[i]);
            if (a.Nearest() != 0.0)
                ChartMenuIconPainter::DrawMarkerGlyph(p, x, row(a), shape, glyph);
            // Compared by magnitude, so prices of 50 and -50 share one glyph. The caption pass
            // compares them with their signs and gives that bar two captions.
            if (b.Nearest() != 0.0 && !(b == a))
                ChartMenuIconPainter::DrawMarkerGlyph(p, x, row(b), shape, glyph);
        }
    }

    const bool arrows = Flag(vexil::kTSFlagArrow);
    const bool texts = Flag(vexil::kTSFlagCaptionText);
    if (arrows || texts) {
        const int32_t placement = Long(vexil::kTSLongCaptionPlace);
        const int32_t offset = vexil::SystemMarkerCaptionOffset(placement, arrows);
        // The four caption styles: A-up, A-down, B-down, B-up.
        auto makeStyle = [&](UniChar symbol, int32_t side, const std::array<size_t, 4>& colours) {
            CChartTextItem caption(nullptr);
            caption.textShown = texts ? 1 : 0;
            caption.symbolShown = arrows ? 1 : 0;
            caption.enclosure = vexil::kEnclosureRectangle;
            caption.pointer = vexil::kPointerNone;
            caption.textSize = 12;
            caption.symbolSize = 14;
            caption.textColorSet = 1;
            caption.fillShown = Flag(vexil::kTSFlagCaptionFilled) ? 1 : 0;
            caption.frameShown = Flag(vexil::kTSFlagCaptionFramed) ? 1 : 0;
            caption.anchored = 0;
            caption.symbol = symbol;
            caption.symbolSide = side;
            caption.textColor = colourPair(colours[0]);
            caption.fillColor = colourPair(colours[1]);
            caption.frameColor = colourPair(colours[2]);
            caption.symbolColor = colourPair(colours[3]);
            // Has to follow the colour assignments above, which would otherwise overwrite the
            // print colours.
            if ((flags & vexil::kChartDrawBlackAndWhite) != 0)
                CChartTextItem::SetPrintColors(caption);
            return caption;
        };
        const CChartTextItem aUp = makeStyle(kMarkerUpArrow, vexil::kSymbolAbove, kStyleA);
        const CChartTextItem aDown = makeStyle(kMarkerDownArrow, vexil::kSymbolBelow, kStyleA);
        const CChartTextItem bDown = makeStyle(kMarkerDownArrow, vexil::kSymbolBelow, kStyleB);
        const CChartTextItem bUp = makeStyle(kMarkerUpArrow, vexil::kSymbolAbove, kStyleB);
        const int32_t form = Long(vexil::kTSLongCaptionForm);
        const bool withProfit = Flag(vexil::kTSFlagExitProfit);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (!IsDrawnBar(i))
                continue;
            const CQuoteLineRec& line = mData.series[mFirstVisible + int32_t(i)];
            // Unsigned, so that the shift below brings in zeros. The lowest byte belongs to the
            // event in high and the next one to the event in openInterest: 0x0503 gives 0x03 to
            // the first and 0x05 to the second.
            const uint32_t eventFlags = uint32_t(line.secondWord);
            for (int event = 0; event < 2; ++event) {
                const BPrice v = event == 0 ? line.high : line.openInterest;
                // A price of zero means no event in that slot, and an openInterest equal to high,
                // sign included, counts as the same event.
                if (v.Nearest() == 0.0 || (event == 1 && v == line.high))
                    continue;
                const uint8_t f = uint8_t(eventFlags >> (8 * event));
                const bool buy = (f & vexil::kSystemEventBuy) != 0;
                const bool entry = (f & vexil::kSystemEventEntry) != 0;
                int32_t y = 0;
                // Placement 3 hangs the caption on the bar's close or open instead of the event
                // price. With an offset of 10, a buy whose close is on row 120 goes to 130, and a
                // sell whose open is on row 100 goes to 91.
                if (placement == 3)
                    y = buy ? row(line.close) + offset : row(line.open) - offset + 1;
                else
                    y = row(BPrice::FromScaled(std::fabs(v.GetScaled()))) + (buy ? offset : -offset);
                // Zero was skipped above, so the other branch means a negative price. Style A thus
                // colours up entries and down exits, style B down entries and up exits: 50 with
                // the entry bit takes aUp, -50 without it takes aDown.
                CChartTextItem caption = v > BPrice() ? (entry ? aUp : bUp) : (entry ? bDown : aDown);
                if (texts) {
                    caption.text = vexil::BuildSystemMarkerCaption(form, f, withProfit, line.volume, mPriceDecimals);
                    // Without a text only the text part is turned off; an arrow, if asked for, is
                    // still drawn.
                    if (caption.text.GetLength() == 0)
                        caption.textShown = 0;
                }
                caption.xOffset = positions[i];
                caption.yOffset = float(y);
                ChartTextItemRects rects;
                DrawChartTextItem(context, bounds, selected, true, mData, mXPositions, mFirstVisible, mLastVisible,
                                  mAxis, mBackground, caption, rects, CaptionTextStyle(), CaptionSymbolStyle(), flags,
                                  nullptr, TextItemFit::InsideFrame);
                mCaptionRects.push_back(rects.bounds);
            }
        }
    }
    look.End();
}

ControlPartCode CChartSysMarkersPlotView::HitTest(HIPoint point)
{
    if (IsNothingToDraw() || !ContainsPoint(point))
        return 0;
    // Left and top edges count as inside, right and bottom edges do not: a caption at x 10 with
    // width 20 is hit from 10 up to just below 30.
    for (const HIRect& r : mCaptionRects)
        if (point.x >= r.origin.x && point.y >= r.origin.y && point.x < r.origin.x + r.size.width &&
            point.y < r.origin.y + r.size.height)
            return 1;
    return 0;
}
