#include "ui/StCGContext.h"

#include "tests/ui/RectTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BColorStringDrawing.h"
#include "ui/PickRGBColor.h"
#include "ui/QtEventTarget.h"
#include "ui/QtTextMeasurer.h"
#include "ui/StCGShadow.h"
#include "ui/StQDState.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QTimer>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vexil::test {
namespace {

using vexil::test::Frame;

const BRGBAColorRec kRed{1, 0, 0, 1};
const BRGBAColorRec kBlue{0, 0, 1, 1};

// The rows and columns of pixels that are not white within a band of rows.
struct Ink
{
    int top = -1, bottom = -1, left = -1, right = -1;
    bool Any() const { return top >= 0; }
};

Ink InkIn(const QImage& image, int fromRow, int toRow)
{
    Ink ink;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

class DrawingRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        SetTextMeasurer(&measurer);
        image.fill(Qt::white);
    }
    void TearDown() override { SetTextMeasurer(nullptr); }

    QtTextMeasurer measurer;
    QImage image{160, 120, QImage::Format_RGB32};
    const ATSUStyle style = CreateATSUStyle(BCFString("DejaVu Sans"), 12, false, false, false);
};

TEST_F(DrawingRenderTest, AlignedLinesAndFills)
{
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        StCGContext context(&painter);
        context.SetLineWidth(1);
        context.SetStrokeColor(kRed);
        // Aligned, a one-pixel line covers its row exactly and ends flat on the
        // half-pixels of its end points.
        context.MoveToPoint(10, 5, true);
        context.AddLineToPoint(30, 5, true);
        context.StrokePath();
        context.SetFillColor(kBlue);
        context.FillRoundedRect(Frame(10, 15, 40, 20), 0);
        context.FillRoundedRect(Frame(60, 15, 40, 20), 8);
        {
            StCGContextState state(&painter);
            state.SetFillColor(kRed);
        }
        context.AddEllipseInRect(Frame(110, 15, 40, 20), false);
        context.FillPath();
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        context.DrawImage(140.6f, 100.4f, dot, true);   // snapped to (141, 100)
    }
    const QColor red(Qt::red), blue(Qt::blue), white(Qt::white);
    struct Probe { int x, y; QColor colour; };
    const Probe probes[] = {
        {11, 5, red}, {29, 5, red},            // the line's inner pixels
        {20, 4, white}, {20, 6, white},        // one row only
        {9, 5, white}, {31, 5, white},         // flat ends: nothing beyond the end pixels
        {10, 15, blue}, {49, 34, blue},        // a plain rectangle fills to its corners
        {50, 35, white},
        {60, 15, white}, {99, 34, white},      // rounded corners stay empty
        {68, 15, blue}, {80, 25, blue},
        {130, 25, blue},                       // the ellipse is filled with the restored brush
        {111, 16, white},
        {141, 100, red}, {142, 101, red}, {140, 100, white}, {141, 102, white},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The end pixels are half covered.
    for (int x : {10, 30}) {
        const QColor end = image.pixelColor(x, 5);
        EXPECT_NE(end, red) << x;
        EXPECT_NE(end, white) << x;
    }
}

