#pragma once
// A bevel button, optionally with a menu; its watched value is the item chosen from
// that menu, so choosing another item reports 'CHAE' once and choosing the same one
// nothing.

#include "ui/BControl.h"
#include "ui/BMenuController.h"
#include "ui/StCGContext.h"

#include <QImage>

class BBevelButton;

// What a custom-drawn bevel button hands its drawing: the context, the bounds and
// the state (0 inactive, 1 active, 2 pressed).
struct BBevelButtonDrawRec
{
    BBevelButton* button = nullptr;
    StCGContext* context = nullptr;
    HIRect bounds{};
    Rect boundsRect{};
    int32_t themeState = 1;
    bool normal = true;    // active and not pressed
    bool pressed = false;  // active and pressed
};

class BBevelButton : public BControl, public BMenuController
{
public:
    using BControl::BControl;
    // A wrapper that drew its button lets go of it, so the button never calls a
    // wrapper that is gone; it then paints as a plain button again.
    ~BBevelButton() override;

    // Delay before the menu opens on a press (control data 'mdly').
    void SetMenuDelay(int32_t delay) { SetData(FourCharCode("mdly"), sizeof(delay), &delay); }
    // Whether the icon is scaled to the button (control data 'scal').
    void SetScaleIcon(bool scale) { SetBoolData(FourCharCode("scal"), scale); }

    // The chosen menu item from 1, kept as 4-byte control data 'mnuv'; 0 when never chosen.
    uint16_t GetMenuValue() const
    {
        int32_t value = 0;
        GetData(FourCharCode("mnuv"), sizeof(value), &value, nullptr);
        return uint16_t(value);
    }
    // Sets the menu value without reporting it and checks only that item.
    void SetMenuValue(uint16_t index);
    // Makes a choice from the button's menu post a hit once the menu has closed, so
    // the hit handling compares the new menu value with the remembered one. Installed once.
    void InstallMenuClickHandler();

    void AttachMenu(const BMenu& menu, uint16_t selected) override;
    void AttachMenuNotOwned(const BMenu& menu, uint16_t selected) override;
    void LoadMenuFromNib(const BCFString& nibName, const BCFString& menuName, uint16_t selected) override;
    void MenuChanged() override;

    // The menu referred to ('mhnd'), else the owned one ('omrf'); nullptr for none.
    MenuRef GetMenuRefData() const;
    // Each keeps the menu and leaves no item checked.
    void SetOwnedMenuRefData(MenuRef menu);
    void SetMenuHandleData(MenuRef menu);

    int32_t GetTrackedValue() const override { return GetMenuValue(); }

    uint16_t GetSelectedIndex() const override { return GetMenuValue(); }
    void SetSelectedIndex(uint16_t index) override { SetMenuValue(index); }
    MenuRef GetControlMenuRef() const override { return GetMenuRefData(); }
    void KeepOwnedMenuRef(MenuRef menu) override { SetOwnedMenuRefData(menu); }
    void KeepMenuRef(MenuRef menu) override { SetMenuHandleData(menu); }
    void UpdateAfterChange() override {}

    // The button paints itself from now on: the normal, pressed or inactive image at
    // its top-left corner and natural size when a normal image is given, else
    // DrawContent. This wrapper draws, so it must live as long as it should.
    void SetUpCustomDrawing(const QImage& normal, const QImage& pressed, const QImage& inactive);
    // The default content: a small bevel, a down arrow 8 points wide at the right,
    // and the selected item's text (10 points, flush left, cut at the end, centred
    // vertically, half transparent unless in the normal state). Subclasses draw
    // their own.
    virtual void DrawContent(const BBevelButtonDrawRec& draw);

protected:
    // The small bevel, and the down arrow in the box from (right - arrowLeft, top +
    // arrowTop) to the bounds' bottom right.
    void DrawBevelAndArrow(const BBevelButtonDrawRec& draw, int16_t arrowLeft, int16_t arrowTop);
    // The selected item's text at opacity: the bounds inset by 5 left and right and
    // moved 1 down, 10 points, flush left, one line centred vertically, cut at the end.
    void DrawItemText(const BBevelButtonDrawRec& draw, double opacity);
    // The same with label in place of the selected item's text.
    void DrawItemText(const BBevelButtonDrawRec& draw, double opacity, const BCFString& text);
};
