#include "ui/WindowHandOver.h"

#include "foundation/BException.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"
#include "ui/BWindowPlacement.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vexil {

namespace {

// Moves the direct child widgets and the layout of source into target; the widgets
// keep their places, and those the layout manages follow it.
void MoveContent(QWidget& source, QWidget& target)
{
    if (QLayout* layout = source.layout())
        target.setLayout(layout);
    for (QWidget* child : source.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        const bool hidden = child->isHidden();
        child->setParent(&target);
        if (!hidden)
            child->show();
    }
}

} // namespace

bool HandOverWindow(BWindowController* from, BWindowController& to, QSize contentSize)
{
    if (from == nullptr || from->GetWindowRef() == nullptr)
        return false;
    WindowRef layoutWindow = nullptr;
    try
    {
        layoutWindow = BNib::CreateWindow(to.GetNibName(), to.GetNibWindowName());
    }
    catch (const BException&)
    {
        return false;
    }
    if (layoutWindow == nullptr)
        return false;

    WindowRef window = from->ReleaseWindow();
    const QPoint corner = ExpectedFrame(window).topLeft();
    const QSize oldSize = window->size();

    // The old content leaves at once, so the new controller's look-ups by control id
    // find only its own controls; it is deleted with its controller, whose members
    // may still point at it.
    auto* oldContent = new QWidget;
    MoveContent(*window, *oldContent);
    MoveContent(*layoutWindow, *window);
    delete layoutWindow;

    // Limits of the old controller must not stop the new size.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    to.CreateWindow(window);
    const QSize size(contentSize.width() > 0 ? contentSize.width() : oldSize.width(),
                     contentSize.height() > 0 ? contentSize.height() : oldSize.height());
    // The new size at the old corner, where it lies whole on the screen, asked of the
    // window system at once: a size reaching past the screen's edge on the way there
    // could be answered after the one that fits.
    QRect frame(corner, size.expandedTo(window->minimumSize())
                            .boundedTo(window->maximumSize())
                            .grownBy(ExpectedFrameMargins(window)));
    // Placed as a new window is: clear of the docked side panels where the free area
    // beside them holds it, so that no panel staying above it covers its buttons. A
    // frame that meets no panel keeps its place.
    const Rect start{int16_t(frame.top()), int16_t(frame.left()), int16_t(frame.bottom() + 1),
                     int16_t(frame.right() + 1)};
    if (to.OverlapsSnapWindows(start, false, false) && RectWidth(to.GetFreeScreenRect(true)) >= RectWidth(start))
    {
        const Rect clear = to.PlaceClearOfSnapWindows(start, start, true, true, false);
        frame = QRect(clear.left, clear.top, RectWidth(clear), RectHeight(clear));
    }
    PlaceWholeOnScreen(window, frame);

    QPointer<QWidget> content(oldContent);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [from, content] {
            delete from;
            delete content.data();
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace vexil
