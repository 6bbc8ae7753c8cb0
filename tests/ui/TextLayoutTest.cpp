/*
 * Checks text measuring, aligned drawing origins, shortening with an ellipsis and the hatch
 * pattern. SetTextMeasurer swaps in a SetMetrics object with chosen numbers, so the expected
 * positions do not depend on installed fonts; nullptr goes back to the default measures. The
 * measurers are locals of the tests, and TearDown clears the pointer so that no later test
 * measures with one that is gone.
 */
#include "ui/BTextLayout.h"

#include "ui/BColorStringDrawing.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QPainter>

#include <vector>

namespace vexil::test {
namespace {

// Every text is unitWidth per unit wide, ascent 9.6, descent 2.4, glyph top -12.
class SetMetrics : public TextMeasurer
{
public:
    explicit SetMetrics(float unitWidth, float fixedWidth = -1) : mUnit(unitWidth), mFixed(fixedWidth) {}
    TextMetrics Measure(const BCFString& text, const FontSpec&) const override
    {
        TextMetrics m;
        // A fixed width of 0 or more wins; the default of -1 makes the width follow the text's
        // length.
        m.width = mFixed >= 0 ? mFixed : mUnit * float(text.GetLength());
        m.ascent = 9.6f;
        m.descent = 2.4f;
        m.imageTop = -12;
        m.imageWidth = m.width;
        m.imageHeight = 14;
        return m;
    }

private:
    float mUnit;
    float mFixed;
};

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { test::EnsureApplication(); }
    void TearDown() override { SetTextMeasurer(nullptr); }

    const ATSUStyle style = CreateATSUStyle(BCFString("DejaVu Sans"), 10, false, false, false);
};

TEST_F(TextLayoutTest, BlockCountsEmptyLinesAsX)
{
    SetTextMeasurer(nullptr);   // 6 px a unit, ascent 8, descent 2 at size 10
    struct Case { const char* text; float width; float height; };
    // A return separates lines, so "ab\r\rcde" has three lines of 10 pixels, 30 high, and the
    // widest is "cde" at 3 * 6 = 18. An empty line is as wide as one 6 pixel unit; empty text is
    // one such line and a single return makes two.
    const Case cases[] = {
        {"ab\r\rcde", 18, 30},
        {"\r", 6, 20},
        {"", 6, 10},
        {"abc", 18, 10},
    };
    for (const Case& c : cases) {
        const auto [width, height] = MeasureTextBlock(BCFString(c.text), style);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
    const BTextLayout line(BCFString("abc"), style);
    EXPECT_EQ(MeasureTextBlock(BCFString("abc"), style),
              std::make_pair(MeasureTextWidth(BCFString("abc"), style), line.GetLineHeight()));
}

TEST_F(TextLayoutTest, AlignedOrigin)
{
    // The fractional width shows that sizes are truncated, not rounded: 7.8 becomes 7, giving x 97
    // centred and 93 at the right, where rounding to 8 would give 96 and 92.
    const SetMetrics metrics(0, 7.8f);
    SetTextMeasurer(&metrics);
    const BTextLayout layout(BCFString("text"), style);
    struct Case { int16_t horizontal; int16_t vertical; float x; float y; };
    const Case cases[] = {
        {1, 0, 97, 60},      // centred: 7 / 2 truncated; top: + (int)(9.6 + 1)
        {-1, -1, 93, 48},    // right: - (int)7.8; bottom: - (int)2.4
        {0, 999, 100, 56},   // glyphs centred: + floor((1 + 12) / 2)
        {2, 5, 100, 55},     // ascent centred: + floor((9.6 + 0.5) / 2)
    };
    for (const Case& c : cases) {
        const HIPoint origin = layout.AlignedOrigin(100, 50, c.horizontal, c.vertical);
        EXPECT_EQ(origin.x, c.x) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(origin.y, c.y) << c.horizontal << "/" << c.vertical;
    }
}

TEST_F(TextLayoutTest, ColorStringDrawsRunsFromTheAlignedStart)
{
    const SetMetrics metrics(10);
    SetTextMeasurer(&metrics);
    BColorString text(BCFString("01234"), BRGBAColorRec{1, 0, 0, 1});
    text.AppendColored(BCFString("56789"), BRGBAColorRec{0, 0, 1, 1});
    QImage image(400, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    struct Case { int16_t alignment; float end; };
    // Alignment -1 ends the text at x 200 and 0 starts it there. The centred end of 249.75 means a
    // start at 149.75, a quarter pixel left of the exact half.
    const Case cases[] = {{1, 249.75f}, {-1, 200}, {0, 300}};   // width 100 from x 200
    for (const Case& c : cases)
        EXPECT_EQ(DrawColorString(text, &painter, style, 200, 20, c.alignment, 1, true), c.end) << c.alignment;
}

TEST_F(TextLayoutTest, ColorStringTooWideIsShortenedWithAnEllipsis)
{
    const SetMetrics metrics(10);   // 10 px a unit
    SetTextMeasurer(&metrics);
    const BRGBAColorRec red{1, 0, 0, 1};
    const BRGBAColorRec blue{0, 0, 1, 1};
    BColorString text(BCFString("01 34"), red);
    text.AppendColored(BCFString("56789"), blue);
    struct Case { float width; const char* fitted; std::vector<BColorStringRec> runs; };
    // The ellipsis takes its 10 pixels first: 75 leaves 65, room for six units, and 45 leaves 35
    // for "01 ", whose blank is then dropped. It forms a run of its own even when the run before
    // has the same colour, and it is returned even for a width of 5 that cannot hold it.
    const Case cases[] = {
        {100, "01 3456789", {{5, red}, {5, blue}}},          // fits as it is
        {75, "01 345\u2026", {{5, red}, {1, blue}, {1, blue}}},   // six units and the ellipsis
        {65, "01 34\u2026", {{5, red}, {1, red}}},    // the ellipsis in the last kept colour
        {45, "01\u2026", {{2, red}, {1, red}}},       // no blank before the ellipsis
        {5, "\u2026", {{1, red}}},                    // nothing fits
    };
    for (const Case& c : cases) {
        const BColorString fitted = FitColorString(text, style, c.width);
        EXPECT_EQ(fitted.GetText().ToUTF8(), c.fitted) << c.width;
        EXPECT_EQ(fitted.GetRuns(), c.runs) << c.width;
    }
}

TEST_F(TextLayoutTest, HatchPaintsTwoDotsOfFour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter painter(&image);
        painter.fillRect(image.rect(), QBrush(Qt::red, GetHatchPattern()));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixelColor(x, y), (x + y) % 2 == 0 ? QColor(Qt::red) : QColor(Qt::white)) << x << "," << y;
}

} // namespace
} // namespace vexil::test
