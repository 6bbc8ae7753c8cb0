/*
 * Draws a button from one of three images and answers clicks and keys by opening a menu or sending
 * a command. Track runs the whole menu, with mMenuShowing set meanwhile so that DrawContent shows
 * the fitting face; without a menu it declines, and the finished click arrives in Hit, which sends
 * the command. SetTakesKeys follows the same two paths from the keyboard by calling Track first.
 * The command is read from the view's commandID property at each use, so a later change takes
 * effect.
 */
#include "ui/BImageButtonView.h"

#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"
#include "ui/EventCodes.h"
#include "ui/FrameworkViewGeometry.h"
#include "ui/MenuPopUp.h"
#include "ui/QtEventTarget.h"
#include "ui/StCGContext.h"
#include "ui/ViewKeyFocus.h"

#include <QPointer>
#include <QWidget>

void BImageButtonView::SetImages(const QImage& normal, const QImage& pressed, const QImage& inactive,
                                 std::shared_ptr<vexil::MenuModel> menu)
{
    mNormal = normal;
    mPressed = pressed;
    mInactive = inactive;
    mMenu = std::move(menu);
    SetRedrawOnActivation(true);
    SetNeedsDisplay();
}

void BImageButtonView::SetMenu(std::shared_ptr<vexil::MenuModel> menu)
{
    mMenu = std::move(menu);
}

void BImageButtonView::DrawContent(CGContextRef context)
{
    if (mNormal.isNull())
        return;
    StCGContextState state(context);
    const QImage* image = &mNormal;
    switch (vexil::ChooseImageButtonFace(mMenuShowing, IsActive(), GetHilitedPart())) {
    case vexil::ImageButtonFace::Pressed:
        image = &mPressed;
        break;
    case vexil::ImageButtonFace::Inactive:
        image = &mInactive;
        break;
    case vexil::ImageButtonFace::Normal:
        break;
    }
    state.DrawImage(0, 0, *image, true);
    if (GetView() != nullptr)
        vexil::DrawKeyFocusFrame(context, *GetView());
}

void BImageButtonView::SetTakesKeys()
{
    QWidget* view = GetView();
    if (view == nullptr)
        return;
    vexil::TakeKeysWithTab(*view, [this, view] {
        // As a click: the menu when the button has one (a subclass may make it now).
        if (Track(BCarbonEvent(vexil::kEventClassControl, vexil::kEventControlHit), HIPoint{0, 0}, nullptr) !=
            vexil::kEventNotHandledErr)
            return true;
        // Reached when Track declined, as it does without a menu. Command 0 means none is set.
        const uint32_t command = view->property("commandID").value<uint32_t>();
        if (command == 0 || !IsActive())
            return false;
        BCarbonEvent::SendCommandUnlessDisabled(command, vexil::GetWindowEventTarget(view->window()));
        return true;
    });
}

ControlPartCode BImageButtonView::HitTest(HIPoint point)
{
    return vexil::PartInBounds(point, GetBounds());
}

OSStatus BImageButtonView::Track(BCarbonEvent, HIPoint, ControlPartCode*)
{
    QWidget* view = GetView();
    if (mMenu == nullptr || view == nullptr)
        return vexil::kEventNotHandledErr;
    // The flag is set before the menu opens and cleared after it closes, as PopUpMenuModel returns
    // only then.
    mMenuShowing = true;
    SetNeedsDisplay();

    QWidget* window = view->window();
    const QPoint globalTopLeft = view->mapToGlobal(QPoint(0, 0));
    const QPoint contentTopLeft = view->mapTo(window, QPoint(0, 0));
    const HISize size{float(view->width()), float(view->height())};
    const HIRect global{HIPoint{float(globalTopLeft.x()), float(globalTopLeft.y())}, size};
    const HIRect content{HIPoint{float(contentTopLeft.x()), float(contentTopLeft.y())}, size};
    const Rect screen = BWindow(window).GetAvailableScreenBounds();
    // Held so that a menu replaced while it shows stays alive until it closes.
    const std::shared_ptr<vexil::MenuModel> menu = mMenu;
    // Watches the view across the menu's run; if it is gone or has another controller, this object
    // may be gone too, so no member is touched after that test.
    const QPointer<QWidget> guard(view);
    vexil::PopUpMenuModel(
        menu, vexil::ImageButtonMenuOrigin(global, content, float(window->height()), float(screen.bottom)), window);
    // The chosen command may have closed the window and ended this controller.
    if (guard.isNull() || GetFromView(guard) != this)
        return 0;
    mMenuShowing = false;
    SetNeedsDisplay();
    return 0;
}

OSStatus BImageButtonView::Hit(BCarbonEvent event, ControlPartCode part)
{
    QWidget* view = GetView();
    const uint32_t command = view != nullptr ? view->property("commandID").value<uint32_t>() : 0;
    // A view that is null gives command 0 and leaves here, so view can be used below.
    if (mMenu != nullptr || command == 0)
        return BViewController::Hit(event, part);
    // Part 0, HitTest's answer outside the bounds, sends nothing and still counts as handled.
    if (part != 0)
        BCarbonEvent::SendCommandUnlessDisabled(command, vexil::GetWindowEventTarget(view->window()));
    return 0;
}
