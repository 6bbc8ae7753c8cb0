/*
 * Draws gesture feedback into a transparent window-sized image and shows it over a stored picture
 * of the chart. Drawing calls change the image and note the area they touched in two regions:
 * mDrawn, which Clear erases, and mDirty, which Synchronize sends to the surface for repainting.
 * Anything drawn without being noted is therefore neither shown reliably nor erased. The image and
 * both regions use window coordinates, while the picture and the surface use the chart's, so
 * mChartOrigin is added or subtracted at each crossing.
 */
#include "charts/ui/CChartOverlay.h"

#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartView.h"
#include "foundation/BException.h"
#include "ui/BColorStringDrawing.h"

#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {

HIRect ToHIRect(const QRectF& r)
{
    return HIRect{{float(r.x()), float(r.y())}, {float(r.width()), float(r.height())}};
}

// A widget's bounds in its window's content coordinates.
HIRect WindowRectOf(const QWidget* widget)
{
    // No widget gives an empty rectangle at the origin, which is what the plot rectangle becomes
    // for a pane without a plot area.
    if (widget == nullptr)
        return HIRect{};
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    return HIRect{{float(origin.x()), float(origin.y())}, {float(widget->width()), float(widget->height())}};
}

} // namespace

// Paints, over the chart, its picture and the overlay's image where it is asked to,
// and lets every click through. Being opaque, it spares the chart's views beneath.
class CChartOverlay::Surface : public QWidget
{
public:
    // Image and picture are held by reference, so what the overlay draws later appears at the next
    // repaint without being handed over.
    Surface(QWidget* window, const QRect& chart, const QImage& image, const QPixmap& backdrop)
        : QWidget(window), mImage(image), mBackdrop(backdrop)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt does not erase behind an opaque widget, so paintEvent has to cover each pixel it is
        // asked for; copying the picture first does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(chart);
        raise();
        show();
    }
    int32_t paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QPainter painter(this);
        // The picture may hold several device pixels per unit: at ratio 2, a strip at x = 10 and
        // 20 wide is read from x = 20, 40 wide.
        const qreal ratio = mBackdrop.devicePixelRatio();
        for (const QRect& r : event->region()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawPixmap(QRectF(r), mBackdrop,
                               QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // The image is window-sized, so the strip is moved by the surface's place in the
            // window: with the surface at (0, 40), a strip at (10, 5) is read at (10, 45).
            painter.drawImage(r, mImage, r.translated(pos()));
        }
    }

private:
    const QImage& mImage;
    const QPixmap& mBackdrop;
};

CChartOverlay::Surface* CChartOverlay::SurfaceHolder::get() const
{
    return static_cast<Surface*>(surface.data());
}

CChartOverlay::SurfaceHolder::~SurfaceHolder()
{
    // The window owns the surface as its child and may have deleted it already; the QPointer is
    // null then, which prevents a second delete.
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
    // At least one pixel each way, because a painter cannot begin on an empty image.
    mImage = QImage(mWindow->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    mImage.fill(Qt::transparent);
    // Everything a gesture draws lies over the chart: the surface covers only that.
    mChartRect = WindowRectOf(chart);
    mChartOrigin = chart->mapTo(mWindow, QPoint(0, 0));
    // Taken before the surface exists, so the overlay cannot appear in its own picture.
    mBackdrop = chart->grab();
    // Panes without a heading get a blank pair, which keeps the list's indexes equal to the pane
    // indexes.
    for (const CChartPaneViewsRec& record : view.GetPaneViews().items)
        mHeadings.emplace_back(record.heading != nullptr ? record.heading->GetLongHeading() : BColorString(),
                               record.heading != nullptr ? record.heading->GetShortHeading() : BColorString());
    mSurface.reset(new Surface(mWindow, QRect(mChartOrigin, chart->size()), mImage, mBackdrop));
    // Negative indexes are refused as well: with three panes, 0 to 2 pass. The check has to
    // precede the lookup below.
    if (pane < 0 || pane >= view.GetPaneViews().size())
        throw BException(kChartOverlayBadPaneErr);
    const CChartPaneViewsRec& record = view.GetPaneViews().items[size_t(pane)];
    mBodyView = record.bodyClick != nullptr ? record.bodyClick->GetView() : nullptr;
    mPlotAreaView = record.plotArea != nullptr ? record.plotArea->GetView() : nullptr;
    mPlotRect = WindowRectOf(mPlotAreaView);
    // The painter stays open on the image for the overlay's whole life, so colours, clip and
    // opacity set between calls persist.
    mPainter.begin(&mImage);
    mPainter.setRenderHint(QPainter::Antialiasing);
    mContext = StCGContext(&mPainter);
}

CChartOverlay::~CChartOverlay()
{
    // Ends the painting while the image it works on still exists.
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
    // A clip set by SetClip would protect old strokes outside it from erasure, so it is lifted
    // here; restoring brings back the clip and the composition mode.
    mPainter.save();
    mPainter.setClipping(false);
    mPainter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& r : mDrawn)
        mPainter.fillRect(r, Qt::transparent);
    mPainter.restore();
    // What was on screen must be repainted (now empty) at the next synchronize.
    mDirty += mDrawn;
    mDrawn = QRegion();
}

