// In-place editing of BBrowser: the list's own cell editor for text columns and the
// framework edit field over custom cells, made to look alike to the windows.

#include "ui/BBrowser.h"

#include "foundation/CharacterFilters.h"
#include "foundation/ErrorTexts.h"
#include "ui/BEditText.h"
#include "ui/BrowserEditCommands.h"
#include "ui/BrowserGeometry.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserView.h"
#include "ui/EventCodes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

using vexil::BrowserView;

namespace {

using vexil::kEnterKey;
constexpr UniChar kTabKey = 9;
using vexil::kReturnKey;
constexpr UniChar kEscapeKey = 27;
// The one modifier bit that EditFieldKeys passes on; HandleEditFieldKey reads it to send Tab
// backwards.
constexpr uint32_t kShiftKey = 0x200;

using vexil::ViewOf;

// The list's answer to Return, Enter, Escape and Tab typed into its edit field.
void HandleEditFieldKey(BBrowser& list, UniChar key, uint32_t modifiers)
{
    switch (key) {
    case kReturnKey:
    case kEnterKey:
        list.EndEditField(true);
        break;
    case kEscapeKey:
        list.EndEditField(false);
        break;
    case kTabKey: {
        // The target is worked out before the edit ends, because GetNextEditableColumn starts from
        // the column being edited. If it gives back that same column there is nowhere to go, so
        // the edit stays open and Tab does nothing.
        const DataBrowserPropertyID next = list.GetNextEditableColumn((modifiers & kShiftKey) != 0);
        if (next == list.GetEditingColumn())
            break;
        // Cleared before EndEditField, so that only a veto set while this edit ends can stop the
        // move.
        list.SetBoolProperty(FourCharCode("IgTE"), false);
        list.EndEditField(true);
        // The window may veto the move while it handles the end of the edit.
        if (!list.GetBoolProperty(FourCharCode("IgTE")))
            list.SetEditItem(list.GetSelectionAnchorFirst(), next);
        // Cleared again so a veto does not outlast the Tab it answered.
        list.SetBoolProperty(FourCharCode("IgTE"), false);
        break;
    }
    default:
        break;
    }
}

// Keeps the four keys that end or move an edit from the field and hands them to the list.
class EditFieldKeys : public QObject
{
public:
    // As a child of the field, the filter is destroyed along with it. The list may go first, so it
    // is held by a QPointer, which then turns null.
    EditFieldKeys(QLineEdit* field, QWidget* list) : QObject(field), mList(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        UniChar code = 0;
        switch (key->key()) {
        case Qt::Key_Return: code = kReturnKey; break;
        case Qt::Key_Enter: code = kEnterKey; break;
        case Qt::Key_Escape: code = kEscapeKey; break;
        // Qt reports Shift+Tab as Key_Backtab. Both become Tab here, and the modifier test below
        // gives Key_Backtab the shift bit even if Qt::ShiftModifier is not set.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: code = kTabKey; break;
        default: return false;
        }
        const uint32_t modifiers =
            (key->modifiers() & Qt::ShiftModifier) != 0 || key->key() == Qt::Key_Backtab ? kShiftKey : 0;
        // Handling the key runs window code, and an exception from it must not pass through Qt's
        // event dispatch. It is reported here, and the key still counts as handled.
        try {
            if (BBrowser* list = BBrowser::FromControl(mList.data()))
                HandleEditFieldKey(*list, code, modifiers);
        } catch (...) {
            ReportCaughtException();
        }
        return true;
    }

private:
    QPointer<QWidget> mList;
};

} // namespace

bool BBrowser::IsEditing() const
{
    BrowserView* view = ViewOf(mControl);
    return HasEditField() || (view != nullptr && view->PlatformEditItem() != kDataBrowserNoItem);
}

