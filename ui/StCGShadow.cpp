#include "ui/StCGShadow.h"

#include "ui/BColorStringDrawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest rectangle holding every pixel of the image that is not fully
// transparent (premultiplied: not zero); empty when there is none.
QRect InkedRect(const QImage& image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && row[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (row[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// One box-blur pass of the given radius along the rows (or the columns) of a
// premultiplied image, over the lines [fromLine, toLine] and within them the pixels
// [from, to]: outside those the pass leaves transparent pixels transparent, so the
// caller passes the inked part grown by the radius. Each pixel becomes the sum of the
// pixels within the radius (those past the image's edge counting as transparent)
// divided by the window's full width, kept as a running sum along the line.
void BoxBlur(QImage& image, int radius, bool rows, int fromLine, int toLine, int from, int to)
{
    const int inner = rows ? image.width() : image.height();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype step = rows ? 1 : stride;
    const int span = 2 * radius + 1;
    std::vector<QRgb> line(static_cast<size_t>(inner));
    for (int o = fromLine; o <= toLine; ++o) {
        QRgb* start = rows ? pixels + qsizetype(o) * stride : pixels + o;
        const int low = std::max(0, from - radius);
        const int high = std::min(inner - 1, to + radius);
        for (int i = low; i <= high; ++i)
            line[size_t(i)] = start[qsizetype(i) * step];
        int a = 0, r = 0, g = 0, b = 0;
        const auto add = [&](QRgb p, int sign) {
            a += sign * qAlpha(p);
            r += sign * qRed(p);
            g += sign * qGreen(p);
            b += sign * qBlue(p);
        };
        for (int k = low; k <= std::min(inner - 1, from + radius); ++k)
            add(line[size_t(k)], 1);
        for (int i = from; i <= to; ++i) {
            start[qsizetype(i) * step] = qRgba(r / span, g / span, b / span, a / span);
            if (i + 1 + radius <= high)
                add(line[size_t(i + 1 + radius)], 1);
            if (i - radius >= low)
                add(line[size_t(i - radius)], -1);
        }
    }
}

} // namespace

std::unique_ptr<QPainter> MakePainterLike(const QPainter& target, QImage& image)
{
    auto painter = std::make_unique<QPainter>(&image);
    painter->setRenderHints(target.renderHints());
    painter->setTransform(target.transform());
    if (target.hasClipping())
        painter->setClipPath(target.clipPath());
    painter->setPen(target.pen());
    painter->setBrush(target.brush());
    painter->setFont(target.font());
    painter->setOpacity(target.opacity());
    return painter;
}

StCGShadow::StCGShadow(StCGContext& context, float red, float green, float blue, float alpha, float offsetWidth,
                       float offsetHeight, float blur, bool beginNow)
    : mContext(context), mColor(vexil::ToQColor(BRGBAColorRec{red, green, blue, alpha})),
      mOffset(offsetWidth, offsetHeight), mBlur(blur)
{
    if (beginNow)
        Begin();
}

StCGShadow::~StCGShadow()
{
    End();
}

void StCGShadow::Begin()
{
    QPainter* target = mContext.Get();
    if (IsBegun() || target == nullptr || target->device() == nullptr)
        return;
    const QPaintDevice* device = target->device();
    const qreal ratio = device->devicePixelRatioF();
    mLayer = QImage(QSize(device->width(), device->height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    mLayer.setDevicePixelRatio(ratio);
    mLayer.fill(Qt::transparent);
    mLayerPainter = MakePainterLike(*target, mLayer);
    mTarget = target;
    mContext.mContext = mLayerPainter.get();
}

void StCGShadow::End()
{
    if (!IsBegun())
        return;
    mLayerPainter->end();
    mLayerPainter.reset();
    mContext.mContext = mTarget;

    QImage shadow = mLayer;
    {
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), mColor);
    }
    const int radius = int(std::lround(mBlur / 2));
    // Only the part the drawing inked, grown by the radius, is blurred: the rest of
    // the layer (most of it, for a line) stays transparent.
    if (const QRect inked = InkedRect(shadow); radius > 0 && !inked.isEmpty()) {
        const int left = std::max(0, inked.left() - radius);
        const int right = std::min(shadow.width() - 1, inked.right() + radius);
        BoxBlur(shadow, radius, true, inked.top(), inked.bottom(), left, right);
        BoxBlur(shadow, radius, false, left, right, std::max(0, inked.top() - radius),
                std::min(shadow.height() - 1, inked.bottom() + radius));
    }
    mTarget->save();
    // The layer is in device pixels and was drawn clipped and at the target's opacity;
    // the target's clip still applies to the shadow.
    mTarget->resetTransform();
    mTarget->setOpacity(1);
    mTarget->drawImage(mOffset, shadow);
    mTarget->drawImage(QPointF(0, 0), mLayer);
    mTarget->restore();
    mTarget = nullptr;
    mLayer = QImage();
}
