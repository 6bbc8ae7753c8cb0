#include "charts/ui/CChartOverlay.h"

#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "foundation/BException.h"
#include "ui/BColorStringDrawing.h"

#include <QPaintEvent>

#include <cmath>

namespace {

HIRect ToHIRect(const QRectF& r)
{
    return HIRect{{float(r.x()), float(r.y())}, {float(r.width()), float(r.height())}};
}

// A widget's bounds in its window's content coordinates.
HIRect WindowRectOf(const QWidget* widget)
{
    if (widget == nullptr)
        return HIRect{};
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    return HIRect{{float(origin.x()), float(origin.y())}, {float(widget->width()), float(widget->height())}};
}

} // namespace

// Paints the overlay's image where it is asked to and lets every click through.
class CChartOverlay::Surface : public QWidget
{
public:
    Surface(QWidget* window, const QImage& image) : QWidget(window), mImage(image)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        raise();
        show();
    }
    int32_t paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(event->rect(), mImage, event->rect());
    }

private:
    const QImage& mImage;
};

CChartOverlay::Surface* CChartOverlay::SurfaceHolder::get() const
{
    return static_cast<Surface*>(surface.data());
}

CChartOverlay::SurfaceHolder::~SurfaceHolder()
{
    if (surface != nullptr) {
        surface->hide();
        delete surface.data();
    }
}

CChartOverlay::CChartOverlay(CChartView& view, int32_t pane) : mView(view), mPane(pane)
{
    QWidget* chart = view.GetView();
    mWindow = chart != nullptr ? chart->window() : nullptr;
    if (mWindow == nullptr)
        throw BException(kChartOverlayNoContextErr);
    mImage = QImage(mWindow->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    mImage.fill(Qt::transparent);
    mSurface.reset(new Surface(mWindow, mImage));
    if (pane < 0 || pane >= view.GetPaneViews().size())
        throw BException(kChartOverlayBadPaneErr);
    const CChartPaneViewsRec& record = view.GetPaneViews().items[size_t(pane)];
    mBodyView = record.bodyClick != nullptr ? record.bodyClick->GetView() : nullptr;
    mPlotAreaView = record.plotArea != nullptr ? record.plotArea->GetView() : nullptr;
    mChartRect = WindowRectOf(chart);
    mPlotRect = WindowRectOf(mPlotAreaView);
    mPainter.begin(&mImage);
    mPainter.setRenderHint(QPainter::Antialiasing);
    mContext = StCGContext(&mPainter);
}

CChartOverlay::~CChartOverlay()
{
    if (mPainter.isActive())
        mPainter.end();
}

QWidget* CChartOverlay::GetSurface() const
{
    return mSurface.get();
}

int32_t CChartOverlay::GetPaintCount() const
{
    return mSurface != nullptr ? mSurface->paints : 0;
}

void CChartOverlay::Clear()
{
    mPainter.save();
    mPainter.setClipping(false);
    mPainter.setCompositionMode(QPainter::CompositionMode_Clear);
    mPainter.fillRect(mImage.rect(), Qt::transparent);
    mPainter.restore();
    // What was on screen must be repainted (now empty) at the next synchronize.
    mDirty = mDirty.united(mShown);
}

void CChartOverlay::NoteDirty(const HIRect& rect)
{
    const QRect r = QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height).toAlignedRect();
    mDirty = mDirty.united(r.adjusted(-2, -2, 2, 2));
}

void CChartOverlay::StrokeAndNote()
{
    const QRectF bounds = mContext.GetPath().boundingRect();
    mContext.StrokePath();
    NoteDirty(ToHIRect(bounds));
}

void CChartOverlay::DrawCrosshair(float x, float y, bool verticalOnly, int32_t style, bool synchronize)
{
    Clear();
    const HIRect& c = mChartRect;
    const float top = c.origin.y;
    const float bottom = c.origin.y + c.size.height;
    mContext.BeginPath();
    if (verticalOnly) {
        mContext.MoveToPoint(x, top, true);
        mContext.AddLineToPoint(x, bottom, true);
    } else {
        const float gap = style == 1 ? 6.0f : 8.0f;
        mContext.MoveToPoint(x, top, true);
        mContext.AddLineToPoint(x, y - gap, true);
        mContext.MoveToPoint(x, y + gap, true);
        mContext.AddLineToPoint(x, bottom, true);
        mContext.MoveToPoint(c.origin.x, y, true);
        mContext.AddLineToPoint(x - gap, y, true);
        mContext.MoveToPoint(x + gap, y, true);
        mContext.AddLineToPoint(c.origin.x + c.size.width, y, true);
        StrokeAndNote();
        if (style > 0) {
            // The centre dot: half a pixel square stroked with the line width.
            mContext.BeginPath();
            mContext.AddRect(HIRect{{x + 0.5f, y + 0.5f}, {0.5f, 0.5f}}, false);
        }
    }
    StrokeAndNote();
    if (synchronize)
        Synchronize();
}

void CChartOverlay::DrawAnchorCross(float x, float y)
{
    const float left = mPlotRect.origin.x;
    const float top = mPlotRect.origin.y;
    const float width = mPlotRect.size.width;
    const float bottom = top + mPlotRect.size.height - 1;
    mContext.BeginPath();
    if (y > top + 24) {
        mContext.MoveToPoint(x, top, true);
        mContext.AddLineToPoint(x, y - 24, true);
    }
    if (y < bottom - 24) {
        mContext.MoveToPoint(x, y + 24, true);
        mContext.AddLineToPoint(x, bottom, true);
    }
    if (x > left + 8) {
        mContext.MoveToPoint(left, y, true);
        mContext.AddLineToPoint(x - 8, y, true);
    }
    if (x < left + width - 8) {
        mContext.MoveToPoint(x + 8, y, true);
        mContext.AddLineToPoint(left + width, y, true);
    }
    StrokeAndNote();
}

void CChartOverlay::ShowImage(float x, float y, const QImage& image)
{
    Clear();
    const float left = std::round(x);
    const float top = std::round(y);
    mPainter.drawImage(QPointF(left, top), image);
    NoteDirty(HIRect{{left, top}, {float(image.width()), float(image.height())}});
    Synchronize();
}

void CChartOverlay::Synchronize()
{
    if (mSurface != nullptr && !mDirty.isEmpty())
        mSurface->update(mDirty);
    mShown = mDirty;
    mDirty = QRect();
}

void CChartOverlay::SetStrokeColor(const BRGBAColorRec& color)
{
    mContext.SetStrokeColor(color);
}

void CChartOverlay::SetFillColor(const BRGBAColorRec& color)
{
    mContext.SetFillColor(color);
}

void CChartOverlay::SetLineWidth(float width)
{
    mContext.SetLineWidth(width);
}

void CChartOverlay::SetAlpha(float alpha)
{
    mPainter.setOpacity(alpha);
}

void CChartOverlay::SetClip(const HIRect& rect)
{
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        mPainter.setClipping(false);
        return;
    }
    mPainter.setClipRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

void CChartOverlay::FillRect(const HIRect& rect)
{
    mContext.BeginPath();
    mContext.AddRect(rect, false);
    mContext.FillPath();
    NoteDirty(rect);
}

void CChartOverlay::StrokeLine(float x1, float y1, float x2, float y2)
{
    mContext.BeginPath();
    mContext.MoveToPoint(x1, y1, true);
    mContext.AddLineToPoint(x2, y2, true);
    StrokeAndNote();
}
