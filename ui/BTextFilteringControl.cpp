/*
 * Enforces a character filter and a length limit on a line edit or a plain text edit. One handler
 * object, a child of the text widget, sees key and input-method events before the widget does,
 * finds the wrapper through a property of the control and asks it for the current rules. It then
 * beeps, lets the widget process the event, or inserts a changed text. Other edits, such as a
 * paste or undo, arrive by the widget's change signal and run the validation procedure stored on
 * the control. SetUp has to run first, since without the wrapper property the handler lets input
 * through.
 */
#include "ui/BTextFilteringControl.h"

#include "ui/EventCodes.h"
#include "ui/QtKeyCodes.h"

#include "foundation/AlertSeam.h"
#include "foundation/CharacterFilters.h"
#include "ui/BWindow.h"
#include "ui/QtStrings.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

namespace {

constexpr OSType kFilterProcTag = FourCharCode("KFPT");
constexpr OSType kMaxLengthTag = FourCharCode("MxLT");
constexpr OSType kTextFilterHandlerTag = FourCharCode("KFHT");
using vexil::kNoLineEndsTag;
using vexil::kFilterReturnTag;
// These two are read and written as control data (SetData, SetBoolData), while the tags above go
// through the property calls, so the two groups are not interchangeable.
constexpr OSType kValidationTag = FourCharCode("vali");
constexpr OSType kKeyFilterTag = FourCharCode("fltr");
// Holds the wrapper's address as an integer. FromControl casts it back, so the property must be
// cleared before the wrapper dies.
constexpr char kWrapperProperty[] = "vexil.textWrapper";
// True while a StProgramEdit lives; Edited() then skips the validation.
constexpr char kProgramEditProperty[] = "vexil.programEdit";
// The text after the last change and the one before it, so that a refused paste
// can be taken back whether the widget reports the change before or after the edit.
constexpr char kLastTextProperty[] = "vexil.lastText";
constexpr char kPreviousTextProperty[] = "vexil.previousText";
// TextHandlers declares no Q_OBJECT, so the search for an existing handler relies on this name and
// not on the class.
constexpr char kTextHandlersName[] = "vexil.TextHandlers";
using vexil::kEnterKey;
using vexil::kReturnKey;

// Lives as a child of the text widget (so it goes with it); filters the widget's key
// and input-method events and runs the validation after edits that are not typing.
class TextHandlers : public QObject
{
public:
    TextHandlers(QWidget* textWidget, ControlRef control)
        : QObject(textWidget), mWidget(textWidget), mControl(control)
    {
        setObjectName(QLatin1String(kTextHandlersName));
        textWidget->installEventFilter(this);
        if (auto* edit = qobject_cast<QLineEdit*>(textWidget)) {
            // QLineEdit does not emit textEdited for setText, so a program's setText stays away
            // from the validation even without the program-edit flag. QPlainTextEdit has only
            // textChanged, which program changes raise too, and depends on the flag.
            connect(edit, &QLineEdit::textEdited, this, &TextHandlers::Edited);
            connect(edit, &QLineEdit::textChanged, this, &TextHandlers::KeepText);
        } else if (auto* view = qobject_cast<QPlainTextEdit*>(textWidget)) {
            // Slots run in the order they were connected, so the validation starts before KeepText
            // records the new text and can still find the old one.
            connect(view, &QPlainTextEdit::textChanged, this, &TextHandlers::Edited);
            connect(view, &QPlainTextEdit::textChanged, this, &TextHandlers::KeepText);
        }
        // Records the starting text, so that the first refused paste has something to go back to.
        KeepText();
    }

    // Set by InstallKeyFilterHandler. While it is false, keys are filtered only under the
    // control's per-key flag, and input-method text passes unfiltered.
    bool keyFilter = false;
    // A weak pointer: once the label is destroyed it reads as null and ShowRefusal does nothing.
    QPointer<QLabel> refusalLine;

