#include "ui/BFocusRingView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace {

// The ring keeps this far inside the view, so the owner can place the view just
// around the child it surrounds.
constexpr int kRingInset = 3;

} // namespace

void BFocusRingView::SetFocused(bool focused)
{
    if (focused == mFocused)
        return;
    mFocused = focused;
    SetNeedsDisplay();
}

void BFocusRingView::DrawContent(CGContextRef context)
{
    QWidget* view = GetView();
    if (context == nullptr || view == nullptr || !mFocused)
        return;
    QStyleOptionFocusRect option;
    option.initFrom(view);
    option.rect = view->rect().adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, context, view);
}