void CChartOverlay::NoteDirty(const HIRect& rect)
{
    // Rounds outwards, then adds two pixels a side, since a stroke reaches beyond its path. A span
    // from 10.4 to 20.2 becomes 10 to 21, then 8 to 23, and is cut to the image.
    const QRect r = QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height).toAlignedRect();
    const QRect around = r.adjusted(-2, -2, 2, 2).intersected(mImage.rect());
    mDirty += around;
    mDrawn += around;
}

void CChartOverlay::StrokeAndNote()
{
    // Read before the stroke, because stroking in Core Graphics empties the current path.
    const QRectF bounds = mContext.GetPath().boundingRect();
    mContext.StrokePath();
    NoteDirty(ToHIRect(bounds));
}

void CChartOverlay::NoteSegment(float x1, float y1, float x2, float y2)
{
    // The ends may come in either order. The added pixel gives a straight line some area: (50, 90)
    // to (50, 10) notes a strip 1 wide and 81 high at (50, 10).
    NoteDirty(HIRect{{std::min(x1, x2), std::min(y1, y2)}, {std::fabs(x2 - x1) + 1, std::fabs(y2 - y1) + 1}});
}

void CChartOverlay::DrawCrosshair(float x, float y, bool verticalOnly, int32_t style, bool synchronize)
{
    Clear();
    const HIRect& c = mChartRect;
    const float top = c.origin.y;
    const float bottom = c.origin.y + c.size.height;
    const float left = c.origin.x;
    const float right = c.origin.x + c.size.width;
    mContext.BeginPath();
    if (verticalOnly) {
        mContext.MoveToPoint(x, top, true);
        mContext.AddLineToPoint(x, bottom, true);
        NoteSegment(x, top, x, bottom);
    } else {
        // With y = 100, style 1 stops the upper arm at 94 and starts the lower one at 106; other
        // styles use 92 and 108. The arms run to the chart's edges, across all its panes.
        const float gap = style == 1 ? 6.0f : 8.0f;
        mContext.MoveToPoint(x, top, true);
        mContext.AddLineToPoint(x, y - gap, true);
        mContext.MoveToPoint(x, y + gap, true);
        mContext.AddLineToPoint(x, bottom, true);
        mContext.MoveToPoint(left, y, true);
        mContext.AddLineToPoint(x - gap, y, true);
        mContext.MoveToPoint(x + gap, y, true);
        mContext.AddLineToPoint(right, y, true);
        // Two strips, not the box around them: only they are shown again.
        NoteSegment(x, top, x, bottom);
        NoteSegment(left, y, right, y);
        mContext.StrokePath();
        if (style > 0) {
            // The centre dot: half a pixel square stroked with the line width.
            mContext.BeginPath();
            // Needs no note of its own: the dot lies where the two strips noted above cross.
            mContext.AddRect(HIRect{{x + 0.5f, y + 0.5f}, {0.5f, 0.5f}}, false);
        }
    }
    mContext.StrokePath();
    // A caller that passes false can add more to the same step and show it all with one
    // Synchronize.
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
    auto segment = [&](float x1, float y1, float x2, float y2) {
        mContext.MoveToPoint(x1, y1, true);
        mContext.AddLineToPoint(x2, y2, true);
        NoteSegment(x1, y1, x2, y2);
    };
    // An arm is left out when the hole already reaches the plot's edge: with top at 100 and y at
    // 120, there is no upper arm. The arms gather in one path, stroked once at the end.
    if (y > top + 24)
        segment(x, top, x, y - 24);
    if (y < bottom - 24)
        segment(x, y + 24, x, bottom);
    if (x > left + 8)
        segment(left, y, x - 8, y);
    if (x < left + width - 8)
        segment(x + 8, y, left + width, y);
    mContext.StrokePath();
}

