// Draws the application's named icons and document icons (32 by 32), the toolbars'
// image buttons (28 by 22) and the welcome picture as PNG files, so the windows have artwork of our own without shipping
// binary files in the repository.
// Usage: vexil-icon-art <folder> <name>...   writes <folder>/<name>.png for each name,
// <name>@2x.png at twice the size for screens of twice the density, and the same two
// in <folder>/light with light ink for dark palettes; an unknown name or a file that
// cannot be written fails the build.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

constexpr int kIconSize = 32;

// One palette for every glyph keeps the toolbars looking like one family.
// Ink and paper of the set being drawn: dark ink on light paper, or for dark palettes
// the two the other way round.
const QColor kDarkInk(0x2c, 0x3e, 0x50);
const QColor kLightPaper(0xfb, 0xfb, 0xf8);
const QColor kLightInk(0xe3, 0xe9, 0xef);
const QColor kDarkPaper(0x2f, 0x3b, 0x47);
QColor gInk = kDarkInk;
QColor gPaper = kLightPaper;
const QColor kUp(0x2e, 0x9e, 0x5b);
const QColor kDown(0xd0, 0x44, 0x3e);
const QColor kBlue(0x2f, 0x6f, 0xbf);
const QColor kAmber(0xe6, 0xa2, 0x2e);
const QColor kLeather(0x8a, 0x5a, 0x2b);