// An open framework field takes precedence over the list's own editor. With a view, noErr comes
// back even when nothing is being edited, so callers must look at the item; without one, both
// results are 0 and the status is -50.
OSStatus BBrowser::GetEditItem(DataBrowserItemID& item, DataBrowserPropertyID& column) const
{
    if (HasEditField()) {
        item = GetEditFieldItem();
        column = GetEditFieldColumn();
        return noErr;
    }
    BrowserView* view = ViewOf(mControl);
    item = view != nullptr ? view->PlatformEditItem() : 0;
    column = view != nullptr ? view->PlatformEditColumn() : 0;
    return view != nullptr ? noErr : -50;
}

DataBrowserItemID BBrowser::GetEditingItem() const
{
    DataBrowserItemID item = 0;
    DataBrowserPropertyID column = 0;
    GetEditItem(item, column);
    return item;
}

// The column counts only together with an item, so a column left without one reads as 0, meaning
// no edit.
DataBrowserPropertyID BBrowser::GetEditingColumn() const
{
    DataBrowserItemID item = 0;
    DataBrowserPropertyID column = 0;
    GetEditItem(item, column);
    return item != 0 ? column : 0;
}

// Returns the current column itself when there is nowhere to move: no edit, fewer than two
// columns, or an unknown position. HandleEditFieldKey relies on that to leave the edit open.
DataBrowserPropertyID BBrowser::GetNextEditableColumn(bool backwards) const
{
    const DataBrowserPropertyID current = GetEditingColumn();
    DataBrowserTableViewColumnIndex position = 0;
    if (current == 0 || GetColumnCount() < 2 || GetColumnPosition(current, position) != noErr)
        return current;
    // Editability is gathered by screen position, not model index, so Tab follows the columns in
    // the order the user has arranged them.
    std::vector<bool> editable;
    for (int32_t p = 0; p < GetColumnCount(); ++p)
        editable.push_back(IsColumnEditable(GetColumnProperty(p)));
    return GetColumnProperty(vexil::NextEditablePosition(editable, int32_t(position), backwards));
}

OSStatus BBrowser::SetEditItem(DataBrowserItemID item, DataBrowserPropertyID column)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return -50;
    if (item == kDataBrowserNoItem) {
        // Only a request to edit arms the next editability question; ending an edit
        // leaves nothing armed for a later single click.
        view->EndPlatformEdit(true);
        return noErr;
    }
    // The flag must be set before StartCellEdit: IsItemEditable allows an edit only while it is
    // set, and uses it up. The status returned does not tell whether an editor really opened.
    SetDoubleClickFlag(true);
    view->StartCellEdit(item, column);
    return noErr;
}

OSStatus BBrowser::EditItemAtMouseDown(DataBrowserItemID item)
{
    return SetEditItem(item, GetColumnAtMouseDown(item));
}

void BBrowser::EndEditing()
{
    if (HasEditField())
        EndEditField(true);
    else
        SetEditItem(kDataBrowserNoItem, 0);
}

BCFString BBrowser::CopyEditText() const
{
    if (HasEditField())
        return GetEditText();
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || view->PlatformEditor() == nullptr)
        return BCFString();
    return BCFString(view->PlatformEditor()->text().toStdU16String());
}

void BBrowser::SetPlatformEditText(const BCFString& text)
{
    // The text a cell opens with is selected whole, so what the user types replaces
    // it rather than joining it.
    if (HasEditField()) {
        SetEditText(text);
        // If the wrapped control is not a QLineEdit the cast gives null; the text is still set,
        // but not selected.
        if (auto* field = qobject_cast<QLineEdit*>(EditFieldWrapper()->GetControlRef()))
            field->selectAll();
        return;
    }
    BrowserView* view = ViewOf(mControl);
    if (view != nullptr && view->PlatformEditor() != nullptr) {
        view->PlatformEditor()->setText(QString::fromStdU16String(std::u16string(text.View())));
        view->PlatformEditor()->selectAll();
    }
}

