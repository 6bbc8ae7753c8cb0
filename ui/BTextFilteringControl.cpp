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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

namespace {

constexpr OSType kFilterProcTag = FourCharCode("KFPT");
constexpr OSType kMaxLengthTag = FourCharCode("MxLT");
constexpr OSType kTextFilterHandlerTag = FourCharCode("KFHT");
using vexil::kNoLineEndsTag;
using vexil::kFilterReturnTag;
constexpr OSType kValidationTag = FourCharCode("vali");
constexpr OSType kKeyFilterTag = FourCharCode("fltr");
constexpr char kWrapperProperty[] = "vexil.textWrapper";
constexpr char kProgramEditProperty[] = "vexil.programEdit";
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
        if (auto* edit = qobject_cast<QLineEdit*>(textWidget))
            connect(edit, &QLineEdit::textEdited, this, &TextHandlers::Edited);
        else if (auto* view = qobject_cast<QPlainTextEdit*>(textWidget))
            connect(view, &QPlainTextEdit::textChanged, this, &TextHandlers::Edited);
    }

    bool keyFilter = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent& key);
    bool HandleInputMethod(QInputMethodEvent& input);
    // Lets the widget process the event while its edits count as typing.
    void Dispatch(QEvent& event);
    void InsertTyped(const QString& text);
    void PressDefaultButton(QKeyEvent& key);
    void Edited();

    QWidget* mWidget;
    ControlRef mControl;
    bool mTyping = false;
};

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
    key.accept();
    if (!accepted) {
        vexil::Beep();
        return true;
    }
    if (*accepted == text || classic)
        Dispatch(key);
    else
        InsertTyped(QString::fromStdU16String(*accepted));
    if ((code == kEnterKey || code == kReturnKey) && vexil::PassesUnfiltered(code, state.filterReturn))
        PressDefaultButton(key);
    BControl::SendHitAndEdited(mControl);
    return true;
}

bool TextHandlers::HandleInputMethod(QInputMethodEvent& input)
{
    BTextFilteringControl* wrapper = BTextFilteringControl::FromControl(mControl);
    if (wrapper == nullptr || !keyFilter || input.commitString().isEmpty())
        return false;
    const std::u16string text = input.commitString().toStdU16String();
    const std::optional<std::u16string> accepted = vexil::FilterTextInput(text, wrapper->GetFilterState());
    input.accept();
    if (!accepted) {
        vexil::Beep();
        return true;
    }
    input.setCommitString(QString::fromStdU16String(*accepted), input.replacementStart(), input.replacementLength());
    Dispatch(input);
    BControl::SendHitAndEdited(mControl);
    return true;
}

void TextHandlers::Dispatch(QEvent& event)
{
    mTyping = true;
    // QObject::event is public; the widget's override processes the event as if delivered.
    static_cast<QObject*>(mWidget)->event(&event);
    mTyping = false;
}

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
    EditTextValidationProcPtr proc = nullptr;
    wrapper->GetData(kValidationTag, sizeof(proc), &proc, nullptr);
    if (proc != nullptr)
        proc(mControl);
}

} // namespace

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
    mSetUpControl = mControl;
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

void BTextFilteringControl::SetValidationProc(EditTextValidationProcPtr proc)
{
    if (mControl == nullptr)
        return;
    SetData(kValidationTag, sizeof(proc), &proc);
    TextHandlersOf(GetTextWidget(), mControl);
}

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
    const std::u16string filtered = vexil::FilterWholeText(text.View(), control.GetFilterState());
    if (filtered != text.View()) {
        control.SetTextRaw(BCFString(filtered));
        if (beep && CFIndex(filtered.size()) < text.GetLength())
            vexil::Beep();
    }
    if (report)
        SendHitAndEdited(control.GetControlRef());
}

void BTextFilteringControl::ValidateText(ControlRef control)
{
    if (BTextFilteringControl* wrapper = FromControl(control))
        ApplyFilterToText(*wrapper, true, true);
}

BTextFilteringControl* BTextFilteringControl::FromControl(ControlRef control)
{
    if (control == nullptr)
        return nullptr;
    return reinterpret_cast<BTextFilteringControl*>(control->property(kWrapperProperty).value<quintptr>());
}

BTextFilteringControl::StProgramEdit::StProgramEdit(QWidget* textWidget)
    : mWidget(textWidget), mWasEditing(textWidget != nullptr && textWidget->property(kProgramEditProperty).toBool())
{
    if (mWidget != nullptr)
        mWidget->setProperty(kProgramEditProperty, true);
}

BTextFilteringControl::StProgramEdit::~StProgramEdit()
{
    if (mWidget != nullptr)
        mWidget->setProperty(kProgramEditProperty, mWasEditing);
}