QPen InkPen(qreal width = 2.0, const QColor& color = gInk)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The two chart axes along the left and bottom edges.
void DrawAxes(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.drawLine(QPointF(4, 3), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
}

// A candle: wick from high to low, body from open to close, green when it closes up.
void DrawCandle(QPainter& p, qreal x, qreal high, qreal open, qreal close, qreal low)
{
    p.setPen(InkPen(1.0));
    p.drawLine(QPointF(x, high), QPointF(x, low));
    p.setBrush(close < open ? kUp : kDown);
    p.drawRect(QRectF(x - 2.5, std::min(open, close), 5, std::abs(close - open)));
}

void DrawCandlestickChart(QPainter& p)
{
    DrawAxes(p);
    DrawCandle(p, 9.5, 14, 22, 17, 25);
    DrawCandle(p, 15.5, 9, 17, 12, 20);
    DrawCandle(p, 21.5, 8, 11, 16, 19);
    DrawCandle(p, 27, 3, 15, 7, 17);
}

void DrawBriefcase(QPainter& p)
{
    p.setPen(InkPen(2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(11, 5, 10, 6), 2, 2);
    p.setBrush(kLeather);
    p.drawRoundedRect(QRectF(3, 9, 26, 19), 3, 3);
    p.setPen(InkPen(1.5));
    p.drawLine(QPointF(3, 17), QPointF(29, 17));
    p.setBrush(kAmber);
    p.drawRect(QRectF(14, 15, 4, 5));
}

void DrawWaveLine(QPainter& p)
{
    DrawAxes(p);
    QPainterPath wave;
    for (int x = 5; x <= 29; ++x)
    {
        const qreal y = 16 - 8 * std::sin((x - 5) * 3.14159265 / 8);
        if (x == 5)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(InkPen(2.5, kBlue));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void DrawFlask(QPainter& p)
{
    QPainterPath glass;
    glass.moveTo(12, 3);
    glass.lineTo(12, 12);
    glass.lineTo(4, 27);
    glass.lineTo(28, 27);
    glass.lineTo(20, 12);
    glass.lineTo(20, 3);
    glass.closeSubpath();
    QPainterPath liquid;
    liquid.moveTo(8.8, 18);
    liquid.lineTo(23.2, 18);
    liquid.lineTo(28, 27);
    liquid.lineTo(4, 27);
    liquid.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(gPaper);
    p.drawPath(glass);
    p.setBrush(kUp);
    p.drawPath(liquid);
    p.setPen(InkPen(2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    p.drawLine(QPointF(10, 3), QPointF(22, 3));
}

void DrawMagnifier(QPainter& p)
{
    p.setPen(QPen(gInk, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(InkPen(2.5));
    p.setBrush(QColor(0xd6, 0xe6, 0xf7));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void DrawListOfRows(QPainter& p)
{
    for (int row = 0; row < 4; ++row)
    {
        const qreal y = 6 + row * 7;
        p.setPen(Qt::NoPen);
        p.setBrush(row % 2 == 0 ? kBlue : kUp);
        p.drawEllipse(QPointF(6, y), 2.5, 2.5);
        p.setPen(InkPen(2.5));
        p.drawLine(QPointF(12, y), QPointF(row % 2 == 0 ? 28 : 24, y));
    }
}

void DrawLeftTriangle(QPainter& p)
{
    const QPolygonF triangle({QPointF(6, 16), QPointF(25, 5), QPointF(25, 27)});
    p.setPen(InkPen(2.0));
    p.setBrush(kBlue);
    p.drawPolygon(triangle);
}

// The mark of the current chart in a chart window: a right-pointing triangle, 10 by 10.
void DrawSelectedChartArrow(QPainter& p)
{
    const QPolygonF triangle({QPointF(0.5, 0.5), QPointF(9.5, 5), QPointF(0.5, 9.5)});
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(triangle);
}

void DrawBarChart(QPainter& p)
{
    DrawAxes(p);
    const qreal heights[] = {8, 14, 11, 20};
    p.setPen(InkPen(1.0));
    for (int bar = 0; bar < 4; ++bar)
    {
        p.setBrush(bar == 3 ? kUp : kBlue);
        p.drawRect(QRectF(7 + bar * 6, 28 - heights[bar], 4, heights[bar]));
    }
}

void DrawStackedPages(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(QColor(0xe4, 0xe8, 0xee));
    p.drawRect(QRectF(9, 3, 19, 22));
    QPainterPath page;
    page.moveTo(4, 7);
    page.lineTo(17, 7);
    page.lineTo(23, 13);
    page.lineTo(23, 29);
    page.lineTo(4, 29);
    page.closeSubpath();
    p.setBrush(gPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(17, 7), QPointF(17, 13), QPointF(23, 13)}));
    p.setPen(InkPen(1.5, kBlue));
    for (qreal y : {17.0, 21.0, 25.0})
        p.drawLine(QPointF(8, y), QPointF(19, y));
}

void DrawPie(QPainter& p)
{
    const QRectF circle(3, 3, 26, 26);
    p.setPen(InkPen(1.5));
    p.setBrush(kBlue);
    p.drawPie(circle, 90 * 16, 200 * 16);
    p.setBrush(kAmber);
    p.drawPie(circle, 290 * 16, 110 * 16);
    p.setBrush(kUp);
    p.drawPie(circle, 40 * 16, 50 * 16);
}

void DrawCalendar(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kDown);
    p.drawRect(QRectF(3.75, 5.75, 24.5, 6));
    p.setPen(InkPen(2.0));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
        {
            p.setBrush(row == 1 && column == 2 ? kBlue : gInk);
            p.drawRect(QRectF(6.5 + column * 5.5, 14.5 + row * 4.5, 3, 3));
        }
}

// A number sign built from four strokes.
void DrawNumberSign(QPainter& p)
{
    p.setPen(InkPen(3.0, kBlue));
    p.drawLine(QPointF(13, 4), QPointF(10, 28));
    p.drawLine(QPointF(23, 4), QPointF(20, 28));
    p.setPen(InkPen(3.0));
    p.drawLine(QPointF(5, 12), QPointF(28, 12));
    p.drawLine(QPointF(4, 20), QPointF(27, 20));
}

// "0.00" drawn as three rings and a point.
void DrawDecimalPoint(QPainter& p)
{
    p.setPen(InkPen(2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 8, 5.5, 16));
    p.drawEllipse(QRectF(14.5, 8, 5.5, 16));
    p.drawEllipse(QRectF(23.5, 8, 5.5, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(kDown);
    p.drawEllipse(QPointF(11, 22.5), 2.25, 2.25);
}

// A round information badge: a point over a bar.
void DrawInformation(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(14, 14, 4, 11), 1.5, 1.5);
}

// A portfolio's views: an eye.
void DrawEye(QPainter& p)
{
    QPainterPath lids;
    lids.moveTo(3, 16);
    lids.quadTo(16, 3, 29, 16);
    lids.quadTo(16, 29, 3, 16);
    p.setPen(InkPen(1.8));
    p.setBrush(gPaper);
    p.drawPath(lids);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    p.setBrush(gInk);
    p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
}

void DrawLock(QPainter& p)
{
    p.setPen(InkPen(3.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 4, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 12), QPointF(9, 15));
    p.drawLine(QPointF(23, 12), QPointF(23, 15));
    p.setPen(InkPen(1.5));
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(5, 14, 22, 15), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(gInk);
    p.drawEllipse(QPointF(16, 20.5), 2.5, 2.5);
}

// The syntax status of a formula editor: a grey dot when the formula checks, a red one when not.
template <bool Error>
void DrawStatusDot(QPainter& p)
{
    p.setPen(InkPen(1.0, Error ? kDown.darker(130) : QColor(0x80, 0x80, 0x80)));
    p.setBrush(Error ? kDown : QColor(0xb8, 0xb8, 0xb8));
    p.drawEllipse(QPointF(8, 8), 6, 6);
}

void DrawSystemTest(QPainter& p)
{
    DrawFlask(p);
    p.setPen(InkPen(2.5, kUp));
    p.drawLine(QPointF(20, 26), QPointF(24, 30));
    p.drawLine(QPointF(24, 30), QPointF(31, 20));
}

// The test flask with a round arrow: the same test run again on today's data.
void DrawSystemTestUpdate(QPainter& p)
{
    DrawFlask(p);
    p.setPen(InkPen(2.5, kBlue));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(18, 17, 12, 12), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(24, 13.5), QPointF(28.5, 17), QPointF(24, 20.5)}));
}

// A chart on a screen stand: the tested item shown as a chart.
void DrawSlideshow(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    p.drawRect(QRectF(3, 4, 26, 18));
    p.drawLine(QPointF(16, 22), QPointF(16, 26));
    p.drawLine(QPointF(10, 29), QPointF(16, 26));
    p.drawLine(QPointF(22, 29), QPointF(16, 26));
    p.setPen(InkPen(2.0, kUp));
    p.drawPolyline(QPolygonF({QPointF(7, 18), QPointF(12, 12), QPointF(17, 15), QPointF(25, 8)}));
}

void DrawFunctionLibrary(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(kLeather);
    p.drawRoundedRect(QRectF(5, 3, 22, 27), 2, 2);
    p.setBrush(gPaper);
    p.drawRect(QRectF(9, 7, 15, 19));
    // A hand-drawn italic f (fonts need a running GUI application, which this tool has not).
    QPainterPath f;
    f.moveTo(21, 10);
    f.cubicTo(19, 8, 17, 9, 16.5, 12);
    f.lineTo(14.5, 23);
    f.cubicTo(14, 25, 12.5, 25, 11.5, 24);
    p.setPen(InkPen(1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(f);
    p.drawLine(QPointF(13, 15), QPointF(20, 15));
}

// The toolbars' small image buttons: a bezel with a plus, a minus or a gear, each in
// three states; the inactive form is lighter and the pressed form darker.
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 22;

struct ButtonColours
{
    QColor fill;
    QColor edge;
    QColor glyph;
};

constexpr int kNormal = 0;
constexpr int kInactive = 1;
constexpr int kPressed = 2;

ButtonColours ColoursOfState(int state)
{
    switch (state)
    {
    case kInactive:
        return {QColor(250, 250, 250), QColor(208, 208, 208), QColor(176, 176, 176)};
    case kPressed:
        return {QColor(184, 184, 184), QColor(112, 112, 112), QColor(24, 24, 24)};
    default:
        return {QColor(242, 242, 242), QColor(150, 150, 150), QColor(64, 64, 64)};
    }
}

void DrawGear(QPainter& p, QPointF centre)
{
    constexpr int kTeeth = 8;
    constexpr double kOuter = 6.5;
    constexpr double kInner = 4.5;
    constexpr double kHole = 1.8;
    QPainterPath gear;
    // Each tooth is a plateau on the outer radius between two valleys on the inner one.
    for (int i = 0; i < kTeeth * 4; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * i / (kTeeth * 4);
        const double radius = (i % 4 == 1 || i % 4 == 2) ? kOuter : kInner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, kHole, kHole);
    gear.setFillRule(Qt::OddEvenFill);
    p.drawPath(gear);
}

// The chart inspector's narrow toolbar: its item box is the usual 32 pixels, of which
// the top rows lie above the toolbar, so the glyph is drawn at half size, low in the
// box; an item that pops a menu shows a small arrow beside it.
template <void (*Kind)(QPainter&), int NativeSize = kIconSize, bool Popup = false>
void DrawMini(QPainter& p)
{
    p.save();
    p.translate(8, 11);
    p.scale(16.0 / NativeSize, 16.0 / NativeSize);
    Kind(p);
    p.restore();
    if (Popup)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(gInk);
        const QPointF arrow[] = {{25.0, 18.0}, {31.0, 18.0}, {28.0, 22.0}};
        p.drawPolygon(arrow, 3);
    }
}

// A gear filling a 16-pixel box.
void DrawInkGear(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(gInk);
    p.save();
    p.scale(16.0 / 14.0, 16.0 / 14.0);
    DrawGear(p, QPointF(7, 7));
    p.restore();
}

enum class ButtonGlyph { Plus, Minus, Gear, Magnifier };

// A button that pops a menu moves its glyph left and shows a small arrow on the right.
void DrawButton(QPainter& p, ButtonGlyph glyph, int state, bool popup = false)
{
    const ButtonColours colours = ColoursOfState(state);
    p.setPen(QPen(colours.edge, 1.0));
    p.setBrush(colours.fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonWidth - 1.0, kButtonHeight - 1.0), 3.0, 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.glyph);
    const QPointF centre(kButtonWidth / 2.0 - (popup ? 4.0 : 0.0), kButtonHeight / 2.0);
    if (popup)
    {
        const QPointF arrow[] = {{20.0, 10.0}, {25.0, 10.0}, {22.5, 13.0}};
        p.drawPolygon(arrow, 3);
    }
    constexpr double kArm = 5.0;
    constexpr double kHalfThickness = 1.0;
    switch (glyph)
    {
    case ButtonGlyph::Plus:
        p.drawRect(QRectF(centre.x() - kHalfThickness, centre.y() - kArm, 2 * kHalfThickness, 2 * kArm));
        [[fallthrough]];
    case ButtonGlyph::Minus:
        p.drawRect(QRectF(centre.x() - kArm, centre.y() - kHalfThickness, 2 * kArm, 2 * kHalfThickness));
        break;
    case ButtonGlyph::Gear:
        DrawGear(p, centre);
        break;
    case ButtonGlyph::Magnifier:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colours.glyph, 1.8));
        p.drawEllipse(QPointF(centre.x() - 1.5, centre.y() - 1.5), 4.0, 4.0);
        p.setPen(QPen(colours.glyph, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() + 1.5, centre.y() + 1.5), QPointF(centre.x() + 5.0, centre.y() + 5.0));
        break;
    }
}

template <ButtonGlyph G, int State, bool Popup = false>
void DrawButtonImage(QPainter& p)
{
    DrawButton(p, G, State, Popup);
}

// A document: a page with a folded corner and the glyph of its kind, small, on it.
void DrawPage(QPainter& p)
{
    QPainterPath page;
    page.moveTo(5, 1.5);
    page.lineTo(20, 1.5);
    page.lineTo(27, 8.5);
    page.lineTo(27, 30.5);
    page.lineTo(5, 30.5);
    page.closeSubpath();
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(20, 1.5), QPointF(20, 8.5), QPointF(27, 8.5)}));
}

