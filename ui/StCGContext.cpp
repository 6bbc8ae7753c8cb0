/*
 * Draws through a borrowed QPainter: coordinates are aligned to pixels where asked, turned into Qt
 * types, and either gathered in mPath or painted at once. StrokePath and FillPath paint what was
 * gathered and empty it, so a shape to be both filled and stroked is built twice. Colours, widths
 * and smoothing live in the painter, not in the holder, and so affect other drawing with that
 * painter until a StCGContextState restores it.
 */
#include "ui/StCGContext.h"

#include "containers/BVector.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "ui/BColorStringDrawing.h"
#include "ui/DrawingGeometry.h"
#include "ui/QtStrings.h"
#include "ui/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cmath>

using vexil::AlignPoint;
using vexil::AlignRect;

namespace {

QRectF ToQRectF(const HIRect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }

QPointF PointAt(float x, float y, bool align)
{
    if (!align)
        return QPointF(x, y);
    const HIPoint p = AlignPoint(x, y);
    return QPointF(p.x, p.y);
}

} // namespace

void StCGContext::MoveToPoint(float x, float y, bool align)
{
    mPath.moveTo(PointAt(x, y, align));
}

void StCGContext::AddLineToPoint(float x, float y, bool align)
{
    mPath.lineTo(PointAt(x, y, align));
}

// Only adds to the path; StrokePath makes it show. The 0.01 is added after alignment, since
// aligning both ends separately could take them to the same point and leave no line.
void StCGContext::DrawPoint(float x, float y, bool align)
{
    const QPointF p = PointAt(x, y, align);
    mPath.moveTo(p);
    mPath.lineTo(p + QPointF(0.01, 0.01));
}

void StCGContext::AddRect(const HIRect& r, bool align)
{
    mPath.addRect(ToQRectF(align ? AlignRect(r) : r));
}

void StCGContext::AddRoundedRect(const HIRect& r, float radius, bool align)
{
    mPath.addPath(vexil::RoundedRectPath(r, radius, align));
}

void StCGContext::AddEllipseInRect(const HIRect& r, bool align)
{
    mPath = vexil::EllipsePath(r, align);
}

void StCGContext::StrokePath()
{
    if (mContext != nullptr)
        mContext->strokePath(mPath, mContext->pen());
    // The path goes even without a painter, so the next shape starts empty either way.
    BeginPath();
}

void StCGContext::FillPath()
{
    if (mContext != nullptr)
        mContext->fillPath(mPath, mContext->brush());
    BeginPath();
}

// Works on its own path and a copy of the pen, so the path being built and the painter's line
// width both stay as they were.
void StCGContext::StrokeRect(const HIRect& r, float lineWidth, bool align)
{
    if (mContext == nullptr)
        return;
    QPen pen = mContext->pen();
    if (lineWidth != 0)
        pen.setWidthF(lineWidth);
    QPainterPath path;
    path.addRect(ToQRectF(align ? AlignRect(r) : r));
    mContext->strokePath(path, pen);
}

void StCGContext::StrokeRoundedRect(const HIRect& r, float radius)
{
    BeginPath();
    AddRoundedRect(r, radius, false);
    StrokePath();
}

void StCGContext::FillRoundedRect(const HIRect& r, float radius)
{
    BeginPath();
    AddRoundedRect(r, radius, false);
    FillPath();
}

