#pragma once
// A button drawn from three images (normal, pressed, inactive) that may open a pop-up
// menu when clicked. Without a menu, a click is tracked as on any view and sends the
// button's command, when it has one. Main thread only.

#include "foundation/MenuModel.h"
#include "ui/BViewController.h"

#include <QImage>
#include <QWidget>

#include <memory>

class BImageButtonView : public BViewController
{
public:
    // No images, no menu, menu not showing.
    BImageButtonView() = default;

    OSType GetViewKind() const override { return FourCharCode("BImB"); }

    // Stores the images (shared, not copied) and replaces the menu (nullptr: none);
    // the button then repaints on activation changes, and now.
    void SetImages(const QImage& normal, const QImage& pressed, const QImage& inactive,
                   std::shared_ptr<vexil::MenuModel> menu);
    // Replaces the menu (nullptr: none).
    void SetMenu(std::shared_ptr<vexil::MenuModel> menu);
    const std::shared_ptr<vexil::MenuModel>& GetMenu() const { return mMenu; }
    // True while the pop-up menu is open.
    bool IsMenuShowing() const { return mMenuShowing; }
    // Lets Tab stop on the button (see vexil::TakeKeysWithTab): Space, Return and Enter
    // pop its menu up or send its command, as a click does. Once per button.
    void SetTakesKeys();

    // One image at (0, 0): see vexil::ChooseImageButtonFace; nothing without a normal image.
    void DrawContent(CGContextRef context) override;
    // 1 inside the bounds, else 0.
    ControlPartCode HitTest(HIPoint point) override;
    // Pops the menu up under the button (or near it at the screen's bottom, see
    // vexil::ImageButtonMenuOrigin) and answers 0 once it closes; without a menu,
    // answers eventNotHandledErr so the click is tracked as usual.
    OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part) override;
    // A completed click of a button without menu sends the command set by SetCommandID
    // to the button's window, unless the command's status says disabled; without a
    // command it is reported as on any view.
    OSStatus Hit(BCarbonEvent event, ControlPartCode part) override;

private:
    QImage mNormal;
    QImage mPressed;
    QImage mInactive;
    std::shared_ptr<vexil::MenuModel> mMenu;
    bool mMenuShowing = false;
};