template <void (*Kind)(QPainter&)>
void DrawDocument(QPainter& p)
{
    DrawPage(p);
    p.save();
    p.translate(8, 11);
    p.scale(0.5, 0.5);
    Kind(p);
    p.restore();
}

// The welcome window's picture: a rising candlestick chart over a soft sky, 480 by 200.
void DrawWelcome(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    sky.setColorAt(1, gPaper);
    p.fillRect(QRectF(0, 0, 480, 200), sky);
    p.setPen(InkPen(2.0));
    p.drawLine(QPointF(40, 20), QPointF(40, 180));
    p.drawLine(QPointF(40, 180), QPointF(450, 180));
    qreal close = 150;
    for (int i = 0; i < 16; ++i)
    {
        const qreal x = 60 + i * 24;
        const qreal open = close;
        close = open - (i % 3 == 2 ? -12 : 16);
        const qreal high = std::min(open, close) - 8;
        const qreal low = std::max(open, close) + 8;
        p.setPen(InkPen(1.5));
        p.drawLine(QPointF(x, high), QPointF(x, low));
        p.setBrush(close < open ? kUp : kDown);
        p.drawRect(QRectF(x - 6, std::min(open, close), 12, std::abs(close - open)));
    }
}

// The program's own icon for the desktop (launchers, the file manager's "Open With"):
// the chart glyph on a rounded tile, drawn at 32 by 32 and scaled to each size the
// icon theme asks for, so every size is drawn rather than resampled.
void DrawApplicationTile(QPainter& p)
{
    QLinearGradient tile(0, 0, 0, kIconSize);
    tile.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    tile.setColorAt(1, kLightPaper);
    p.setPen(QPen(kBlue, 1.0));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.5, 0.5, kIconSize - 1, kIconSize - 1), 6, 6);
    // Inset, so the axes clear the tile's rounded corner.
    p.save();
    p.translate(3, 2.5);
    p.scale(0.84, 0.84);
    DrawCandlestickChart(p);
    p.restore();
}

