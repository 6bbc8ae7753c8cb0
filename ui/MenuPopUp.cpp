#include "ui/MenuPopUp.h"

#include "ui/QtMenuAdapter.h"

#include <QMenu>
#include <QPoint>

namespace vexil {

void PopUpMenuModel(const std::shared_ptr<MenuModel>& model, Point topLeft)
{
    if (model == nullptr)
        return;
    QMenu menu;
    BindMenu(menu, model);
    menu.exec(QPoint(topLeft.h, topLeft.v));
}

} // namespace vexil