    // Names on the refusal line the first unit of text the filter refuses; with
    // none refused, the line keeps what it says, so typing on does not hide it.
    void ShowRefusal(std::u16string_view text, const vexil::TextFilterState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Both return true when the event has been dealt with here, which keeps it from the widget's
    // normal delivery.
    bool HandleKey(QKeyEvent& key);
    bool HandleInputMethod(QInputMethodEvent& input);
    // Lets the widget process the event while its edits count as typing.
    void Dispatch(QEvent& event);
    void InsertTyped(const QString& text);
    void PressDefaultButton(QKeyEvent& key);
    void Edited();
    // Runs after the validation: the text the field then holds, whoever changed it.
    void KeepText();

    // The parent of this object, so it needs no weak pointer. The control can be another widget
    // when a subclass edits in a child.
    QWidget* mWidget;
    ControlRef mControl;
    // True while Dispatch or InsertTyped runs: the event filter then steps aside and Edited skips
    // the validation.
    bool mTyping = false;
};

// Creates the handler on first use and returns the same one afterwards. The control counts only on
// that first call, since the handler keeps the one it was built with. textWidget must not be null.
TextHandlers& TextHandlersOf(QWidget* textWidget, ControlRef control)
{
    auto* handlers = textWidget->findChild<TextHandlers*>(QLatin1String(kTextHandlersName), Qt::FindDirectChildrenOnly);
    return handlers != nullptr ? *handlers : *new TextHandlers(textWidget, control);
}

bool TextHandlers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mWidget || mTyping)
        return false;
    try {
        if (event->type() == QEvent::KeyPress)
            return HandleKey(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::InputMethod)
            return HandleInputMethod(*static_cast<QInputMethodEvent*>(event));
    } catch (...) {
        // A handler never lets an exception into the toolkit; the input passes as it came.
    }
    return false;
}

// Handles a key in one of two modes. The classic rule judges the first unit alone and takes or
// refuses the key; the other rule may answer with a text that differs from the typed one. If
// neither mode is on, the key takes its normal way.
bool TextHandlers::HandleKey(QKeyEvent& key)
{
    BTextFilteringControl* wrapper = BTextFilteringControl::FromControl(mControl);
    if (wrapper == nullptr)
        return false;
    const bool classic = wrapper->GetBoolData(kKeyFilterTag);
    if (!classic && !keyFilter)
        return false;
    // Shortcuts (paste, cut, undo) pass; the edits they make reach the validation.
    // Escape types nothing: it goes on to the window, where it may cancel a dialog.
    if ((key.modifiers() & Qt::ControlModifier) != 0 || key.key() == Qt::Key_Escape)
        return false;
    // A nonzero code stands in for the event's text, so one unit is judged. Otherwise the text may
    // hold several units, such as both halves of a surrogate pair.
    const UniChar code = vexil::KeyCharCode(key);
    const std::u16string text = code != 0 ? std::u16string(1, char16_t(code)) : key.text().toStdU16String();
    if (text.empty())
        return false;
    const vexil::TextFilterState state = wrapper->GetFilterState();
    std::optional<std::u16string> accepted;
    if (classic) {
        if (vexil::ClassicKeyPasses(text[0], false, state))
            accepted = text;
    } else {
        accepted = vexil::FilterTextInput(text, state);
    }
    // Qt offers an ignored key to the parent widget even when an event filter consumed it, so a
    // refused key must be accepted too.
    key.accept();
    ShowRefusal(text, state);
    if (!accepted) {
        vexil::Beep();
        return true;
    }
    // An unchanged key goes through the widget's own key handling, so editing keys keep their
    // effect. A changed text no longer matches the key and is inserted directly.
    if (*accepted == text || classic)
        Dispatch(key);
    else
        InsertTyped(QString::fromStdU16String(*accepted));
    // The widget has processed the key by now, so the button's action finds the finished text.
    if ((code == kEnterKey || code == kReturnKey) && vexil::PassesUnfiltered(code, state.filterReturn))
        PressDefaultButton(key);
    // Edited is silent during typing, so the report is sent from here, for each key that gets this
    // far, whether or not it changed the text.
    BControl::SendHitAndEdited(mControl);
    return true;
}

// Filters committed text only. An event that merely updates the composition has an empty commit
// string and passes, so a half-composed character is not refused. The classic per-key flag plays
// no part here.
bool TextHandlers::HandleInputMethod(QInputMethodEvent& input)
{
    BTextFilteringControl* wrapper = BTextFilteringControl::FromControl(mControl);
    if (wrapper == nullptr || !keyFilter || input.commitString().isEmpty())
        return false;
    const std::u16string text = input.commitString().toStdU16String();
    const vexil::TextFilterState state = wrapper->GetFilterState();
    const std::optional<std::u16string> accepted = vexil::FilterTextInput(text, state);
    input.accept();
    ShowRefusal(text, state);
    if (!accepted) {
        vexil::Beep();
        return true;
    }
    // The replacement range is given again because setCommitString would otherwise reset it to 0,
    // and text the input method meant to replace would stay.
    input.setCommitString(QString::fromStdU16String(*accepted), input.replacementStart(), input.replacementLength());
    Dispatch(input);
    BControl::SendHitAndEdited(mControl);
    return true;
}