void StCGContext::SetStrokeColor(const BRGBAColorRec& color)
{
    if (mContext == nullptr)
        return;
    // The new pen carries the width over, so colour and width can be set in either order. With
    // flat ends a line of width 4 from 10 to 20 covers just that; square ends would reach from 8
    // to 22.
    QPen pen(vexil::ToQColor(color), mContext->pen().widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    mContext->setPen(pen);
}

void StCGContext::SetFillColor(const BRGBAColorRec& color)
{
    if (mContext != nullptr)
        mContext->setBrush(vexil::ToQColor(color));
}

void StCGContext::SetLineWidth(float width)
{
    if (mContext == nullptr)
        return;
    QPen pen = mContext->pen();
    // Width 0 gives Qt's cosmetic pen, one pixel wide at every scale, whereas 0 in StrokeRect
    // means the current width.
    pen.setWidthF(width);
    mContext->setPen(pen);
}

void StCGContext::DrawImage(float x, float y, const QImage& image, bool snap)
{
    if (mContext == nullptr || image.isNull())
        return;
    if (snap) {
        x = vexil::NearestWhole(x);
        y = vexil::NearestWhole(y);
    }
    mContext->drawImage(QPointF(x, y), image);
}

void StCGContext::DrawImageInRect(const HIRect& r, const QImage& image)
{
    if (mContext != nullptr && !image.isNull())
        mContext->drawImage(ToQRectF(r), image);
}

void StCGContext::PlotIcon(const IconRef& icon, const HIRect& r, int16_t transform)
{
    if (mContext == nullptr || icon == nullptr)
        return;
    const QIcon::Mode mode = transform == kTransformDisabled   ? QIcon::Disabled
                             : transform == kTransformSelected ? QIcon::Selected
                                                               : QIcon::Normal;
    // QIcon paints into whole-number rectangles, so r grows to the smallest one around it: x 10.5
    // with width 16 becomes 10 to 27.
    icon->paint(mContext, ToQRectF(r).toAlignedRect(), Qt::AlignCenter, mode);
}

void StCGContext::SetUpForText(float red, float green, float blue, float alpha, bool smooth)
{
    if (mContext == nullptr)
        return;
    const QColor color = vexil::ToQColor(BRGBAColorRec{red, green, blue, alpha});
    // Setting the pen from a colour alone resets it to a solid line of width 1, so a SetLineWidth
    // meant to last has to come after this call.
    mContext->setPen(color);
    mContext->setBrush(color);
    FlipForText(smooth);
}

// With smooth false the hints stay as they are; smoothing already on is not turned off.
void StCGContext::FlipForText(bool smooth)
{
    // Text is laid out with y downwards already: only the smoothing remains to set.
    if (mContext != nullptr && smooth)
        mContext->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

void StCGContext::DrawText(const BCFString& text, const ATSUStyle& style, int16_t x, int16_t y, int16_t horizontal,
                           int16_t vertical)
{
    if (text.GetLength() == 0)
        return;
    DrawTextLayout(BTextLayout(text, style), x, y, horizontal, vertical);
}

void StCGContext::DrawTextLayout(const BTextLayout& layout, int16_t x, int16_t y, int16_t horizontal,
                                 int16_t vertical)
{
    layout.Draw(mContext, x, y, horizontal, vertical);
}

void StCGContext::DrawMultilineText(const BCFString& text, const ATSUStyle& style, int16_t x, int16_t y,
                                    int16_t horizontal, int16_t vertical)
{
    const float lineHeight = BTextLayout(BCFString("X"), style).GetLineHeight();
    const BVector<BCFString> lines = text.Split(13);
    const std::vector<float> baselines =
        vexil::MultilineBaselines(int32_t(lines.items.size()), float(y), lineHeight, vertical);
    // Each baseline picks the line of the same index, so there must never be more baselines than
    // lines. They stay fractional until each is cut to a whole number here.
    for (size_t i = 0; i < baselines.size(); ++i)
        DrawText(lines.items[i], style, x, vexil::TruncToInt16(baselines[i]), horizontal, vertical);
}

void StCGContext::DrawThemeTextBox(const BCFString& text, const HIRect& r, int16_t horizontalFlush,
                                   int16_t truncation, int16_t themeFontId, int16_t drawState, int16_t maxLines,
                                   int16_t verticalFlush)
{
    const std::optional<ATSUStyle> style = CreateATSUStyleForThemeFont(themeFontId);
    if (mContext == nullptr || text.GetLength() == 0 || !style.has_value())
        return;
    const QFont font = vexil::QtTextMeasurer::ToQFont(*style);
    const QRectF box = ToQRectF(r);
    QString shown = vexil::ToQString(text);
    int flags = horizontalFlush == kHIThemeTextHorizontalFlushCenter  ? Qt::AlignHCenter
                : horizontalFlush == kHIThemeTextHorizontalFlushRight ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
    flags |= verticalFlush == kHIThemeTextVerticalFlushCenter   ? Qt::AlignVCenter
             : verticalFlush == kHIThemeTextVerticalFlushBottom ? Qt::AlignBottom
                                                                : Qt::AlignTop;
    // Only 1 acts as a limit: any other count wraps freely, and the clip below cuts what does not
    // fit.
    if (maxLines == 1) {
        if (truncation == kHIThemeTextTruncationEnd || truncation == kHIThemeTextTruncationMiddle)
            shown = QFontMetricsF(font).elidedText(
                shown, truncation == kHIThemeTextTruncationEnd ? Qt::ElideRight : Qt::ElideMiddle, box.width());
        flags |= Qt::TextSingleLine;
    } else {
        flags |= Qt::TextWordWrap;
    }
    StCGContextState state(mContext);
    mContext->setFont(font);
    // Intersecting keeps the clip the caller already set; replacing it could let text show outside
    // that clip.
    mContext->setClipRect(box, Qt::IntersectClip);
    // Halves whatever opacity is in force, so 0.8 becomes 0.4.
    if (drawState == kThemeStateInactive)
        mContext->setOpacity(mContext->opacity() * 0.5);
    mContext->drawText(box, flags, shown);
}

StCGContextState::StCGContextState(CGContextRef context) : StCGContext(context)
{
    if (context != nullptr)
        context->save();
}

// Restores the painter Get() returns now, which must be the one saved: a StCGShadow begun on this
// holder has to end first, as it does when declared later in the same scope.
StCGContextState::~StCGContextState()
{
    if (Get() != nullptr)
        Get()->restore();
}

QImage CreateCGImageFromBundlePNG(const BCFString& name)
{
    QImage image;
    // A lookup that throws BException and a file Qt cannot load both end as a null image, which
    // DrawImage and DrawImageInRect skip.
    try {
        const std::filesystem::path file = GetBundleResourceRef(name, BCFString("png"));
        if (!image.load(QString::fromStdString(file.string()), "PNG"))
            return QImage();
    } catch (const BException&) {
        return QImage();
    }
    return image;
}
