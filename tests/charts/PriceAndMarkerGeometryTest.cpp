// Price-bar and candle sizes, the hollow-candle rule, the trading-system marker
// glyphs and caption texts.
#include "charts/PriceBarGeometry.h"
#include "charts/SystemMarkerGlyphs.h"
#include "foundation/BRGBAColorRec.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using PriceAndMarkerGeometryTest = TestEnvironment;

TEST_F(PriceAndMarkerGeometryTest, BarSizesAndCandleBodies)
{
    struct Case { int16_t spacing, width, tickLength, tickThickness; };
    // The pairs 7/8 and 15/16 sit on either side of a step: the width goes from 1 to 2 at spacing
    // 8, and the tick length from 1 to 2 at 16. The three sizes step independently, so 20 has the
    // wider bar but still a tick 1 thick.
    for (const Case& c : {Case{7, 1, 1, 1}, Case{8, 2, 1, 1}, Case{15, 2, 1, 1}, Case{16, 2, 2, 1},
                          Case{20, 3, 2, 1}, Case{26, 3, 2, 2}, Case{45, 4, 2, 2}}) {
        const PriceBarSizes sizes = PriceBarSizesForSpacing(c.spacing);
        EXPECT_EQ(sizes.width, c.width) << c.spacing;
        EXPECT_EQ(sizes.tickLength, c.tickLength) << c.spacing;
        EXPECT_EQ(sizes.tickThickness, c.tickThickness) << c.spacing;
    }
    struct Body { int16_t spacing, width; };
    // Each expected width is odd, which leaves a middle pixel column in the body. The width never
    // falls below 1, even for spacing 0.
    for (const Body& b : {Body{10, 5}, Body{8, 5}, Body{4, 3}, Body{3, 1}, Body{2, 1}, Body{1, 1}, Body{0, 1}})
        EXPECT_EQ(CandleBodyWidth(b.spacing), b.width) << b.spacing;
}

TEST_F(PriceAndMarkerGeometryTest, HollowCandles)
{
    const BRGBAColorRec white{1, 1, 1, 1};
    const BRGBAColorRec black{0, 0, 0, 1};
    const BRGBAColorRec green{0, 0.6f, 0, 1};
    EXPECT_TRUE(CandleIsHollow(white, white));
    EXPECT_TRUE(CandleIsHollow(black, black));
    // The colours need not match exactly: a difference of 0.05 in red and green and 0.1 in blue
    // still counts as the same colour.
    EXPECT_TRUE(CandleIsHollow(white, BRGBAColorRec{0.95f, 0.95f, 0.9f, 1}));
    EXPECT_FALSE(CandleIsHollow(white, black));
    EXPECT_FALSE(CandleIsHollow(green, white));
}

// Turns each row byte into text, so that a failed comparison prints the glyph as a picture. The
// number of rows is kept as returned, so a missing or extra row fails too.
std::vector<std::string> Picture(int32_t shape)
{
    std::vector<std::string> rows;
    for (uint8_t row : SystemMarkerGlyphRows(shape)) {
        std::string text;
        // Bit 0x10 is the leftmost pixel and 0x01 the rightmost: 0x11 gives "X...X" and 0x0E gives
        // ".XXX.". The upper three bits are not looked at.
        for (int c = 0; c < 5; ++c)
            text += (row & (0x10 >> c)) ? 'X' : '.';
        rows.push_back(text);
    }
    return rows;
}

TEST_F(PriceAndMarkerGeometryTest, MarkerGlyphsPixelByPixel)
{
    using Rows = std::vector<std::string>;
    // Ordered by shape number from 1, so shape 5, the ring, is at index 4.
    const Rows expected[] = {
        {".....", ".XXX.", ".XXX.", ".XXX.", "....."}, {"..X..", ".XXX.", "XXXXX", ".XXX.", "..X.."},
        {".XXX.", "XXXXX", "XXXXX", "XXXXX", ".XXX."}, {".XXX.", "XXXXX", "XX.XX", "XXXXX", ".XXX."},
        {".XXX.", "X...X", "X...X", "X...X", ".XXX."}, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"},
        {"XXXXX", "XXXXX", "XX.XX", "XXXXX", "XXXXX"}, {"XXXXX", "X...X", "X...X", "X...X", "XXXXX"},
    };
    for (int32_t shape = 1; shape <= 8; ++shape)
        EXPECT_EQ(Picture(shape), expected[shape - 1]) << shape;
    // A number outside 1 to 8 still gives five rows, all blank, not an empty list.
    EXPECT_EQ(Picture(0), (Rows(5, ".....")));
    EXPECT_EQ(Picture(9), (Rows(5, ".....")));

    // Runs cover exactly the set pixels: the ring's middle rows are two single pixels.
    const std::vector<GlyphRun> ring = SystemMarkerGlyphRuns(5);
    // One run each for the top and bottom rows and two for each of the three middle rows: 1 + 3 x
    // 2 + 1 = 8. Offsets count from the centre pixel, so columns 1 to 3 of the top row become dx
    // -1 to 1, with both ends included.
    ASSERT_EQ(ring.size(), 8u);
    EXPECT_EQ(ring[0].dy, -2);
    EXPECT_EQ(ring[0].dxFirst, -1);
    EXPECT_EQ(ring[0].dxLast, 1);
    EXPECT_EQ(ring[1].dy, -1);
    EXPECT_EQ(ring[1].dxFirst, -2);
    EXPECT_EQ(ring[1].dxLast, -2);
    // Runs go from top to bottom and from left to right within a row, so this is the right-hand
    // pixel of the row at dy -1.
    EXPECT_EQ(ring[2].dxFirst, 2);
    EXPECT_TRUE(SystemMarkerGlyphRuns(12).empty());
}

