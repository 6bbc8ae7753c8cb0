#include "ui/StCGShadow.h"

#include "ui/BColorStringDrawing.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass of the given radius along rows (or columns) of a premultiplied image.
void BoxBlur(QImage& image, int radius, bool rows)
{
    const int outer = rows ? image.height() : image.width();
    const int inner = rows ? image.width() : image.height();
    std::vector<QRgb> line(static_cast<size_t>(inner));
    for (int o = 0; o < outer; ++o) {
        auto at = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(rows ? o : i))[rows ? i : o];
        };
        for (int i = 0; i < inner; ++i)
            line[size_t(i)] = at(i);
        const int span = 2 * radius + 1;
        for (int i = 0; i < inner; ++i) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int k = std::max(0, i - radius); k <= std::min(inner - 1, i + radius); ++k) {
                const QRgb p = line[size_t(k)];
                a += qAlpha(p);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            at(i) = qRgba(r / span, g / span, b / span, a / span);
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
    if (radius > 0) {
        BoxBlur(shadow, radius, true);
        BoxBlur(shadow, radius, false);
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