// A direct call to event() does not run the installed event filters, as sendEvent would, so the
// input is not filtered twice. The flag keeps the change signals it raises from starting the
// validation.
void TextHandlers::Dispatch(QEvent& event)
{
    mTyping = true;
    // QObject::event is public; the widget's override processes the event as if delivered.
    static_cast<QObject*>(mWidget)->event(&event);
    mTyping = false;
}

// Both insert calls replace the current selection and leave the cursor after the new text, as
// typing does.
void TextHandlers::InsertTyped(const QString& text)
{
    mTyping = true;
    if (auto* edit = qobject_cast<QLineEdit*>(mWidget))
        edit->insert(text);
    else if (auto* view = qobject_cast<QPlainTextEdit*>(mWidget))
        view->insertPlainText(text);
    mTyping = false;
}

// Plain windows have no default-button handling of their own: a single-line field
// whose Return is not text hands it to the window's default button.
void TextHandlers::PressDefaultButton(QKeyEvent& key)
{
    // Return in a multi-line edit breaks the line, so the button is left alone.
    if (qobject_cast<QLineEdit*>(mWidget) == nullptr)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(BWindow(mWidget->window()).GetDefaultButton())) {
        key.accept();
        button->click();
    }
}

void TextHandlers::Edited()
{
    if (mTyping || mWidget->property(kProgramEditProperty).toBool())
        return;
    BTextFilteringControl* wrapper = BTextFilteringControl::FromControl(mControl);
    if (wrapper == nullptr)
        return;
    // Preset to null because the status GetData returns is not looked at.
    EditTextValidationProcPtr proc = nullptr;
    wrapper->GetData(kValidationTag, sizeof(proc), &proc, nullptr);
    if (proc != nullptr)
        proc(mControl);
}

void TextHandlers::KeepText()
{
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(mWidget))
        text = edit->text();
    else if (auto* view = qobject_cast<QPlainTextEdit*>(mWidget))
        text = view->toPlainText();
    else
        return;
    // With "ab" recorded and "abc" in the field, the last text becomes "abc" and the previous one
    // "ab". A repeated signal for "abc" must change nothing, or "abc" would overwrite "ab" and the
    // way back would be lost.
    const QVariant last = mWidget->property(kLastTextProperty);
    if (last.isValid() && last.toString() == text)
        return;
    mWidget->setProperty(kPreviousTextProperty, last);
    mWidget->setProperty(kLastTextProperty, text);
}

// The whole character at units[at]: both halves of a surrogate pair.
QString CharacterAt(std::u16string_view units, size_t at)
{
    // For the units D83D DE00, at = 1 steps back to first = 0 with count = 2, and at = 0 gives the
    // same pair. A half without its partner stays a single unit. at must be less than
    // units.size().
    size_t first = at, count = 1;
    if (QChar::isLowSurrogate(units[at]) && at > 0 && QChar::isHighSurrogate(units[at - 1]))
        first = at - 1, count = 2;
    else if (QChar::isHighSurrogate(units[at]) && at + 1 < units.size() && QChar::isLowSurrogate(units[at + 1]))
        count = 2;
    return QString::fromStdU16String(std::u16string(units.substr(first, count)));
}

// The first unit of text the filter refuses (editing keys pass), or text.size().
size_t FirstRefusedUnit(std::u16string_view text, const vexil::TextFilterState& state)
{
    // Without a filter the result is text.size(), meaning nothing refused. Length is not looked
    // at, so input refused only for being too long names no character.
    if (state.filter != nullptr)
        for (size_t i = 0; i < text.size(); ++i)
            if (!vexil::PassesUnfiltered(text[i], state.filterReturn) && state.filter(text[i]) == vexil::kFilterReject)
                return i;
    return text.size();
}

void TextHandlers::ShowRefusal(std::u16string_view text, const vexil::TextFilterState& state)
{
    if (refusalLine == nullptr)
        return;
    const size_t at = FirstRefusedUnit(text, state);
    if (at == text.size())
        return;
    // A control character has no face of its own: it is named by its code.
    const QString character = text[at] < 0x20 || text[at] == 0x7F
                                  ? QStringLiteral("U+%1").arg(uint(text[at]), 4, 16, QLatin1Char('0')).toUpper()
                                  : CharacterAt(text, at);
    // A tab reads as U+0009 and the delete code as U+007F; a letter is shown as itself.
    refusalLine->setText(QStringLiteral("The character \u201C%1\u201D cannot be used in a name.").arg(character));
}

} // namespace

