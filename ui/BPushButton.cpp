/*
 * Keeps a button's default state in two places, the control data and Qt's own default flag, while
 * IsDefault asks the window which button holds the role.
 */
#include "ui/BPushButton.h"

#include "ui/BWindow.h"

#include <QPushButton>

namespace {

constexpr OSType kDefaultTag = FourCharCode("dflt");

void ClearDefaultButtons(WindowRef window)
{
    if (window != nullptr)
        for (QPushButton* button : window->findChildren<QPushButton*>())
            button->setDefault(false);
}

} // namespace

bool BPushButton::IsDefault() const
{
    return mControl != nullptr && BWindow(GetOwnerWindow()).GetDefaultButton() == mControl;
}

void BPushButton::MakeDefault()
{
    auto* button = qobject_cast<QPushButton*>(mControl);
    if (button == nullptr)
        return;
    SetBoolData(kDefaultTag, true);
    // A window has one default button.
    ClearDefaultButtons(GetOwnerWindow());
    // Set after the clearing loop, which also covers this button and would otherwise undo it.
    button->setDefault(true);
}

void BPushButton::ClearDefault()
{
    if (mControl == nullptr)
        return;
    SetBoolData(kDefaultTag, false);
    ClearDefaultButtons(GetOwnerWindow());
}