TEST_F(DrawingRenderTest, ShadowFallsOnceBehindTheLayer)
{
    const BRGBAColorRec halfBlue{0, 0, 1, 0.5f};
    QImage direct = image;
    {
        // The shadow takes the layer's coverage: half-strength black, 4 pixels down right.
        QPainter painter(&direct);
        painter.fillRect(QRectF(14, 14, 20, 20), ToQColor(BRGBAColorRec{0, 0, 0, 0.5f}));
        painter.fillRect(QRectF(10, 10, 20, 20), ToQColor(halfBlue));
    }
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        {
            StCGShadow shadow(context, 0, 0, 0, 1, 4, 4, 0, true);
            EXPECT_NE(context.Get(), &painter);
            context.SetFillColor(halfBlue);
            context.AddRect(Frame(10, 10, 20, 20), false);
            context.FillPath();
            shadow.End();
            EXPECT_EQ(context.Get(), &painter);
            shadow.End();
        }
        context.SetFillColor(kRed);
        context.AddRect(Frame(100, 10, 10, 10), false);
        context.FillPath();
        StCGShadow blurred(context, 0, 0, 0, 1, 0, 0, 4, true);
        context.SetFillColor(kBlue);
        context.AddRect(Frame(60, 60, 10, 10), false);
        context.AddRect(Frame(150, 0, 10, 10), false);   // in the image's corner
        context.FillPath();
    }
    // A blur of 4 softens the shadow over 2 pixels beyond the layer's edge: each pixel
    // is the mean of a box of 5 x 5, the pixels past the image's edge counting as clear.
    // Black over white leaves 255 - alpha in red (give or take the compositing's rounding).
    const struct { int x, y, alpha; } soft[] = {
        {59, 65, 2 * 255 / 5},                // beside an edge: 2 of 5 columns
        {58, 58, 255 / 5 / 5},                // past a corner: 1 of 5 columns, 1 of 5 rows
        {149, 5, 2 * 255 / 5},                // beside the corner square
        {155, 11, 255 / 5},                   // below it: 1 of 5 rows
        {159, 11, 3 * 255 / 5 / 5},           // at the image's edge: 3 of 5 columns, 1 of 5 rows
    };
    for (const auto& p : soft)
        EXPECT_NEAR(image.pixelColor(p.x, p.y).red(), 255 - p.alpha, 1) << p.x << "," << p.y;
    EXPECT_EQ(image.pixelColor(57, 65), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(147, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(155, 12), QColor(Qt::white));
    struct Probe { int x, y; QColor colour; };
    const Probe probes[] = {
        {12, 12, direct.pixelColor(12, 12)},   // the layer, composed once
        {20, 20, direct.pixelColor(20, 20)},   // over its shadow
        {32, 32, direct.pixelColor(32, 32)},   // the shadow beyond the layer
        {8, 8, Qt::white}, {35, 35, Qt::white},
        {105, 15, Qt::red}, {112, 22, Qt::white},   // drawn after the end: no shadow
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(DrawingRenderTest, TextLiesWhereItsAlignmentPutsIt)
{
    const float width = MeasureTextWidth(BCFString("Hello"), style);
    const float lineHeight = BTextLayout(BCFString("X"), style).GetLineHeight();
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        context.SetUpForText(0, 0, 0, 1, true);
        context.DrawText(BCFString("Hello"), style, 10, 4, 0, 0);     // y is the top
        context.DrawText(BCFString("Hello"), style, 80, 70, 1, -1);   // centred, y is the bottom
        context.DrawText(BCFString(), style, 10, 100, 0, 0);
    }
    const Ink top = InkIn(image, 0, 40);
    ASSERT_TRUE(top.Any());
    EXPECT_GE(top.top, 4);
    EXPECT_LE(top.bottom, 4 + int(lineHeight) + 1);
    EXPECT_GE(top.left, 10);
    EXPECT_LE(top.right, 10 + int(width) + 1);

    // The descent reaches down to y: only a descender could touch it, and "Hello" has none.
    const Ink centred = InkIn(image, 40, 90);
    ASSERT_TRUE(centred.Any());
    EXPECT_LE(centred.bottom, 70);
    EXPECT_GE(centred.bottom, 70 - 4);
    EXPECT_LE(std::abs((centred.left + centred.right) / 2 - 80), 2);
    EXPECT_FALSE(InkIn(image, 90, 120).Any());   // the empty text drew nothing
}

TEST_F(DrawingRenderTest, ThemeTextBoxKeepsToItsBox)
{
    const BCFString text("A text far too long for its box");
    struct Case { int16_t flush; int16_t truncation; int16_t maxLines; };
    const Case cases[] = {
        {kHIThemeTextHorizontalFlushLeft, kHIThemeTextTruncationEnd, 1},
        {kHIThemeTextHorizontalFlushRight, kHIThemeTextTruncationMiddle, 1},
        {kHIThemeTextHorizontalFlushCenter, kHIThemeTextTruncationNone, 0},
    };
    for (const Case& c : cases) {
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            StCGContext context(&painter);
            context.SetUpForText(0, 0, 0, 1, false);
            context.DrawThemeTextBox(text, Frame(20, 20, 60, 40), c.flush, c.truncation, kThemeSystemFont,
                                     kThemeStateActive, c.maxLines, kHIThemeTextVerticalFlushTop);
        }
        const Ink ink = InkIn(image, 0, 120);
        ASSERT_TRUE(ink.Any()) << c.flush;
        EXPECT_GE(ink.left, 20) << c.flush;
        EXPECT_LE(ink.right, 79) << c.flush;
        EXPECT_GE(ink.top, 20) << c.flush;
        EXPECT_LE(ink.bottom, 59) << c.flush;
        // One line is truncated to fit, flush to its side; the wrapped text fills more rows.
        if (c.flush == kHIThemeTextHorizontalFlushLeft)
        {
            EXPECT_LE(ink.left, 22);
        }
        if (c.flush == kHIThemeTextHorizontalFlushRight)
        {
            EXPECT_GE(ink.right, 76);
        }
        if (c.maxLines == 0)
        {
            EXPECT_GT(ink.bottom - ink.top, 20);
        }
    }
}

