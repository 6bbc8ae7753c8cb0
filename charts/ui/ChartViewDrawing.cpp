/*
 * Supplies the fonts, colours and pixel geometry shared by chart drawing, and the look of a
 * selected item. ChartSelectionLook surrounds an item's drawing: Begin starts the shadow, if one
 * is due, and may redirect the context into a picture kept by the layer; the caller draws; End
 * closes the shadow and paints that picture onto the real target. When the kept picture still
 * fits, Begin paints it and the drawing is skipped.
 */
#include "charts/ui/ChartViewDrawing.h"

#include "charts/ChartShading.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "ui/BColorStringDrawing.h"
#include "ui/BHIView.h"
#include "ui/QtStrings.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vexil {

ATSUStyle ChartFont(float size)
{
    return CreateATSUStyle(ToBCFString(QApplication::font().family()), size, false, false, false);
}

double AlignedPixel(double value)
{
    // Lands on a pixel's centre: 10.3 rounds to 10 and gives 10.5, so a line one pixel wide covers
    // exactly 10 to 11.
    return double(SaturatingPixel(std::round(value))) + 0.5;
}

bool IsLightBackground(const BRGBAColorRec& background)
{
    return CChartDualRGBARec::IsLightColor(background);
}

BRGBAColorRec ChartColor(const CChartDualRGBARec& pair, const BRGBAColorRec& background, int32_t flags)
{
    if ((flags & kChartDrawBlackAndWhite) != 0)
        return kOpaqueBlack;
    return pair.GetColorForBackground(background, false);
}

QColor ToChartQColor(const BRGBAColorRec& color)
{
    return ToQColor(color);
}

void FollowParentEdges(HIViewRef view)
{
    BHIView(view).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindMin, kLayoutBindMax, nullptr, nullptr, nullptr,
                            nullptr);
}

void FillChartSegment(QPainter& painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const QColor& color)
{
    painter.fillRect(ChartSegmentRect(x1, y1, x2, y2), color);
}

QRect ChartSegmentRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Accepts the ends in either order and keeps both sides at least 1. From (10, 20) to (10, 5)
    // gives x 10, y 5, width 1, height 15; the row at 20 is left out, so joined segments do not
    // overlap.
    return QRect(std::min(x1, x2), std::min(y1, y2), std::max(1, std::abs(x2 - x1)), std::max(1, std::abs(y2 - y1)));
}

namespace {

// Paints a device-sized picture over the target, under its clip only.
void PaintPicture(QPainter& target, const QImage& picture)
{
    target.save();
    // The picture covers the whole device from its origin, so the target's transform must not
    // shift or scale it.
    target.resetTransform();
    target.setOpacity(1);
    target.drawImage(QPointF(0, 0), picture);
    target.restore();
}

} // namespace

// The shadow takes the distance of the background from white, so a white background gives a black
// shadow. Printing drops the layer, and the shadow is then drawn directly.
ChartSelectionLook::ChartSelectionLook(StCGContext& context, const BRGBAColorRec& background, bool selected,
                                       float shadowAlpha, ChartSelectionLayer* layer, int32_t flags)
    : mContext(context),
      mSelected(selected),
      mLight(IsLightBackground(background)),
      mLayer((flags & kChartDrawPrint) != 0 ? nullptr : layer),
      mFlags(flags),
      mShadow(context, std::fabs(background.red - 1.0f), std::fabs(background.green - 1.0f),
              std::fabs(background.blue - 1.0f), shadowAlpha, 2.0f, 2.0f, 22.0f, false)
{
}

ChartSelectionLook::~ChartSelectionLook()
{
    // Covers a caller that returns early: the context gets its own painter back, so it must
    // outlive this object.
    End();
}

// False means the item is already painted from the kept picture and the caller must not draw it;
// true means draw now. A repeated call while begun changes nothing.
bool ChartSelectionLook::Begin()
{
    if (mTarget != nullptr || mShadow.IsBegun())
        return true;
    if (!mSelected || !mLight) {
        if (mLayer != nullptr)
            mLayer->Clear();   // no picture held for an item drawn plainly
        return true;
    }
    QPainter* target = mContext.Get();
    if (mLayer == nullptr || target == nullptr || target->device() == nullptr) {
        mShadow.Begin();
        return true;
    }
    const QPaintDevice* device = target->device();
    const qreal ratio = device->devicePixelRatioF();
    // Logical size times the pixel ratio: 800 by 600 at ratio 2 makes a picture of 1600 by 1200.
    const QSize size = QSize(device->width(), device->height()) * ratio;
    ChartSelectionLayer& layer = *mLayer;
    // Size, flags and transform are compared here, but not the item's content; a change to the
    // item has to reach the layer in another way.
    if (layer.IsKept() && layer.mPicture.size() == size && layer.mFlags == mFlags &&
        layer.mTransform == target->transform()) {
        PaintPicture(*target, layer.mPicture);
        return false;
    }
    layer.mPicture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer.mPicture.setDevicePixelRatio(ratio);
    layer.mPicture.fill(Qt::transparent);
    layer.mTransform = target->transform();
    layer.mFlags = mFlags;
    ++layer.mBuilds;
    mPicturePainter = MakePainterLike(*target, layer.mPicture);
    mTarget = target;
    // Redirected before the shadow begins, so that shadow and item both land in the picture.
    mContext.mContext = mPicturePainter.get();
    mShadow.Begin();
    return true;
}

void ChartSelectionLook::End()
{
    // The shadow ends first, while the context still points at the picture's painter; that painter
    // must then end before the picture is drawn. A second call finds no target and returns.
    mShadow.End();
    if (mTarget == nullptr)
        return;
    mPicturePainter->end();
    mPicturePainter.reset();
    mContext.mContext = mTarget;
    PaintPicture(*mTarget, mLayer->mPicture);
    mTarget = nullptr;
}

BRGBAColorRec ChartSelectionLook::Apply(BRGBAColorRec color) const
{
    if (IsDimmed())
        color.alpha = 0.7f;
    return color;
}

} // namespace vexil