template <int Size>
void DrawApplicationIcon(QPainter& p)
{
    p.scale(qreal(Size) / kIconSize, qreal(Size) / kIconSize);
    DrawApplicationTile(p);
}

// The holiday and mapping editors' toolbars.

// A glyph drawn smaller, twice: a paler copy behind and up to the right, the glyph in front.
template <void (*Kind)(QPainter&)>
void DrawDuplicate(QPainter& p)
{
    p.save();
    p.setOpacity(0.55);
    p.translate(9, 0);
    p.scale(0.72, 0.72);
    Kind(p);
    p.restore();
    p.save();
    p.translate(0, 9);
    p.scale(0.72, 0.72);
    Kind(p);
    p.restore();
}

// A calendar with a green plus badge in its lower right corner: a new date.
void DrawCalendarNewDate(QPainter& p)
{
    DrawCalendar(p);
    p.setPen(InkPen(1.0, gPaper));
    p.setBrush(kUp);
    p.drawEllipse(QPointF(24, 24), 7, 7);
    p.setPen(InkPen(2.0, gPaper));
    p.drawLine(QPointF(24, 20), QPointF(24, 28));
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
}

// A leaning red cross.
void DrawDeleteCross(QPainter& p)
{
    p.setPen(InkPen(4.0, kDown));
    p.drawLine(QPointF(11, 6), QPointF(23, 26));
    p.drawLine(QPointF(26, 6), QPointF(7, 26));
}

// One symbol mapped onto another: a small box, an arrow and a second box.
void DrawMappingArrow(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    p.drawRect(QRectF(2, 11, 9, 10));
    p.setBrush(kBlue);
    p.drawRect(QRectF(21, 11, 9, 10));
    p.setPen(InkPen(2.0, kAmber));
    p.drawLine(QPointF(12, 16), QPointF(19, 16));
    p.drawPolyline(QPolygonF({QPointF(16, 13), QPointF(19, 16), QPointF(16, 19)}));
}

// The quote editor's toolbar.

// A check mark in a green badge, over a page of quote lines: the file looked over.
void DrawAudit(QPainter& p)
{
    DrawPage(p);
    p.setPen(InkPen(1.5));
    for (int row = 0; row < 3; ++row)
        p.drawLine(QPointF(9, 12 + row * 5), QPointF(22, 12 + row * 5));
    p.setPen(InkPen(1.0, gPaper));
    p.setBrush(kUp);
    p.drawEllipse(QPointF(22, 23), 7, 7);
    p.setPen(InkPen(2.0, gPaper));
    p.drawPolyline(QPolygonF({QPointF(18.5, 23), QPointF(21, 26), QPointF(26, 19.5)}));
}

// One tall price bar beside the two short halves it becomes.
void DrawSplit(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(kBlue);
    p.drawRect(QRectF(3, 4, 8, 24));
    p.drawRect(QRectF(19, 16, 5, 12));
    p.drawRect(QRectF(25, 16, 5, 12));
    p.setPen(InkPen(2.0, kAmber));
    p.drawLine(QPointF(12.5, 16), QPointF(17.5, 16));
    p.drawPolyline(QPolygonF({QPointF(15, 13), QPointF(17.5, 16), QPointF(15, 19)}));
}