// The permission is good for one question: SetEditItem sets the flag, and it is cleared here
// whatever the answer. A second question without a new request is refused.
bool BBrowser::IsItemEditable(DataBrowserItemID, DataBrowserPropertyID column)
{
    const bool allowed = GetDoubleClickFlag();
    if (allowed) {
        SetLongProperty(FourCharCode("LPLt"), int32_t(column));
        // The edit about to start serves the edit commands while it lasts.
        vexil::AttachBrowserEditCommands(*this);
    }
    SetDoubleClickFlag(false);
    return allowed;
}

// The list keeps the bare pointer as a property, and null means no field is open. BeginEditField
// creates the wrapper and EndEditField deletes it, so callers must not keep the pointer past the
// end of an edit.
BEditText* BBrowser::EditFieldWrapper() const
{
    BEditText* wrapper = nullptr;
    GetProperty(FourCharCode("EFEF"), sizeof(wrapper), &wrapper, nullptr);
    return wrapper;
}

bool BBrowser::HasEditField() const { return EditFieldWrapper() != nullptr; }
// Ids are unsigned but stored as signed longs. The cast undoes that: 0xFFFFFFFF is stored as -1
// and read back as 0xFFFFFFFF.
DataBrowserItemID BBrowser::GetEditFieldItem() const { return uint32_t(GetLongProperty(FourCharCode("EFIt"))); }
DataBrowserPropertyID BBrowser::GetEditFieldColumn() const { return uint32_t(GetLongProperty(FourCharCode("EFCl"))); }

