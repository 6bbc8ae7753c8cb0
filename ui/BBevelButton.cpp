#include "ui/BBevelButton.h"

#include "ui/QtMenuAdapter.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr OSType kMenuValueTag = FourCharCode("mnuv");
constexpr OSType kMenuHandleTag = FourCharCode("mhnd");
constexpr char kMenuName[] = "vexil.BevelMenu";

void WriteMenuValue(BControl& button, uint16_t index)
{
    const int32_t value = index;
    button.SetData(kMenuValueTag, sizeof(value), &value);
}

// The Qt menu of a bevel button, rebuilt from the button's menu each time it opens.
// A choice becomes the menu value; the hit that reports it is posted, so it is
// handled after the menu has closed.
void BindButtonMenu(QToolButton& button)
{
    if (button.findChild<QMenu*>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* menu = new QMenu(&button);
    menu->setObjectName(QLatin1String(kMenuName));
    QToolButton* owner = &button;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [owner, menu] {
        menu->clear();
        MenuRef model = BBevelButton(owner).GetMenuRefData();
        for (uint16_t i = 1; i <= BMenu::CountMenuRefItems(model); ++i) {
            const vexil::MenuItem& item = *model->GetItem(i - 1);
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(vexil::MenuItemTitle(item));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    });
    QObject::connect(menu, &QMenu::triggered, menu, [owner, menu](QAction* action) {
        const qsizetype index = menu->actions().indexOf(action);
        if (index < 0)
            return;
        BBevelButton wrapper(owner);
        WriteMenuValue(wrapper, uint16_t(index + 1));
        QPointer<QToolButton> alive(owner);
        QMetaObject::invokeMethod(
            owner,
            [alive] {
                if (alive)
                    emit alive->clicked(false);
            },
            Qt::QueuedConnection);
    });
    button.setMenu(menu);
    button.setPopupMode(QToolButton::InstantPopup);
}

} // namespace

void BBevelButton::SetMenuValue(uint16_t index)
{
    WriteMenuValue(*this, index);
    SetPreviousValue(index);
    BMenu::CheckOnlyMenuRefItem(GetMenuRefData(), GetMenuValue());
}

void BBevelButton::InstallMenuClickHandler()
{
    if (auto* button = qobject_cast<QToolButton*>(GetControlRef()))
        BindButtonMenu(*button);
}

void BBevelButton::AttachMenu(const BMenu& menu, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::AttachMenu(menu, selected);
}

void BBevelButton::AttachMenuNotOwned(const BMenu& menu, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::AttachMenuNotOwned(menu, selected);
}

void BBevelButton::LoadMenuFromNib(const BCFString& nibName, const BCFString& menuName, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::LoadMenuFromNib(nibName, menuName, selected);
}

void BBevelButton::MenuChanged()
{
    InstallMenuClickHandler();
    BMenuController::MenuChanged();
}

MenuRef BBevelButton::GetMenuRefData() const
{
    return vexil::GetControlMenu(*this, kMenuHandleTag);
}

void BBevelButton::SetOwnedMenuRefData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kMenuHandleTag, menu, true);
    BMenu::CheckOnlyMenuRefItem(menu, 0);
}

void BBevelButton::SetMenuHandleData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kMenuHandleTag, menu, false);
    BMenu::CheckOnlyMenuRefItem(menu, 0);
}