// A stack of coins paying out to the right.
void DrawDistribution(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(kAmber);
    for (int coin = 0; coin < 3; ++coin)
        p.drawEllipse(QRectF(3, 20 - coin * 6, 16, 8));
    p.setPen(InkPen(2.0, kUp));
    p.drawLine(QPointF(21, 12), QPointF(29, 12));
    p.drawPolyline(QPolygonF({QPointF(26, 9), QPointF(29, 12), QPointF(26, 15)}));
    p.drawLine(QPointF(21, 22), QPointF(29, 22));
    p.drawPolyline(QPolygonF({QPointF(26, 19), QPointF(29, 22), QPointF(26, 25)}));
}

// Two arrows chasing each other round: one contract rolled into the next.
void DrawRollover(QPainter& p)
{
    const QRectF circle(5, 5, 22, 22);
    for (int half = 0; half < 2; ++half)
    {
        const QColor colour = half == 0 ? kBlue : kUp;
        p.setPen(InkPen(3.0, colour));
        p.setBrush(Qt::NoBrush);
        p.drawArc(circle, (half * 180 + 20) * 16, 130 * 16);
        // The arrow head at the arc's end, pointing on round the circle.
        const qreal angle = (half * 180 + 150) * std::numbers::pi / 180;
        const QPointF tip(16 + 11 * std::cos(angle), 16 - 11 * std::sin(angle));
        const QPointF along(std::sin(angle), std::cos(angle));
        const QPointF out(std::cos(angle), -std::sin(angle));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({tip + along * 6, tip + out * 5, tip - out * 5}));
    }
}

// A page of quote lines with a pencil across it: the file's settings edited.
void DrawQuoteSpecs(QPainter& p)
{
    DrawPage(p);
    p.setPen(InkPen(1.5));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(9, 11 + row * 5), QPointF(row == 0 ? 17 : 23, 11 + row * 5));
    p.setPen(InkPen(1.0));
    p.setBrush(kAmber);
    p.drawPolygon(QPolygonF({QPointF(29, 15), QPointF(31.5, 17.5), QPointF(18, 31), QPointF(15.5, 28.5)}));
    p.setBrush(gInk);
    p.drawPolygon(QPolygonF({QPointF(15.5, 28.5), QPointF(18, 31), QPointF(14, 32)}));
}

// The upgrade wizard's step marks (current, done) and its picture.
void DrawBlueDot(QPainter& p)
{
    p.setPen(InkPen(1.0, QColor(0x20, 0x50, 0xa0)));
    p.setBrush(QColor(0x40, 0x80, 0xe0));
    p.drawEllipse(QPointF(8, 8), 6, 6);
}

void DrawGrayCheck(QPainter& p)
{
    p.setPen(InkPen(2.5, QColor(0x80, 0x80, 0x80)));
    p.drawLine(QPointF(3, 8), QPointF(7, 12));
    p.drawLine(QPointF(7, 12), QPointF(13, 4));
}

void DrawUpgradePicture(QPainter& p)
{
    p.scale(5, 5);
    DrawDocument<DrawCandlestickChart>(p);
}

// Import settings: a page of delimited columns with an arrow bringing them in.
void DrawImportSettings(QPainter& p)
{
    DrawPage(p);
    p.setPen(InkPen(1.5));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawLine(QPointF(12 + column * 7, 13 + row * 4.5), QPointF(16 + column * 7, 13 + row * 4.5));
    p.setPen(InkPen(2.0, kBlue));
    p.drawLine(QPointF(1, 20), QPointF(9, 20));
    p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(9, 20), QPointF(6, 23)}));
}

// The import settings with a tick: the settings used when none is chosen.
void DrawDefaultImportSettings(QPainter& p)
{
    DrawImportSettings(p);
    p.setPen(InkPen(3.0, kUp));
    p.drawPolyline(QPolygonF({QPointF(18, 25), QPointF(22, 29), QPointF(30, 18)}));
}

// The chart window's toolbar: the next chart, zooming, the indicator, template,
// navigator and layout pop-ups.
void DrawRightTriangle(QPainter& p)
{
    p.translate(kIconSize, 0);
    p.scale(-1, 1);
    DrawLeftTriangle(p);
}

template <bool In>
void DrawZoom(QPainter& p)
{
    DrawMagnifier(p);
    p.setPen(InkPen(2.5));
    p.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (In)
        p.drawLine(QPointF(13, 8), QPointF(13, 18));
}

void DrawLayoutGrid(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRect(QRectF(4 + column * 13, 5 + row * 12, 11, 10));
    p.setPen(InkPen(1.5, kBlue));
    p.drawPolyline(QPolygonF({QPointF(6, 12), QPointF(9, 9), QPointF(13, 11)}));
}

void DrawNavigatorList(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.setBrush(gPaper);
    p.drawRect(QRectF(3, 4, 26, 24));
    p.setBrush(QColor(0xd6, 0xe6, 0xf7));
    p.drawRect(QRectF(3, 4, 9, 24));
    p.setPen(InkPen(1.5, kBlue));
    for (qreal y : {9.0, 14.0, 19.0, 24.0})
        p.drawLine(QPointF(5, y), QPointF(10, y));
}

// The tool segments, 16 by 16: crosshairs, a line (with a pop-up mark while the
// line tools are chosen) and text.
void DrawSegmentCrosshairs(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 15));
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
}

void DrawSegmentLine(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.drawLine(QPointF(2, 13), QPointF(13, 2));
}