// Clears the property only if it still names this wrapper: a later SetUp may have put another
// there. A copied wrapper shares mSetUpControl but has its own address, so destroying the copy
// detaches nothing.
BTextFilteringControl::~BTextFilteringControl()
{
    if (mSetUpControl != nullptr && FromControl(mSetUpControl) == this)
        mSetUpControl->setProperty(kWrapperProperty, QVariant());
}

void BTextFilteringControl::SetUp(KeyFilterProcPtr filter, int32_t maximum, bool useKeyFilterData, bool skipHandler)
{
    if (mControl == nullptr)
        return;
    mControl->setProperty(kWrapperProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // A weak pointer, so the destructor can tell that the widget has gone.
    mSetUpControl = mControl;
    // skipHandler leaves out the key filtering but not the handler object. SetValidationProc below
    // creates it, so pasted text is validated all the same.
    if (!skipHandler) {
        if (useKeyFilterData) {
            SetBoolData(kKeyFilterTag, true);
            TextHandlersOf(GetTextWidget(), mControl);
        } else {
            InstallKeyFilterHandler();
        }
    }
    SetFilterProc(filter);
    SetMaxLength(maximum);
    SetValidationProc(&BTextFilteringControl::ValidateText);
}

void BTextFilteringControl::SetUpWithMaxLength(int32_t maximum, bool useKeyFilterData)
{
    SetUp(&FilterAnyChar, maximum, useKeyFilterData, false);
}

void BTextFilteringControl::SetUpUnlimited()
{
    SetUpWithMaxLength(kTextUnlimitedLength, false);
}

// Makes sure the handler exists, since its Edited slot is what runs the procedure. With a null
// procedure the handler stays connected but does nothing on edits.
void BTextFilteringControl::SetValidationProc(EditTextValidationProcPtr proc)
{
    if (mControl == nullptr)
        return;
    SetData(kValidationTag, sizeof(proc), &proc);
    TextHandlersOf(GetTextWidget(), mControl);
}

// The keyFilter flag marks the installation, so a second call changes nothing. SetUp ignores the
// result and may therefore be repeated on the same widget.
OSStatus BTextFilteringControl::InstallKeyFilterHandler()
{
    if (mControl == nullptr)
        return -50;
    TextHandlers& handlers = TextHandlersOf(GetTextWidget(), mControl);
    if (handlers.keyFilter)
        return eventHandlerAlreadyInstalledErr;
    handlers.keyFilter = true;
    SetLongProperty(kTextFilterHandlerTag, 1);
    return 0;
}

void BTextFilteringControl::SetFilter(KeyFilterProcPtr filter, int32_t maximum)
{
    SetFilterProc(filter);
    SetMaxLength(maximum);
}

KeyFilterProcPtr BTextFilteringControl::GetFilterProc() const
{
    KeyFilterProcPtr filter = nullptr;
    GetProperty(kFilterProcTag, sizeof(filter), &filter, nullptr);
    return filter;
}

// Stores the bytes of the function pointer itself; GetFilterProc has to read them back with the
// same type and size.
void BTextFilteringControl::SetFilterProc(KeyFilterProcPtr filter)
{
    SetProperty(kFilterProcTag, sizeof(filter), &filter);
}

int32_t BTextFilteringControl::GetMaxLength() const
{
    return GetLongProperty(kMaxLengthTag);
}

void BTextFilteringControl::SetMaxLength(int32_t maximum)
{
    SetLongProperty(kMaxLengthTag, maximum);
}

// A snapshot: any edit makes its length and selection out of date, so take a new one for each
// input.
vexil::TextFilterState BTextFilteringControl::GetFilterState() const
{
    vexil::TextFilterState state;
    state.length = GetTextLength();
    state.maximum = GetMaxLength();
    state.selected = GetSelectionLength();
    state.filter = GetFilterProc();
    state.noLineEnds = GetBoolProperty(kNoLineEndsTag);
    state.filterReturn = GetBoolProperty(kFilterReturnTag);
    return state;
}

void BTextFilteringControl::ApplyFilterToText(BTextFilteringControl& control, bool beep, bool report)
{
    const BCFString text = control.GetText();
    const vexil::TextFilterState state = control.GetFilterState();
    const std::u16string filtered = vexil::FilterWholeText(text.View(), state);
    if (filtered != text.View()) {
        control.SetTextRaw(BCFString(filtered));
        // Five units filtered down to three beep; five exchanged for five others are written back
        // without a sound.
        if (beep && CFIndex(filtered.size()) < text.GetLength()) {
            vexil::Beep();
            // Passes the text from before the filtering, as the refused character is no longer in
            // the result.
            if (QWidget* widget = control.GetTextWidget(); widget != nullptr)
                TextHandlersOf(widget, control.GetControlRef()).ShowRefusal(text.View(), state);
        }
    }
    // Sent even when the filter changed nothing, because the edit that led here had already
    // changed the text.
    if (report)
        SendHitAndEdited(control.GetControlRef());
}

void BTextFilteringControl::ValidateText(ControlRef control)
{
    if (BTextFilteringControl* wrapper = FromControl(control))
        ApplyFilterToText(*wrapper, true, true);
}

void BTextFilteringControl::RefuseUnfitText(ControlRef control)
{
    BTextFilteringControl* wrapper = FromControl(control);
    if (wrapper == nullptr)
        return;
    const BCFString text = wrapper->GetText();
    const std::u16string_view units = text.View();
    const vexil::TextFilterState state = wrapper->GetFilterState();
    // Line ends a one-line field deletes are no refusal: the rest of the paste stays.
    size_t refused = units.size();
    // The loop runs only while refused still equals units.size(), so the first hit is kept. In a
    // one-line field "a", a line end and "b" pass this test, and ApplyFilterToText then removes
    // the line end.
    if (state.filter != nullptr)
        for (size_t i = 0; i < units.size() && refused == units.size(); ++i)
            if (!(state.noLineEnds && vexil::IsDeletedLineEnd(units[i])) &&
                !vexil::PassesUnfiltered(units[i], state.filterReturn) && state.filter(units[i]) == vexil::kFilterReject)
                refused = i;
    if (refused == units.size()) {
        ApplyFilterToText(*wrapper, true, true);
        return;
    }
    QWidget* widget = wrapper->GetTextWidget();
    QString before = widget->property(kLastTextProperty).toString();
    // Suppose "ab" became "abX". If KeepText has not run yet, the last text is "ab" and is used.
    // If it has, the last text equals the field's "abX", and "ab" is found in the previous one.
    if (before == QString::fromStdU16String(std::u16string(units)))
        before = widget->property(kPreviousTextProperty).toString();
    // The old text goes back before the alert opens. No edit is reported on this path, since the
    // field ends as it began.
    wrapper->SetTextRaw(vexil::ToBCFString(before));
    vexil::AlertRequest alert;
    alert.alertType = 2;
    alert.message = vexil::ToBCFString(QStringLiteral("The character \u201C%1\u201D cannot be stored in this field.")
                                           .arg(CharacterAt(units, refused)));
    alert.informative = BCFString("The field keeps its text in a character set that has no such character. "
                                  "The text was not pasted.");
    vexil::RunAlert(alert);
}

void BTextFilteringControl::SetUpRefusing(KeyFilterProcPtr filter, int32_t maximum)
{
    SetUp(filter, maximum, false, false);
    // Must follow SetUp, which installs ValidateText and would overwrite this procedure.
    SetValidationProc(&BTextFilteringControl::RefuseUnfitText);
}

// The label is kept by the widget's handler, not by this wrapper, so it stays in force if another
// wrapper is set up on the widget. The label is not owned.
void BTextFilteringControl::SetRefusalLine(QLabel* line)
{
    if (QWidget* widget = GetTextWidget(); widget != nullptr && mControl != nullptr)
        TextHandlersOf(widget, mControl).refusalLine = line;
}

BTextFilteringControl* BTextFilteringControl::FromControl(ControlRef control)
{
    if (control == nullptr)
        return nullptr;
    // A property that was never set or has been cleared converts to 0, which gives nullptr.
    return reinterpret_cast<BTextFilteringControl*>(control->property(kWrapperProperty).value<quintptr>());
}

BTextFilteringControl::StProgramEdit::StProgramEdit(QWidget* textWidget)
    : mWidget(textWidget), mWasEditing(textWidget != nullptr && textWidget->property(kProgramEditProperty).toBool())
{
    if (mWidget != nullptr)
        mWidget->setProperty(kProgramEditProperty, true);
}

// Restores the earlier value instead of false, so that with nested scopes the inner one leaves the
// flag true and the outermost one clears it. The widget must outlive the scope.
BTextFilteringControl::StProgramEdit::~StProgramEdit()
{
    if (mWidget != nullptr)
        mWidget->setProperty(kProgramEditProperty, mWasEditing);
}