void CChartOverlay::ShowImage(float x, float y, const QImage& image)
{
    Clear();
    // Whole coordinates put the picture's pixels onto the image's pixels, so it is not smoothed
    // over neighbouring ones.
    const float left = std::round(x);
    const float top = std::round(y);
    mPainter.drawImage(QPointF(left, top), image);
    NoteDirty(HIRect{{left, top}, {float(image.width()), float(image.height())}});
    Synchronize();
}

void CChartOverlay::Synchronize()
{
    // Runs before the dirty region is read, since a changed heading adds its own area to it.
    RefreshHeadings();
    // update() only schedules the repaint, which Qt does later and may merge with others. The
    // region moves from window to chart coordinates on the way.
    if (mSurface != nullptr && !mDirty.isEmpty())
        mSurface->update(mDirty.translated(-mChartOrigin));
    mDirty = QRegion();
}

void CChartOverlay::RefreshBackdrop(const QWidget* widget)
{
    if (widget != nullptr && mWindow != nullptr)
        RefreshBackdrop(QRect(widget->mapTo(mWindow, QPoint(0, 0)), widget->size()));
}

void CChartOverlay::RefreshBackdrop(const QRect& area)
{
    QWidget* chart = mView.GetView();
    if (chart == nullptr || mSurface == nullptr)
        return;
    // From here the area is in chart coordinates; parts outside the chart are dropped, as the
    // picture has no pixels for them.
    const QRect inChart = area.translated(-mChartOrigin).intersected(chart->rect());
    if (inChart.isEmpty())
        return;
    QPainter painter(&mBackdrop);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Overwrites the old picture with the window colour first, so nothing stale shows through
    // where the views draw nothing.
    painter.fillRect(inChart, chart->palette().window());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    chart->render(&painter, inChart.topLeft(), QRegion(inChart), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Back in window coordinates for the dirty region; the new picture appears at the next
    // Synchronize.
    mDirty += inChart.translated(mChartOrigin);
}

void CChartOverlay::RefreshHeadings()
{
    const BVector<CChartPaneViewsRec>& panes = mView.GetPaneViews();
    // Bounded by both lists, because the view's panes are read afresh while the remembered
    // headings date from the start of the gesture.
    for (int32_t i = 0; i < panes.size() && size_t(i) < mHeadings.size(); ++i) {
        const std::shared_ptr<CChartPaneHeadingView>& heading = panes.items[size_t(i)].heading;
        if (heading == nullptr || heading->GetView() == nullptr)
            continue;
        std::pair<BColorString, BColorString>& shown = mHeadings[size_t(i)];
        if (shown.first == heading->GetLongHeading() && shown.second == heading->GetShortHeading())
            continue;
        shown = {heading->GetLongHeading(), heading->GetShortHeading()};
        QWidget* widget = heading->GetView();
        if (!widget->isVisible())
            continue;
        // Only the heading draws again, over the pane's background.
        const QRect area(widget->mapTo(mWindow, QPoint(0, 0)) - mChartOrigin, widget->size());
        QPainter painter(&mBackdrop);
        // The heading is rendered without its own background, so the old text has to be painted
        // over first.
        painter.fillRect(area, vexil::ToQColor(mView.GetChart().specs.paneBackground));
        widget->render(&painter, area.topLeft(), QRegion(), QWidget::DrawChildren);
        mDirty += area.translated(mChartOrigin);
    }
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
    // An empty or negative size removes the clip instead of hiding all that follows.
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        mPainter.setClipping(false);
        return;
    }
    // Replaces the earlier clip and does not intersect with it, so successive calls do not narrow
    // the area.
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
    // Notes the box around the line: a slanted line from (0, 0) to (100, 50) marks all of that
    // area, an upright one just a thin strip.
    StrokeAndNote();
}