void BBrowser::BeginEditField(DataBrowserItemID item, DataBrowserPropertyID column, const Rect& bounds)
{
    if (mControl == nullptr)
        return;
    // One field per list: an open one is closed first, so its wrapper never leaks.
    EndEditField(true);
    auto* field = new QLineEdit(mControl);
    field->setFont(mControl->font());
    field->setGeometry(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    auto* wrapper = new BEditText(field);
    wrapper->SetUp(&FilterAnyChar, kTextUnlimitedLength, false, false);
    // The wrapper, item and column are recorded before the start notice goes out, so a window
    // handling it can already ask what is being edited and set the text or filter.
    SetProperty(FourCharCode("EFEF"), sizeof(wrapper), &wrapper);
    SetLongProperty(FourCharCode("EFIt"), int32_t(item));
    SetLongProperty(FourCharCode("EFCl"), int32_t(column));
    ControlRef host = mControl;
    wrapper->SetProperty(FourCharCode("EFHs"), sizeof(host), &host);
    vexil::AttachBrowserEditCommands(*this);
    SendBrowserEvent(FourCharCode("BrNt") + kDataBrowserEditStarted, item, 0, nullptr);
    // Installed after the field's own handlers, so it sees the keys first.
    field->installEventFilter(new EditFieldKeys(field, mControl));
    field->show();
    field->setFocus();
    // Whatever text the window gave the cell is selected whole, however the edit
    // started (a click, Return, Tab): typing replaces it, never joins it.
    field->selectAll();
}

// Does nothing without an open field, so it can be called again freely. The window hears of the
// new text only when accept is true, but is told of the stop either way.
void BBrowser::EndEditField(bool accept)
{
    BEditText* wrapper = EditFieldWrapper();
    if (wrapper == nullptr)
        return;
    const DataBrowserItemID item = GetEditFieldItem();
    // Text and widget are both fetched through the wrapper, so this must come before it is
    // deleted. The saved text is what GetEditText returns during the event below.
    SetLastEditText(wrapper->GetText());
    QWidget* field = wrapper->GetControlRef();
    delete wrapper;
    // Cleared before the focus moves and events go out: code they run that calls back here finds
    // no field and returns, instead of deleting the wrapper twice.
    BEditText* none = nullptr;
    SetProperty(FourCharCode("EFEF"), sizeof(none), &none);
    if (field != nullptr) {
        // The field may be in the middle of its own key event: it goes once that returns.
        field->hide();
        field->deleteLater();
    }
    if (mControl != nullptr) {
        mControl->setFocus();
        mControl->update();
    }
    if (accept)
        SendBrowserEvent(FourCharCode("BrRO"), item, 0, nullptr);
    // Item, column and text last through the accepting event and are dropped only now. The stop
    // notice therefore uses the item read at the top.
    ClearEditFieldProperties();
    ClearLastEditText();
    SendBrowserEvent(FourCharCode("BrNt") + kDataBrowserEditStopped, item, 0, nullptr);
}

// Only forgets the wrapper, without deleting it, so the wrapper must already be gone or it would
// leak.
void BBrowser::ClearEditFieldProperties()
{
    BEditText* none = nullptr;
    SetProperty(FourCharCode("EFEF"), sizeof(none), &none);
    SetLongProperty(FourCharCode("EFIt"), 0);
    SetLongProperty(FourCharCode("EFCl"), 0);
}

void BBrowser::SetLastEditText(const BCFString& text)
{
    // An empty text stores nothing below, so without this clearing the previous text would remain.
    ClearLastEditText();
    const std::u16string_view units = text.View();
    if (!units.empty())
        SetProperty(FourCharCode("EFLS"), uint32_t(units.size() * sizeof(char16_t)), units.data());
}

void BBrowser::ClearLastEditText() { SetProperty(FourCharCode("EFLS"), 0, nullptr); }

// Asks for the size first, then for the data. The size is in bytes: 6 bytes make 3 units, and
// anything under 2 reads as empty.
BCFString BBrowser::GetEditText() const
{
    uint32_t size = 0;
    if (GetProperty(FourCharCode("EFLS"), 0, nullptr, &size) != noErr || size < sizeof(char16_t))
        return BCFString();
    std::u16string units(size / sizeof(char16_t), u'\0');
    GetProperty(FourCharCode("EFLS"), uint32_t(units.size() * sizeof(char16_t)), units.data(), nullptr);
    return BCFString(units);
}

void BBrowser::SetEditText(const BCFString& text)
{
    if (BEditText* wrapper = EditFieldWrapper())
        wrapper->SetText(text, true);
}

void BBrowser::SetEditFilter(KeyFilterProcPtr filter, int32_t maximum)
{
    if (BEditText* wrapper = EditFieldWrapper())
        wrapper->SetFilter(filter, maximum);
}

void BBrowser::SetEditRefusing(KeyFilterProcPtr filter, int32_t maximum)
{
    if (BEditText* wrapper = EditFieldWrapper()) {
        wrapper->SetFilter(filter, maximum);
        wrapper->SetValidationProc(&BTextFilteringControl::RefuseUnfitText);
    }
}

void BBrowser::SetEditMaxLength(int32_t maximum)
{
    if (BEditText* wrapper = EditFieldWrapper())
        wrapper->SetMaxLength(maximum);
}

// Each amount is added to one edge, so a positive dl narrows the field: dl 10 takes a field at x
// 20, width 100, to x 30, width 90. The parameters run left, right, top, bottom, but adjusted()
// wants left, top, right, bottom.
void BBrowser::MoveEditField(int16_t dl, int16_t dr, int16_t dt, int16_t db)
{
    BEditText* wrapper = EditFieldWrapper();
    if (wrapper == nullptr || wrapper->GetControlRef() == nullptr)
        return;
    QWidget* field = wrapper->GetControlRef();
    field->setGeometry(field->geometry().adjusted(dl, dt, dr, db));
}

void BBrowser::IndentEditField(double extra)
{
    // The indent grows with the row height: a height of 20 with extra 3 gives 16 * 1.5 + 3 = 27.
    // Fractions are cut off, so 19 with no extra gives 22, not 22.5.
    MoveEditField(int16_t(std::trunc((GetRowHeight() - 4) * 1.5 + extra)), 0, 0, 0);
}
