#pragma once
// A static text label (a QLabel); it reports no value changes.

#include "foundation/LStr255.h"
#include "ui/BControl.h"

class BStaticText : public BControl
{
public:
    using BControl::BControl;

    // The label's text in Mac Roman, at most 255 bytes.
    LStr255 GetTextStr255() const;
    void GetTextInto(Str255 buffer) const;
    // Empty when there is none.
    BCFString GetText() const;
    // Sets the text, then paints the label at once.
    void SetTextStr255(ConstStr255Param text);
    void SetText(const BCFString& text);
};
