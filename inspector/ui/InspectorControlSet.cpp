/*
 * Keeps the ids, kinds and wrappers of a pane's controls in three parallel vectors, so that one
 * slot number addresses all three. Reset stores the window and empties the vectors, Add grows them
 * together, and Attach then ties the wrappers to the real controls, using the window that Reset
 * stored. Callers turn an id or a control into a slot with IndexOf and hand that slot to the other
 * methods. At does no range check, so a -1 from IndexOf must be caught before it gets there.
 */
#include "inspector/ui/InspectorControlSet.h"

#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorKeyValidator.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BRadioGroup.h"
#include "ui/BStaticText.h"
#include "ui/QtStrings.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// The kind chosen here decides which casts are valid later: ShowText, ShowValue and the colour and
// menu methods downcast with static_cast, which checks nothing at run time. A kind moved to
// another wrapper class needs those casts changed too.
std::unique_ptr<BControl> MakeWrapper(InspectorControlKind kind)
{
    switch (kind) {
    case InspectorControlKind::kEdit:
        return std::make_unique<BEditText>();
    case InspectorControlKind::kPopup:
        return std::make_unique<BPopupMenu>();
    case InspectorControlKind::kCheck:
        return std::make_unique<BCheckbox>();
    case InspectorControlKind::kRadio:
        return std::make_unique<BRadioGroup>();
    case InspectorControlKind::kColor:
        return std::make_unique<BColorButton>();
    case InspectorControlKind::kLabel:
        return std::make_unique<BStaticText>();
    case InspectorControlKind::kStyle:
    case InspectorControlKind::kGroup:
        break;
    }
    // Style and group controls need nothing beyond the base wrapper. The switch has no default,
    // which lets a compiler warn when a new kind is not handled.
    return std::make_unique<BControl>();
}

} // namespace

InspectorControlSet::InspectorControlSet() = default;

// Defined here because the header only forward-declares BControl, and destroying the unique_ptrs
// needs the complete type.
InspectorControlSet::~InspectorControlSet() = default;

void InspectorControlSet::Reset(CChartInspectorWindow* owner)
{
    window = owner;
    ids.clear();
    kinds.clear();
    controls.clear();
}

void InspectorControlSet::Add(int32_t id, InspectorControlKind kind)
{
    ids.push_back(id);
    kinds.push_back(kind);
    controls.push_back(MakeWrapper(kind));
}

void InspectorControlSet::Attach()
{
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->AttachByID(ids[i], window->GetWindowRef());
}

int32_t InspectorControlSet::IndexOf(int32_t id) const
{
    // The first match wins, so an id added twice is reached only at its first slot. With ids 10,
    // 20, 30, looking up 20 gives 1 and 40 gives -1.
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : int32_t(found - ids.begin());
}

int32_t InspectorControlSet::IndexOf(ControlRef control) const
{
    return control != nullptr ? IndexOf(CChartInspectorBaseWidgetsController::ControlID(control)) : -1;
}

void InspectorControlSet::ShowText(int32_t index, const BCFString& text)
{
    if (kinds[size_t(index)] == InspectorControlKind::kLabel) {
        static_cast<BStaticText&>(At(index)).SetText(text);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(At(index).GetControlRef());
    // The validator must learn the text before the field changes, so that it compares the text
    // with itself and accepts it. With a maximum of 8, a shown text of 12 units passes because it
    // is no longer than the accepted 12.
    if (InspectorKeyValidator* validator = InspectorKeyValidator::Of(edit))
        validator->TakeShownText(vexil::ToQString(text));
    // Raw: a shown value is never cut to the field's maximum, which only limits typing.
    static_cast<BEditText&>(At(index)).SetTextRaw(text);
}

void InspectorControlSet::InstallKeyFilter(int32_t index, KeyFilterProcPtr filter, int32_t maximum)
{
    InspectorKeyValidator::Install(qobject_cast<QLineEdit*>(At(index).GetControlRef()), filter, maximum);
}

BCFString InspectorControlSet::GetText(int32_t index) const
{
    return static_cast<const BEditText&>(At(index)).GetText();
}

void InspectorControlSet::InstallMenu(int32_t index, vexil::MenuModel menu)
{
    CChartInspectorBaseWidgetsController::InstallMenu(static_cast<BPopupMenu&>(At(index)), std::move(menu));
}

void InspectorControlSet::KeepFormMenu(int32_t index)
{
    auto& popup = static_cast<BPopupMenu&>(At(index));
    const auto* combo = qobject_cast<const QComboBox*>(popup.GetControlRef());
    // Does nothing when the control is not a combo box or when a menu is already installed, so a
    // second call leaves the first menu in place.
    if (combo == nullptr || popup.GetMenuRefData() != nullptr)
        return;
    vexil::MenuModel menu;
    for (int row = 0; row < combo->count(); ++row) {
        // A "-" holds a separator's place, so that item indexes stay the stored values.
        if (combo->itemText(row) == QLatin1String("-"))
            menu.AppendSeparator();
        else
            menu.GetItem(menu.AppendItem(vexil::ToBCFString(combo->itemText(row)), 0))->showLiterally = true;
    }
    CChartInspectorBaseWidgetsController::InstallMenu(popup, std::move(menu));
}

void InspectorControlSet::ShowValue(int32_t index, int32_t value)
{
    BControl& control = At(index);
    switch (kinds[size_t(index)]) {
    case InspectorControlKind::kPopup:
        // Clamped before narrowing to 16 bits: 70000 becomes 65535 and -1 becomes 0, where a bare
        // cast would wrap them to 4464 and 65535.
        static_cast<BPopupMenu&>(control).SetSelectedItem(uint16_t(std::clamp<int32_t>(value, 0, UINT16_MAX)));
        break;
    case InspectorControlKind::kRadio:
        control.SetMinimum(1);
        control.SetValue(value, true);
        break;
    default:
        control.SetValue(value, true);
        break;
    }
}

int32_t InspectorControlSet::GetValue(int32_t index) const
{
    return At(index).GetValue();
}

void InspectorControlSet::ShowColor(int32_t index, const BRGBAColorRec& color)
{
    CChartInspectorBaseWidgetsController::ShowColor(static_cast<BColorButton&>(At(index)), color);
}

BRGBAColorRec InspectorControlSet::ReadColor(int32_t index) const
{
    return CChartInspectorBaseWidgetsController::ReadColor(static_cast<const BColorButton&>(At(index)));
}

void InspectorControlSet::SetVisible(int32_t index, bool visible)
{
    At(index).SetVisible(visible, true);
}

const BRGBAColorRec& InspectorControlSet::GetBackground() const
{
    return window->GetBackgroundColor();
}

bool InspectorControlSet::PopupStyleMenu(CIndicatorLineRec& line, int32_t index, bool withAdornment, bool lineOnly)
{
    return window->PopupStyleMenu(line, At(index), withAdornment, lineOnly);
}

void InspectorControlSet::Send(void* data)
{
    window->SendItemChangeEvent(data, false, false);
}
