#include "ui/QtMenuAdapter.h"

#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtStrings.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace {

// Small-font items are this many points below the menu's own font.
constexpr qreal kSmallFontStep = 2;

QFont SmallFontOf(const QWidget& container)
{
    QFont font = container.font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max<qreal>(1, font.pointSizeF() - kSmallFontStep));
    else
        font.setPixelSize(std::max(1, font.pixelSize() - int(kSmallFontStep)));
    return font;
}

// Keeps a menu bar as wide as the window it tops (a window without a layout does not
// place it).
class MenuBarWidthFollower : public QObject
{
public:
    MenuBarWidthFollower(QMenuBar& bar, QWidget& window) : QObject(&bar), mBar(bar)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == mBar.parentWidget())
            mBar.resize(mBar.parentWidget()->width(), mBar.height());
        return false;
    }

private:
    QMenuBar& mBar;
};

// Asks the status of every item with a command; a handler may change the model while
// it answers, so each index is looked up afresh.
void UpdateCommandStatus(vexil::MenuModel& model)
{
    for (int32_t index = 0; index < model.GetCount(); ++index)
    {
        const vexil::MenuItem* item = model.GetItem(index);
        if (item->separator || item->command == 0)
            continue;
        HICommand command;
        command.commandID = item->command;
        command.menu = &model;
        command.menuItemIndex = index;
        BCarbonEvent::ProcessCommandStatus(command, kMenuContextPullDown, model.GetMenuID());
    }
}

// Adds the model's items to a menu or a menu bar.
void AddItems(QWidget& container, const std::shared_ptr<vexil::MenuModel>& model)
{
    for (int32_t index = 0; index < model->GetCount(); ++index)
    {
        const vexil::MenuItem& item = *model->GetItem(index);
        if (item.separator)
        {
            auto* separator = new QAction(&container);
            separator->setSeparator(true);
            container.addAction(separator);
            continue;
        }
        if (item.submenu != nullptr)
        {
            auto* submenu = new QMenu(vexil::MenuItemTitle(item), &container);
            vexil::BindMenu(*submenu, item.submenu);
            submenu->menuAction()->setEnabled(item.enabled);
            container.addAction(submenu->menuAction());
            continue;
        }
        auto* action = new QAction(vexil::MenuItemTitle(item), &container);
        action->setEnabled(item.enabled);
        // Only a checked item is checkable, so unchecked items show no empty box.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        if (item.smallFont || model->UsesSmallFont())
            action->setFont(SmallFontOf(container));
        if (item.icon != nullptr)
            action->setIcon(*std::static_pointer_cast<const QIcon>(item.icon));
        const OSType commandID = item.command;
        QObject::connect(action, &QAction::triggered, action, [model, index, commandID] {
            HICommand command;
            command.commandID = commandID;
            command.menu = model.get();
            command.menuItemIndex = index;
            BCarbonEvent::ProcessCommand(command);
        });
        container.addAction(action);
    }
}

// Empties the menu (its submenus included) and adds the model's items again.
void Rebuild(QMenu& menu, const std::shared_ptr<vexil::MenuModel>& model)
{
    menu.clear();
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete submenu;
    AddItems(menu, model);
}

} // namespace

namespace vexil {

QString MenuItemTitle(const MenuItem& item)
{
    QString title = ToQString(item.text);
    if (item.showLiterally)
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title;
}

void BindMenu(QMenu& menu, std::shared_ptr<MenuModel> model)
{
    if (model == nullptr)
        return;
    Rebuild(menu, model);
    QMenu* target = &menu;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [target, model] {
        UpdateCommandStatus(*model);
        Rebuild(*target, model);
    });
}

QMenuBar* NewMenuBar(const std::shared_ptr<MenuModel>& bar, QWidget* parent)
{
    auto* menuBar = new QMenuBar(parent);
    if (bar != nullptr)
        AddItems(*menuBar, bar);
    return menuBar;
}

QMenuBar* AttachMenuBar(WindowRef window)
{
    const std::shared_ptr<MenuModel> model = BApplication::GetMenuBar();
    if (window == nullptr || model == nullptr || IsSheetWindow(window))
        return nullptr;
    QMenuBar* bar = NewMenuBar(model, window);
    if (QLayout* layout = window->layout())
    {
        layout->setMenuBar(bar);
        return bar;
    }
    const int height = bar->sizeHint().height();
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (child != bar)
            child->move(child->x(), child->y() + height);
    }
    // A form of fixed height keeps its content's height under the bar.
    if (window->maximumHeight() < QWIDGETSIZE_MAX)
        window->setMaximumHeight(window->maximumHeight() + height);
    if (window->minimumHeight() > 0)
        window->setMinimumHeight(window->minimumHeight() + height);
    window->resize(window->width(), window->height() + height);
    bar->setGeometry(0, 0, window->width(), height);
    new MenuBarWidthFollower(*bar, *window);
    return bar;
}

} // namespace vexil
