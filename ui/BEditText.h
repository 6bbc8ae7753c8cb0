#pragma once
// A single-line text field (a QLineEdit) under the filtering rules of its base. Its
// changes are reported by the filtering, never as a value.

#include "foundation/LStr255.h"
#include "ui/BTextFilteringControl.h"

// A selection in a text field, in UTF-16 units.
struct ControlEditTextSelectionRec
{
    int16_t selStart = 0;
    int16_t selEnd = 0;
};

class BEditText : public BTextFilteringControl
{
public:
    using BTextFilteringControl::BTextFilteringControl;

    // The base set-up, then no line ends in the text; Return and Enter count as text
    // (and are refused) unless the window has a default button, which then receives them.
    void SetUp(KeyFilterProcPtr filter, int32_t maximum, bool useKeyFilterData, bool skipHandler) override;
    int32_t GetTextLength() const override;
    int32_t GetSelectionLength() const override;
    // Empty when there is no field.
    BCFString GetText() const override;
    void SetTextRaw(const BCFString& text) override;

    // The text in Mac Roman, at most 255 bytes (empty when it has no such form).
    LStr255 GetTextStr255() const;
    void GetTextInto(Str255 buffer) const;
    // Units beyond 32767 read as 32767.
    void GetSelection(ControlEditTextSelectionRec& selection) const;
    // The text replaced, then filtered silently (no beep, no report).
    void SetTextStr255(ConstStr255Param text);
    void SetTextStr255Raw(ConstStr255Param text);
    // The text replaced, then filtered silently; redraw paints the field at once.
    void SetText(const BCFString& text, bool redraw);
    // Offsets are cut to the text.
    void SetSelection(const ControlEditTextSelectionRec& selection);
    void SelectAll();
    // A locked field cannot be edited by the user.
    void SetLocked(bool locked);
};
