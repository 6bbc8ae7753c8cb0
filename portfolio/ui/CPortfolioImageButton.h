#pragma once
// One of the portfolio window's six picture buttons. A click sends the button's
// command (SetCommandID); the remove- and edit-column buttons pop a menu of the
// present columns instead, made afresh at each click so it never lists a column
// already gone. Main thread only; the window owns its buttons.

#include "ui/BImageButtonView.h"

#include <functional>
#include <memory>

class CPortfolioImageButton : public BImageButtonView
{
public:
    using MenuMaker = std::function<std::shared_ptr<vexil::MenuModel>()>;

    // Without makeMenu the button sends its command.
    explicit CPortfolioImageButton(MenuMaker makeMenu);

    // Shows the images "<image>", "<image>_pressed" and "<image>_inactive".
    void SetImagesNamed(const char* image);

    OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part) override;
    OSStatus Hit(BCarbonEvent event, ControlPartCode part) override;

private:
    MenuMaker mMakeMenu;
};
