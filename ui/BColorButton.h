#pragma once
// A button whose content is a painted colour swatch: the button's bounds inset by
// (inset x, inset y), filled with the colour and framed in black. Once a colour is set,
// a click opens the colour picker (Option-click inverts the colour instead) and a
// change is reported with 'CHAE'. It has no watched value of its own.

#include "foundation/BRGBAColorRec.h"
#include "ui/BControl.h"

class BColorButton : public BControl
{
public:
    using BControl::BControl;

    // 'Colr'; black when never set.
    RGBColor GetColor() const;
    // Stores and paints the colour (at once with redraw); the first call installs the
    // click handler ('HBol').
    void SetColor(const RGBColor& color, bool redraw);
    // SetColor with the colour's 16-bit form.
    void SetColorRGBA(const BRGBAColorRec& color, bool redraw);
    // 'XIns', 6 when never set; 'YIns', 4 when never set.
    int16_t GetInsetX() const;
    int16_t GetInsetY() const;
    void SetInsetX(int16_t inset);
    void SetInsetY(int16_t inset);
    // Runs the picker on the colour; true, the new colour set and painted, when the
    // user confirmed a different colour.
    bool ChooseColor();
};
