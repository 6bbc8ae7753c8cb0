/*
 * Keeps the label's text in the control title, converts it to and from Pascal strings, and
 * repaints at once on a change.
 */
#include "ui/BStaticText.h"

#include "foundation/CharacterFilters.h"

LStr255 BStaticText::GetTextStr255() const
{
    // A Pascal string's length byte cannot count beyond 255.
    return CFStringToLStr255(GetText().Left(255));
}

void BStaticText::GetTextInto(Str255 buffer) const
{
    CopyStr255To(GetTextStr255(), buffer, sizeof(Str255));
}

BCFString BStaticText::GetText() const
{
    return GetTitle();
}

void BStaticText::SetTextStr255(ConstStr255Param text)
{
    SetText(BCFString(text));
}

void BStaticText::SetText(const BCFString& text)
{
    SetTitle(text);
    Draw();
}