void DrawSegmentLinePopUp(QPainter& p)
{
    p.setPen(InkPen(1.5));
    p.drawLine(QPointF(1, 11), QPointF(10, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(gInk);
    p.drawPolygon(QPolygonF({QPointF(10, 12), QPointF(16, 12), QPointF(13, 15)}));
}

// Drawn as strokes: the tool runs without the fonts of an application.
void DrawSegmentText(QPainter& p)
{
    p.setPen(QPen(gInk, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 15), QPointF(8, 1.5), QPointF(13, 15)}));
    p.drawLine(QPointF(5, 10), QPointF(11, 10));
}

// The import windows: the queue's state colours, a job's arrow, the documents and banners.
enum class Signal
{
    Gray,
    Green,
    Yellow,
    Red,
};

QColor SignalColour(Signal signal)
{
    switch (signal)
    {
    case Signal::Green:
        return kUp;
    case Signal::Yellow:
        return kAmber;
    case Signal::Red:
        return kDown;
    case Signal::Gray:
        break;
    }
    return QColor(0xb8, 0xb8, 0xb8);
}

// The status line's light, 16 by 16.
template <Signal S>
void DrawSignalDot(QPainter& p)
{
    p.setPen(InkPen(1.0, SignalColour(S).darker(140)));
    p.setBrush(SignalColour(S));
    p.drawEllipse(QPointF(8, 8), 6, 6);
}

// The first pending job's row: an arrow pointing at it, 16 by 16.
template <Signal S>
void DrawJobArrow(QPainter& p)
{
    p.setPen(InkPen(1.0, SignalColour(S).darker(150)));
    p.setBrush(SignalColour(S));
    p.drawPolygon(QPolygonF({QPointF(2, 5.5), QPointF(8, 5.5), QPointF(8, 2), QPointF(14.5, 8), QPointF(8, 14),
                             QPointF(8, 10.5), QPointF(2, 10.5)}));
}

// Show Details: the magnifier over the job's page with the queue's light.
template <Signal S>
void DrawShowDetails(QPainter& p)
{
    DrawDocument<DrawListOfRows>(p);
    p.save();
    p.translate(10, 10);
    p.scale(0.7, 0.7);
    DrawMagnifier(p);
    p.restore();
    p.setPen(InkPen(1.0, SignalColour(S).darker(140)));
    p.setBrush(SignalColour(S));
    p.drawEllipse(QPointF(25, 7), 5, 5);
}

// A green arrow bringing the text in.
void DrawStartImport(QPainter& p)
{
    DrawDocument<DrawListOfRows>(p);
    p.save();
    p.translate(0, 14);
    p.scale(1.1, 1.1);
    DrawJobArrow<Signal::Green>(p);
    p.restore();
}

// Files waiting in line, the first with its arrow.
void DrawQueue(QPainter& p)
{
    for (int row = 0; row < 3; ++row)
    {
        p.setPen(InkPen(1.5));
        p.setBrush(row == 0 ? gPaper : QColor(0xe4, 0xe8, 0xee));
        p.drawRoundedRect(QRectF(9, 3 + row * 9.5, 20, 7), 1.5, 1.5);
    }
    p.save();
    p.translate(-1, 0);
    DrawJobArrow<Signal::Green>(p);
    p.restore();
}

// Daily quotes: a page of one candle per ticker; history: a page of many bars.
void DrawDailyQuotes(QPainter& p)
{
    DrawCandle(p, 8, 3, 12, 6, 16);
    DrawCandle(p, 16, 6, 10, 14, 18);
    DrawCandle(p, 24, 2, 6, 12, 15);
}

void DrawQuoteHistory(QPainter& p)
{
    p.setPen(InkPen(1.5, kBlue));
    const qreal closes[] = {20, 16, 18, 12, 14, 8, 10, 5};
    for (int i = 0; i < 8; ++i)
    {
        const qreal x = 3 + i * 3.7;
        p.drawLine(QPointF(x, closes[i] - 3), QPointF(x, closes[i] + 4));
        p.drawLine(QPointF(x, closes[i]), QPointF(x + 1.5, closes[i]));
    }
}

// The HQ/DQ document window's banner, 120 by 60: the document over a band of its colour.
template <void (*Kind)(QPainter&), Signal S>
void DrawDocumentBanner(QPainter& p)
{
    QLinearGradient band(0, 0, 120, 0);
    band.setColorAt(0, SignalColour(S).lighter(170));
    band.setColorAt(1, gPaper);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 59), 6, 6);
    p.save();
    p.translate(6, 4);
    p.scale(1.6, 1.6);
    DrawDocument<Kind>(p);
    p.restore();
    p.save();
    p.translate(60, 12);
    p.scale(1.7, 1.1);
    Kind(p);
    p.restore();
}

struct Glyph
{
    const char* name;
    void (*draw)(QPainter&);
    int width = kIconSize;
    int height = kIconSize;
    // Shown under a toolbar label (the 32-px squares), so kept clear at the bottom.
    bool underLabel = true;
};