TEST_F(DrawingRenderTest, MultilineTextKeepsTheEmptyLinesPlace)
{
    const int lineHeight = int(BTextLayout(BCFString("X"), style).GetLineHeight());
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        context.SetUpForText(0, 0, 0, 1, false);
        context.DrawMultilineText(BCFString("A\r\rB"), style, 10, 10, 0, 0);
    }
    EXPECT_TRUE(InkIn(image, 10, 10 + lineHeight).Any());
    EXPECT_FALSE(InkIn(image, 10 + lineHeight + 1, 10 + 2 * lineHeight).Any());
    EXPECT_TRUE(InkIn(image, 10 + 2 * lineHeight, 10 + 3 * lineHeight).Any());
    EXPECT_FALSE(InkIn(image, 10 + 3 * lineHeight + 1, 120).Any());
}

// Records the kinds of the events the application receives.
class KindRecorder : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        kinds.push_back(event.GetKind());
        return kEventNotHandledErr;
    }
    std::vector<uint32_t> kinds;
};

TEST(ColorPickerTest, AnswersWhetherTheConfirmedColourDiffers)
{
    test::ScopedTestEnvironment environment;
    test::EnsureApplication();
    struct Case { bool accept; QColor pick; bool answer; RGBColor after; };
    const RGBColor start{0x8000, 0x4000, 0xFFFF};
    const Case cases[] = {
        {true, QColor(0x80, 0x40, 0), true, {0x8080, 0x4040, 0}},
        {true, QColor(0x80, 0x40, 0xFF), false, start},   // kept as shown: the fine components stay
        {false, QColor::fromRgba64(0, 0, 0), false, start},                 // cancelled
    };
    for (const Case& c : cases) {
        KindRecorder recorder;
        GetApplicationEventTarget().InstallHandler(&recorder);
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(c.pick);
            c.accept ? dialog->accept() : dialog->reject();
        });
        RGBColor color = start;
        EXPECT_EQ(PickRGBColor(color), c.answer);
        EXPECT_EQ(color.red, c.after.red);
        EXPECT_EQ(color.green, c.after.green);
        EXPECT_EQ(color.blue, c.after.blue);
        EXPECT_EQ(recorder.kinds, (std::vector<uint32_t>{kEventColorPickerShown, kEventColorPickerDone}));
        GetApplicationEventTarget().RemoveHandler(&recorder);
    }
}

} // namespace

TEST_F(DrawingRenderTest, ScopedStateGivesColourAndFontBack)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    {
        const StQDState state(&painter, RGBColor{0, 0, 65535}, 0, 20, true);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
        EXPECT_EQ(painter.font().pixelSize(), 20);
        EXPECT_TRUE(painter.font().bold());
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.font().pixelSize(), 11);
    EXPECT_FALSE(painter.font().bold());

    EXPECT_TRUE(IsSameRGBColor(RGBColor{1, 2, 3}, RGBColor{1, 2, 3}));
    EXPECT_FALSE(IsSameRGBColor(RGBColor{1, 2, 3}, RGBColor{1, 2, 4}));
    StOwnedRegion region(Rect{10, 20, 30, 60});   // top, left, bottom, right
    EXPECT_EQ(region.Get()->boundingRect(), QRect(20, 10, 40, 20));
}

} // namespace vexil::test