TEST_F(PriceAndMarkerGeometryTest, CaptionWordsPerForm)
{
    const uint8_t entryBuy = kSystemEventEntry | kSystemEventBuy;
    // A sell has no bit of its own: it is the absence of the buy bit, just as an exit is the
    // absence of the entry bit. An exit that buys closes a short, hence "Exit Short" and "ES"
    // below.
    const uint8_t entrySell = kSystemEventEntry;
    const uint8_t exitBuy = kSystemEventBuy;
    const uint8_t exitSell = 0;
    struct Case { int32_t form; uint8_t flags; bool profit; const char* text; };
    // The profit flag matters only for exits here: form 11 adds the amount after "EL", but an
    // entry with the flag set stays a plain "L". Form 13 shows the amount alone, and form 4 gives
    // an empty caption.
    const Case cases[] = {
        {1, entryBuy, false, "BUY"}, {1, exitSell, false, "SELL"}, {2, exitBuy, false, "EXIT"},
        {2, entrySell, false, "SELL"}, {3, entryBuy, false, "Enter Long"}, {7, exitSell, false, "Exit Long"},
        {3, exitBuy, false, "Exit Short"}, {5, exitSell, false, "Sell"}, {9, exitBuy, false, "B"},
        {10, exitBuy, false, "E"}, {11, exitBuy, false, "ES"}, {11, exitSell, false, "EL"},
        {11, entrySell, false, "S"}, {4, entryBuy, false, ""}, {13, exitSell, true, "+12.50"},
        {11, exitSell, true, "EL +12.50"}, {11, entryBuy, true, "L"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSystemMarkerCaption(c.form, c.flags, c.profit, BPrice::FromDouble(12.5), 2).ToUTF8(), c.text)
            << c.form << "/" << int(c.flags);
    // A loss carries just its minus sign, while a gain gets an explicit plus.
    EXPECT_EQ(BuildSystemMarkerCaption(13, exitBuy, true, BPrice::FromDouble(-3), 2).ToUTF8(), "-3.00");
}

TEST_F(PriceAndMarkerGeometryTest, CaptionOffsets)
{
    EXPECT_EQ(SystemMarkerCaptionOffset(2, true), 7);
    EXPECT_EQ(SystemMarkerCaptionOffset(3, true), 8);
    EXPECT_EQ(SystemMarkerCaptionOffset(3, false), 17);
    EXPECT_EQ(SystemMarkerCaptionOffset(1, true), 0);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST(PointAndFigureBoxesTest, BoxSizesAndColumns)
{
    // A positive size is used as given, whatever the price. Zero means a box of 1, and a negative
    // size picks the box from the price level.
    EXPECT_EQ(PointAndFigureBoxSize(0.25, 500), 0.25);
    EXPECT_EQ(PointAndFigureBoxSize(0, 500), 1.0);
    EXPECT_EQ(PointAndFigureBoxSize(-1, 19.5), 0.5);
    // A band's lower limit belongs to the band: 19.5 still gives 0.5, but 20 gives 1 and 100 gives
    // 2.
    EXPECT_EQ(PointAndFigureBoxSize(-1, 20), 1.0);
    EXPECT_EQ(PointAndFigureBoxSize(-1, 100), 2.0);

    // X column 20 -> 50 in boxes of 10; O column 40 -> 20 includes the box at 20.
    const auto x = PointAndFigureColumnBoxes(20, 50, 10, 0, 100);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0].low, 20.0);
    EXPECT_EQ(x[2].high, 50.0);
    const auto o = PointAndFigureColumnBoxes(40, 20, 10, 0, 100);
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].low, 40.0);
    EXPECT_EQ(o[2].low, 20.0);
    // Only the boxes meeting the range, however long the column.
    const auto clipped = PointAndFigureColumnBoxes(0, 1e9, 1, 500, 502);
    // Boxes that only touch the range count as well, so 499 to 500 and 502 to 503 join the two
    // inside it.
    ASSERT_EQ(clipped.size(), 4u);
    EXPECT_EQ(clipped.front().low, 499.0);
    EXPECT_EQ(clipped.back().low, 502.0);
    // Level-dependent boxes cross the bands at 20 and 100.
    const auto level = PointAndFigureColumnBoxes(19, 104, -1, 0, 1000);
    ASSERT_GE(level.size(), 3u);
    EXPECT_EQ(level[0].high - level[0].low, 0.5);
    EXPECT_EQ(level.back().high - level.back().low, 2.0);
    // A column that starts and ends at the same price has no boxes.
    EXPECT_TRUE(PointAndFigureColumnBoxes(30, 30, 1, 0, 100).empty());
}

} // namespace
} // namespace vexil::test
