/*
 * Puts a QLineEdit behind the text calls of the filtering base. SetText and SetTextStr255 go
 * through SetTextRaw, which writes to the widget inside a StProgramEdit scope, and then filter the
 * result; the raw calls leave the filtering out. When the control is no line edit, reads give
 * empty results and writes leave the widget alone.
 */
#include "ui/BEditText.h"

#include "foundation/CharacterFilters.h"
#include "ui/BWindow.h"
#include "ui/EventCodes.h"
#include "ui/QtStrings.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

using vexil::kNoLineEndsTag;
using vexil::kFilterReturnTag;
constexpr OSType kLockedTag = FourCharCode("lock");

QLineEdit* Edit(ControlRef control)
{
    return qobject_cast<QLineEdit*>(control);
}

} // namespace

void BEditText::SetUp(KeyFilterProcPtr filter, int32_t maximum, bool useKeyFilterData, bool skipHandler)
{
    BTextFilteringControl::SetUp(filter, maximum, useKeyFilterData, skipHandler);
    // The field's own limit would cut pastes silently; the filtering keeps the maximum.
    if (QLineEdit* edit = Edit(mControl))
        edit->setMaxLength(std::numeric_limits<int>::max());
    SetBoolProperty(kNoLineEndsTag, true);
    // Looked up once, here: a default button given to the window later does not change the
    // property until SetUp runs again.
    const bool hasDefaultButton = BWindow(GetOwnerWindow()).GetDefaultButton() != nullptr;
    SetBoolProperty(kFilterReturnTag, !hasDefaultButton);
}

int32_t BEditText::GetTextLength() const
{
    return int32_t(GetText().GetLength());
}

int32_t BEditText::GetSelectionLength() const
{
    const QLineEdit* edit = Edit(mControl);
    return edit != nullptr ? int32_t(edit->selectedText().size()) : 0;
}

BCFString BEditText::GetText() const
{
    const QLineEdit* edit = Edit(mControl);
    return edit != nullptr ? vexil::ToBCFString(edit->text()) : BCFString();
}

void BEditText::SetTextRaw(const BCFString& text)
{
    QLineEdit* edit = Edit(mControl);
    if (edit == nullptr)
        return;
    StProgramEdit program(edit);
    // QLineEdit cuts setText to its maximum length, so the limit is raised first when the new text
    // is longer; it is never lowered here.
    edit->setMaxLength(std::max<qsizetype>(edit->maxLength(), qsizetype(text.GetLength())));
    edit->setText(vexil::ToQString(text));
}

LStr255 BEditText::GetTextStr255() const
{
    return CFStringToLStr255(GetText().Left(255));
}

void BEditText::GetTextInto(Str255 buffer) const
{
    CopyStr255To(GetTextStr255(), buffer, sizeof(Str255));
}

void BEditText::GetSelection(ControlEditTextSelectionRec& selection) const
{
    selection = ControlEditTextSelectionRec{};
    const QLineEdit* edit = Edit(mControl);
    if (edit == nullptr)
        return;
    // Without a selection Qt reports a start of -1, so the caret stands for both ends: a caret
    // after four units gives 4 and 4.
    const qsizetype start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const qsizetype end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    selection.selStart = int16_t(std::min<qsizetype>(start, INT16_MAX));
    selection.selEnd = int16_t(std::min<qsizetype>(end, INT16_MAX));
}

void BEditText::SetTextStr255(ConstStr255Param text)
{
    SetTextStr255Raw(text);
    ApplyFilterToText(*this, false, false);
}

void BEditText::SetTextStr255Raw(ConstStr255Param text)
{
    SetTextRaw(BCFString(text));
}

void BEditText::SetText(const BCFString& text, bool redraw)
{
    // The same text again changes nothing: no repaint, and the caret stays put.
    if (GetText().IsEqual(text, true))
        return;
    SetTextRaw(text);
    ApplyFilterToText(*this, false, false);
    if (redraw)
        Draw();
}

void BEditText::SetSelection(const ControlEditTextSelectionRec& selection)
{
    QLineEdit* edit = Edit(mControl);
    if (edit == nullptr)
        return;
    const int length = int(edit->text().size());
    const int start = std::clamp(int(selection.selStart), 0, length);
    // The end is clamped against the start already cut, so a reversed pair becomes a caret: 5 and
    // 2 in ten units give 5 and 5.
    const int end = std::clamp(int(selection.selEnd), start, length);
    edit->setSelection(start, end - start);
}

void BEditText::SelectAll()
{
    // Capped before the cast, as 40000 would otherwise wrap to -25536 and be clamped to 0.
    SetSelection(ControlEditTextSelectionRec{0, int16_t(std::min(GetTextLength(), int32_t(INT16_MAX)))});
}

void BEditText::SetLocked(bool locked)
{
    // Read-only stops typing only; SetText and SetTextRaw still change a locked field.
    SetBoolData(kLockedTag, locked);
    if (QLineEdit* edit = Edit(mControl))
        edit->setReadOnly(locked);
}
