#include "ui/MenuPopUp.h"

#include "ui/QtMenuAdapter.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace vexil {

namespace {

PopUpMenuHook& Hook()
{
    static PopUpMenuHook hook;
    return hook;
}

QPointer<QWidget>& Origin()
{
    static QPointer<QWidget> origin;
    return origin;
}

} // namespace

void SetPopUpMenuHook(PopUpMenuHook hook)
{
    Hook() = std::move(hook);
}

QAction* ExecPopUpMenu(QMenu& menu, const std::shared_ptr<MenuModel>& model, const QPoint& at, QAction* initial)
{
    if (!Hook())
        return menu.exec(at, initial);
    // A copy: the hook may set another while it runs.
    const PopUpMenuHook hook = Hook();
    QAction* chosen = nullptr;
    const QMetaObject::Connection triggered =
        QObject::connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
    menu.move(at);
    hook(menu, model);
    QObject::disconnect(triggered);
    menu.hide();
    return chosen;
}

void PopUpMenuModel(const std::shared_ptr<MenuModel>& model, Point topLeft, QWidget* origin)
{
    if (model == nullptr)
        return;
    // A menu popped up from within another's command keeps its own origin, and the
    // outer one comes back when it closes.
    const QPointer<QWidget> outer = std::exchange(Origin(), QPointer<QWidget>(origin));
    QMenu menu;
    BindMenu(menu, model);
    ExecPopUpMenu(menu, model, QPoint(topLeft.h, topLeft.v));
    Origin() = outer;
}

QWidget* GetPopUpMenuOrigin()
{
    return Origin().data();
}

} // namespace vexil
