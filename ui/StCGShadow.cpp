#include "ui/StCGShadow.h"

#include "ui/BColorStringDrawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest rectangle holding every pixel of the image that is not clear.
QRect Occupied(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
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
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// One box-blur pass of the given radius along rows (or columns) of a premultiplied image,
// within area: each pixel becomes the sum of the pixels within radius of it divided by
// the box's span. Every pixel outside area must be clear and stays so, as must every
// pixel of the image within radius of area along the pass. The sums run along the line,
// one pixel in and one out per step, so a pass costs the same at every radius; the
// channels are unpacked by hand, as this loop runs for every pixel of a selected plot.
void BoxBlur(QImage& image, int radius, bool rows, const QRect& area)
{
    const qsizetype pixelsPerLine = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* const origin = reinterpret_cast<QRgb*>(image.bits()) + area.top() * pixelsPerLine + area.left();
    // Along a row the next pixel is the next in memory; down a column it is a line further.
    const qsizetype along = rows ? 1 : pixelsPerLine;
    const qsizetype across = rows ? pixelsPerLine : 1;
    const int lines = rows ? area.height() : area.width();
    const int length = rows ? area.width() : area.height();
    const int span = 2 * radius + 1;
    std::vector<QRgb> copy(static_cast<size_t>(length));
    QRgb* const line = copy.data();
    for (int o = 0; o < lines; ++o) {
        QRgb* const start = origin + o * across;
        QRgb any = 0;
        for (int i = 0; i < length; ++i) {
            line[i] = start[i * along];
            any |= line[i];
        }
        if (any == 0)
            continue;
        int a = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k <= std::min(length - 1, radius); ++k) {
            const QRgb p = line[k];
            a += int(p >> 24);
            r += int((p >> 16) & 0xff);
            g += int((p >> 8) & 0xff);
            b += int(p & 0xff);
        }
        for (int i = 0; i < length; ++i) {
            start[i * along] = (QRgb(a / span) << 24) | (QRgb(r / span) << 16) | (QRgb(g / span) << 8) | QRgb(b / span);
            if (i + 1 + radius < length) {
                const QRgb p = line[i + 1 + radius];
                a += int(p >> 24);
                r += int((p >> 16) & 0xff);
                g += int((p >> 8) & 0xff);
                b += int(p & 0xff);
            }
            if (i - radius >= 0) {
                const QRgb p = line[i - radius];
                a -= int(p >> 24);
                r -= int((p >> 16) & 0xff);
                g -= int((p >> 8) & 0xff);
                b -= int(p & 0xff);
            }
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
    // Only what was drawn casts a shadow: the blur reaches radius pixels past it.
    const QRect drawn = radius > 0 ? Occupied(shadow) : QRect();
    if (!drawn.isEmpty()) {
        const QRect reach = drawn.adjusted(-radius, -radius, radius, radius) & shadow.rect();
        BoxBlur(shadow, radius, true, QRect(reach.left(), drawn.top(), reach.width(), drawn.height()));
        BoxBlur(shadow, radius, false, reach);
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
