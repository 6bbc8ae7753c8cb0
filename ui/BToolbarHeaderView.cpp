/*
 * Paints the strip behind a window's toolbar items and places it in the window. Place sets the
 * frame and layout and has to be called again for a new arrangement, while AddDivider only records
 * a line tied to an item view. The x position of a divider is worked out at each draw from where
 * its item is then, so a moved item takes its divider along at the next redraw.
 */
#include "ui/BToolbarHeaderView.h"

#include "ui/BHIView.h"
#include "ui/BWindow.h"
#include "ui/FrameworkViewGeometry.h"
#include "ui/QtMenuAdapter.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QPalette>

namespace {

constexpr int16_t kWindowContentRegion = 33;
constexpr float kDividerTop = 2;
constexpr float kDividerBottomInset = 4;

} // namespace

void BToolbarHeaderView::Place(bool fullHeight, bool fullWidth, bool atOrigin, bool separator)
{
    mSeparator = separator;
    HIRect frame = GetFrame();
    // The top of the content, under the window's menu bar, which never covers a toolbar.
    if (atOrigin && GetView() != nullptr)
        frame.origin = HIPoint{0, float(vexil::GetContentTop(GetView()->window()))};
    if (fullHeight)
        frame.size.height = float(kFullHeight);
    if (fullWidth && GetView() != nullptr)
        frame.size.width = BWindow(GetView()->window()).GetWidth(kWindowContentRegion);
    SetFrame(frame);
    // Items may be siblings of this view, and its background would cover them if it were in front.
    SendToBack();
    BHIView(GetView()).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindNone, kLayoutBindNone, nullptr, nullptr,
                                 nullptr, nullptr);
}

void BToolbarHeaderView::AddDivider(const BToolbarHeaderDividerRec& divider)
{
    mDividers.push_back(divider);
    SetNeedsDisplay();
}

void BToolbarHeaderView::DrawRegion(CGContextRef context, RgnHandle)
{
    QWidget* view = GetView();
    if (context == nullptr || view == nullptr)
        return;
    const float width = GetWidth();
    const float height = GetHeight();
    {
        StCGContextState state(context);
        // The last pixel row is kept for the separator: at height 40 the fill covers rows 0 to 38
        // and the separator row 39.
        context->fillRect(QRectF(0, 0, width, height - 1), view->palette().window());
        if (mSeparator)
            context->fillRect(QRectF(0, height - 1, width, 1), view->palette().mid());
    }

    StCGContextState state(context);
    context->setRenderHint(QPainter::Antialiasing, false);
    state.SetStrokeColor(BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f});
    // Read back after the stroke colour is set, so the pen keeps that colour and gains only the
    // dashes. Dash lengths count in pen widths: one drawn, two skipped.
    QPen pen = context->pen();
    pen.setDashPattern({1.0, 2.0});
    pen.setDashOffset(0);
    context->setPen(pen);
    for (const BToolbarHeaderDividerRec& divider : mDividers) {
        QWidget* item = divider.itemView;
        if (item == nullptr)
            continue;
        // Items may be the header's children or its siblings.
        const QPoint topLeft = view->mapFromGlobal(item->mapToGlobal(QPoint(0, 0)));
        const float x = vexil::ToolbarDividerX(float(topLeft.x()), float(item->width()), divider.offset,
                                               divider.atLeftEdge);
        state.MoveToPoint(x, kDividerTop, true);
        state.AddLineToPoint(x, height - kDividerBottomInset, true);
        state.StrokePath();
    }
}