constexpr Glyph kGlyphs[] = {
    {"browser_charts", DrawCandlestickChart},
    {"browser_portfolios", DrawBriefcase},
    {"browser_indicators", DrawWaveLine},
    {"browser_tests", DrawFlask},
    {"browser_scans", DrawMagnifier},
    {"browser_vadovururoze", DrawListOfRows},
    {"chart_prev", DrawLeftTriangle},
    {"chart_selected_arrow", DrawSelectedChartArrow, 10, 10},
    {"chart_next", DrawRightTriangle},
    {"chart_zoom_out", DrawZoom<false>},
    {"chart_zoom_in", DrawZoom<true>},
    {"chart_indicators", DrawWaveLine},
    {"chart_templates", DrawStackedPages},
    {"chart_navigator", DrawNavigatorList},
    {"chart_layout", DrawLayoutGrid},
    {"segment_crosshairs", DrawSegmentCrosshairs, 16, 16},
    {"segment_line", DrawSegmentLine, 16, 16},
    {"segment_line_popup", DrawSegmentLinePopUp, 16, 16},
    {"segment_A", DrawSegmentText, 16, 16},
    {"prefs_charts", DrawBarChart},
    {"prefs_templates", DrawStackedPages},
    {"prefs_portfolios", DrawPie},
    {"prefs_dates", DrawCalendar},
    {"prefs_numbers", DrawNumberSign},
    {"prefs_decimals", DrawDecimalPoint},
    {"port_info", DrawInformation},
    {"port_views", DrawEye},
    {"lock", DrawLock},
    {"vosk_status_gray", DrawStatusDot<false>, 16, 16},
    {"vosk_status_red", DrawStatusDot<true>, 16, 16},
    {"system_test", DrawSystemTest},
    {"system_test_update", DrawSystemTestUpdate},
    {"port_slideshow", DrawSlideshow},
    {"function_library", DrawFunctionLibrary},
    // The download's results log: a page of lines.
    {"dd_logfile", DrawDocument<DrawListOfRows>},
    // Our documents, by file type.
    {"doc_VXLc", DrawDocument<DrawCandlestickChart>},
    {"doc_VXLe", DrawDocument<DrawStackedPages>},
    {"doc_VXLp", DrawDocument<DrawBriefcase>},
    {"doc_VXLv", DrawDocument<DrawPie>},
    {"doc_VXLf", DrawDocument<DrawWaveLine>},
    {"doc_VXLd", DrawDocument<DrawMagnifier>},
    {"doc_VXLs", DrawDocument<DrawBarChart>},
    {"doc_VXLr", DrawDocument<DrawFlask>},
    {"welcome", DrawWelcome, 480, 200},
    {"hitech_plus", DrawButtonImage<ButtonGlyph::Plus, kNormal>, kButtonWidth, kButtonHeight},
    {"hitech_plus_inactive", DrawButtonImage<ButtonGlyph::Plus, kInactive>, kButtonWidth, kButtonHeight},
    {"hitech_plus_pressed", DrawButtonImage<ButtonGlyph::Plus, kPressed>, kButtonWidth, kButtonHeight},
    {"hitech_minus", DrawButtonImage<ButtonGlyph::Minus, kNormal>, kButtonWidth, kButtonHeight},
    {"hitech_minus_inactive", DrawButtonImage<ButtonGlyph::Minus, kInactive>, kButtonWidth, kButtonHeight},
    {"hitech_minus_pressed", DrawButtonImage<ButtonGlyph::Minus, kPressed>, kButtonWidth, kButtonHeight},
    {"hitech_action", DrawButtonImage<ButtonGlyph::Gear, kNormal>, kButtonWidth, kButtonHeight},
    {"hitech_action_inactive", DrawButtonImage<ButtonGlyph::Gear, kInactive>, kButtonWidth, kButtonHeight},
    {"hitech_action_pressed", DrawButtonImage<ButtonGlyph::Gear, kPressed>, kButtonWidth, kButtonHeight},
    // The portfolio window's row and column buttons.
    {"hitech_magnifying_glass", DrawButtonImage<ButtonGlyph::Magnifier, kNormal>, kButtonWidth, kButtonHeight},
    {"hitech_magnifying_glass_inactive", DrawButtonImage<ButtonGlyph::Magnifier, kInactive>, kButtonWidth, kButtonHeight},
    {"hitech_magnifying_glass_pressed", DrawButtonImage<ButtonGlyph::Magnifier, kPressed>, kButtonWidth, kButtonHeight},
    {"hitech_minus_popup", DrawButtonImage<ButtonGlyph::Minus, kNormal, true>, kButtonWidth, kButtonHeight},
    {"hitech_minus_popup_inactive", DrawButtonImage<ButtonGlyph::Minus, kInactive, true>, kButtonWidth, kButtonHeight},
    {"hitech_minus_popup_pressed", DrawButtonImage<ButtonGlyph::Minus, kPressed, true>, kButtonWidth, kButtonHeight},
    {"hitech_magnifying_glass_popup", DrawButtonImage<ButtonGlyph::Magnifier, kNormal, true>, kButtonWidth, kButtonHeight},
    {"hitech_magnifying_glass_popup_inactive", DrawButtonImage<ButtonGlyph::Magnifier, kInactive, true>, kButtonWidth,
     kButtonHeight},
    {"hitech_magnifying_glass_popup_pressed", DrawButtonImage<ButtonGlyph::Magnifier, kPressed, true>, kButtonWidth,
     kButtonHeight},
    // The holiday and mapping editors.
    {"calendar", DrawCalendar},
    {"calendar_duplicate", DrawDuplicate<DrawCalendar>},
    {"calendar_date25", DrawCalendarNewDate},
    {"delete_italic_x", DrawDeleteCross},
    {"mapping_file", DrawDocument<DrawMappingArrow>},
    {"mapping_duplicate", DrawDuplicate<DrawDocument<DrawMappingArrow>>},
    {"mapping_item", DrawMappingArrow},
    // The import settings editor.
    {"utisettings", DrawImportSettings},
    {"ustisettings_duplicate", DrawDuplicate<DrawImportSettings>},
    {"utisettings_setdefault", DrawDefaultImportSettings},
    // The quote editor.
    {"audit", DrawAudit},
    {"split", DrawSplit},
    {"distribution", DrawDistribution},
    {"rollover", DrawRollover},
    {"quote_specs", DrawQuoteSpecs},
    // The HQ order window.
    {"duplicate_doc", DrawDuplicate<DrawPage>},
    // The upgrade wizard.
    {"osx", DrawUpgradePicture, 160, 160},
    {"uti_status_gray", DrawStatusDot<false>, 16, 16},
    {"status_blue", DrawBlueDot, 16, 16},
    {"checkmark_gray", DrawGrayCheck, 16, 16},
    // The chart inspector's toolbar.
    {"mini_magnifying_glass", DrawMini<DrawMagnifier>},
    {"mini_delete", DrawMini<DrawDeleteCross>},
    {"mini_tools_popup", DrawMini<DrawInkGear, 16, true>},
    {"mini_snap_popup", DrawMini<DrawSegmentCrosshairs, 16, true>},
    {"mini_custinddoc", DrawMini<DrawDocument<DrawWaveLine>>},
    // The import windows.
    {"uti_status_green", DrawSignalDot<Signal::Green>, 16, 16},
    {"uti_status_yellow", DrawSignalDot<Signal::Yellow>, 16, 16},
    {"uti_status_red", DrawSignalDot<Signal::Red>, 16, 16},
    {"uti_arrow_green", DrawJobArrow<Signal::Green>, 16, 16},
    {"uti_arrow_yellow", DrawJobArrow<Signal::Yellow>, 16, 16},
    {"uti_arrow_red", DrawJobArrow<Signal::Red>, 16, 16},
    {"uti_showdetails_gray", DrawShowDetails<Signal::Gray>},
    {"uti_showdetails_green", DrawShowDetails<Signal::Green>},
    {"uti_showdetails_yellow", DrawShowDetails<Signal::Yellow>},
    {"uti_showdetails_red", DrawShowDetails<Signal::Red>},
    {"uti_import", DrawStartImport},
    {"uti_queue", DrawQueue},
    {"uti_logfile", DrawDocument<DrawListOfRows>},
    {"logfile", DrawDocument<DrawListOfRows>},
    {"DQDocument", DrawDocument<DrawDailyQuotes>},
    {"HQDocument", DrawDocument<DrawQuoteHistory>},
    {"dq_banner", DrawDocumentBanner<DrawDailyQuotes, Signal::Green>, 120, 60},
    {"hq_banner", DrawDocumentBanner<DrawQuoteHistory, Signal::Gray>, 120, 60},
    // The program's icon in the desktop icon theme's usual sizes.
    {"vexil_16", DrawApplicationIcon<16>, 16, 16},
    {"vexil_32", DrawApplicationIcon<32>, 32, 32, false},
    {"vexil_48", DrawApplicationIcon<48>, 48, 48},
    {"vexil_64", DrawApplicationIcon<64>, 64, 64},
    {"vexil_128", DrawApplicationIcon<128>, 128, 128},
    {"vexil_256", DrawApplicationIcon<256>, 256, 256},
};

const Glyph* FindGlyph(const char* name)
{
    for (const Glyph& glyph : kGlyphs)
        if (std::strcmp(glyph.name, name) == 0)
            return &glyph;
    return nullptr;
}

// Draws the glyph scale times its size, in the light or the dark set, and writes it as
// <prefix><name>.png (or <name>@2x.png at scale 2).
bool WriteGlyph(const Glyph& glyph, const QString& prefix, bool light, int scale)
{
    gInk = light ? kLightInk : kDarkInk;
    gPaper = light ? kDarkPaper : kLightPaper;
    QImage image(glyph.width * scale, glyph.height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // A toolbar sets its item's label 7 pixels into the square below the picture:
        // the square's pictures keep their lowest 8 rows clear, drawn three quarters
        // size and centred across.
        if (glyph.underLabel && glyph.width == kIconSize && glyph.height == kIconSize)
        {
            painter.translate(kIconSize / 8.0, 0);
            painter.scale(0.75, 0.75);
            painter.setClipRect(QRectF(0, 0, kIconSize, kIconSize));
        }
        glyph.draw(painter);
    }
    const QString name = QString::fromLatin1(glyph.name) + (scale == 2 ? "@2x" : "") + ".png";
    return image.save(prefix + name, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <folder> <name>...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder + "/light"))
    {
        std::fprintf(stderr, "%s: cannot make %s/light\n", argv[0], qPrintable(folder));
        return 1;
    }
    for (int i = 2; i < argc; ++i)
    {
        const Glyph* glyph = FindGlyph(argv[i]);
        if (glyph == nullptr)
        {
            std::fprintf(stderr, "%s: no glyph named \"%s\"\n", argv[0], argv[i]);
            return 1;
        }
        for (const bool light : {false, true})
            for (const int scale : {1, 2})
                if (!WriteGlyph(*glyph, folder + (light ? "/light/" : "/"), light, scale))
                {
                    std::fprintf(stderr, "%s: cannot write %s into %s\n", argv[0], glyph->name, qPrintable(folder));
                    return 1;
                }
    }
    return 0;
}
