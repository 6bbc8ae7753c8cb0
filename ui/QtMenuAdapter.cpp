#include "ui/QtMenuAdapter.h"

#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtStrings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QLayout>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QSize>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <utility>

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

// Remembers which widget had the focus when the bar took it from the keyboard. A
// one-line field drops its selection when the bar takes the focus; the Edit menu
// opened from the keyboard serves that field, and the user finds the selection again
// when the menus close, so it is put back at once.
class MenuBarFocusMemory : public QObject
{
public:
    explicit MenuBarFocusMemory(QMenuBar& bar) : QObject(&bar)
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this, &bar](QWidget* old, QWidget* now) {
            // The bar's own menus take the focus from it while they are open; only
            // a change to the bar says where it came from.
            if (now == &bar) {
                mBefore = old;
                RestoreSelection();
            } else if (auto* field = qobject_cast<QLineEdit*>(now); field != nullptr && field->window() == bar.window()) {
                field->installEventFilter(this);
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason)
            return false;
        mField = qobject_cast<QLineEdit*>(watched);
        if (mField != nullptr) {
            mStart = mField->selectionStart();
            mLength = mField->selectionLength();
            mCursorAtStart = mField->cursorPosition() == mStart;
        }
        return false;
    }

    QPointer<QWidget> mBefore;

private:
    void RestoreSelection()
    {
        const QPointer<QLineEdit> field = std::exchange(mField, nullptr);
        if (field == nullptr || field != mBefore || mLength <= 0 || field->hasSelectedText())
            return;
        if (mCursorAtStart)
            field->setSelection(mStart + mLength, -mLength);
        else
            field->setSelection(mStart, mLength);
    }

    QPointer<QLineEdit> mField;
    int mStart = 0;
    int mLength = 0;
    bool mCursorAtStart = false;
};

// The size of the action's picture when it is larger than the style's menu icons.
QSize WholePictureSize(const QIcon& icon, const QStyle& style, const QWidget* menu)
{
    if (icon.isNull())
        return QSize();
    const int small = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    QSize largest;
    for (const QSize& size : icon.availableSizes())
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    return largest.width() > small || largest.height() > small ? largest : QSize();
}

// Draws the pictures larger than a menu's icons (120 by 16 line adornments) at their
// own size across their items, from the item's left edge, where the style would
// shrink them into its icon column; the rest as the application's style does.
class WholePictureMenuStyle : public QProxyStyle
{
public:
    // The application's own style underneath, so the menu looks like every other.
    explicit WholePictureMenuStyle(QObject* owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        setParent(owner);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const QSize picture = item != nullptr && element == CE_MenuItem
                                  ? WholePictureSize(item->icon, *baseStyle(), widget)
                                  : QSize();
        if (!picture.isValid()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem plain(*item);
        plain.icon = QIcon();
        QProxyStyle::drawControl(element, &plain, painter, widget);
        const QIcon::Mode mode = (item->state & State_Enabled) != 0 ? QIcon::Normal : QIcon::Disabled;
        const QPoint corner(item->rect.left(), item->rect.top() + (item->rect.height() - picture.height()) / 2);
        painter->drawPixmap(corner, item->icon.pixmap(picture, 1.0, mode));
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const QSize picture = item != nullptr && type == CT_MenuItem
                                  ? WholePictureSize(item->icon, *baseStyle(), widget)
                                  : QSize();
        QSize answer = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (picture.isValid())
            answer = answer.expandedTo(QSize(picture.width() + kPictureRightMargin, picture.height() + 2));
        return answer;
    }

private:
    static constexpr int kPictureRightMargin = 8;
};

// Asks the status of every item with a command; a handler may change the model while
// it answers, so each index is looked up afresh.
void UpdateCommandStatus(vexil::MenuModel& model, uint32_t menuContext)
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
        BCarbonEvent::ProcessCommandStatus(command, menuContext, model.GetMenuID());
    }
}

// The property that marks an action standing for a command item of a model.
constexpr const char* kCommandActionProperty = "vexilCommandItem";

QList<QKeySequence> KeySequences(const std::vector<vexil::MenuKey>& keys)
{
    QList<QKeySequence> sequences;
    for (const vexil::MenuKey& key : keys)
    {
        if (key.character != 0)
            sequences << vexil::ToKeySequence(key);
    }
    return sequences;
}

// Actions of a hidden menu stay enabled so that their keys reach the gate of
// TriggerItem, which asks the status afresh: a state shown a while ago (or by another
// window's copy of the same menu) must not swallow a key.
void ArmKeys(QMenu& menu)
{
    for (QAction* action : menu.actions())
    {
        if (action->property(kCommandActionProperty).toBool())
            action->setEnabled(true);
    }
}

// Adds the model's items to a menu or a menu bar; submenus ask their status in the
// container's menu context.
void AddItems(QWidget& container, const std::shared_ptr<vexil::MenuModel>& model, uint32_t menuContext)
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
            vexil::BindMenu(*submenu, item.submenu, menuContext);
            submenu->menuAction()->setEnabled(item.enabled);
            // A submenu's title is set in the font of the items beside it.
            if (item.smallFont || model->UsesSmallFont())
                submenu->menuAction()->setFont(SmallFontOf(container));
            container.addAction(submenu->menuAction());
            continue;
        }
        QString title = vexil::MenuItemTitle(item);
        const QList<QKeySequence> keys = KeySequences(item.keys);
        // A menu draws what follows a tab as the item's key.
        if (item.keysShownOnly && !keys.isEmpty())
            title += QLatin1Char('\t') + keys.front().toString(QKeySequence::NativeText);
        auto* action = new QAction(title, &container);
        action->setEnabled(item.enabled);
        action->setVisible(!item.hidden);
        if (!item.keysShownOnly)
            action->setShortcuts(keys);
        action->setProperty(kCommandActionProperty, item.command != 0);
        // The item's command, for tests that choose an item by what it sends.
        action->setProperty("menuItemCommand", uint32_t(item.command));
        // Only a checked item is checkable, so unchecked items show no empty box.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        if (item.smallFont || model->UsesSmallFont())
            action->setFont(SmallFontOf(container));
        vexil::SetMenuItemIcon(*action, item);
        const OSType commandID = item.command;
        QObject::connect(action, &QAction::triggered, action, [model, index, commandID, menuContext] {
            vexil::TriggerMenuItem(*model, index, commandID, menuContext);
        });
        container.addAction(action);
    }
}

// Empties the menu (its submenus included) and adds the model's items again.
void Rebuild(QMenu& menu, const std::shared_ptr<vexil::MenuModel>& model, uint32_t menuContext)
{
    menu.clear();
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete submenu;
    AddItems(menu, model, menuContext);
}

} // namespace

namespace vexil {

void SetMenuItemIcon(QAction& action, const MenuItem& item)
{
    if (item.icon == nullptr)
        return;
    const QIcon& icon = *std::static_pointer_cast<const QIcon>(item.icon);
    action.setIcon(icon);
    // The menu the action stands in draws its picture whole.
    auto* menu = qobject_cast<QMenu*>(action.parent());
    if (menu != nullptr && dynamic_cast<WholePictureMenuStyle*>(menu->style()) == nullptr &&
        WholePictureSize(icon, *menu->style(), menu).isValid())
        menu->setStyle(new WholePictureMenuStyle(menu));
}

QString MenuItemTitle(const MenuItem& item)
{
    QString title = ToQString(item.text);
    if (item.showLiterally)
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title;
}

QKeySequence ToKeySequence(const MenuKey& key)
{
    Qt::KeyboardModifiers modifiers;
    if ((key.modifiers & MenuKey::kCommand) != 0)
        modifiers |= Qt::ControlModifier;
    if ((key.modifiers & MenuKey::kShift) != 0)
        modifiers |= Qt::ShiftModifier;
    if ((key.modifiers & MenuKey::kOption) != 0)
        modifiers |= Qt::AltModifier;
    // Qt's codes of printable ASCII keys are the upper-case characters themselves.
    char16_t character = key.character;
    if (character >= u'a' && character <= u'z')
        character = char16_t(character - u'a' + u'A');
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(character)));
}

bool IsMenuItemEnabledNow(MenuModel& model, int32_t index, OSType commandID, uint32_t menuContext)
{
    const MenuItem* item = model.GetItem(index);
    if (item == nullptr || item->command != commandID)
        index = model.FindCommand(commandID);
    if (model.GetItem(index) == nullptr)
        return false;
    HICommand command;
    command.commandID = commandID;
    command.menu = &model;
    command.menuItemIndex = index;
    BCarbonEvent::ProcessCommandStatus(command, menuContext, model.GetMenuID());
    item = model.GetItem(index);
    return item != nullptr && item->enabled && !item->hidden;
}

bool TriggerMenuItem(MenuModel& model, int32_t index, OSType commandID, uint32_t menuContext)
{
    if (!IsMenuItemEnabledNow(model, index, commandID, menuContext))
        return false;
    const MenuItem* item = model.GetItem(index);
    HICommand command;
    command.commandID = commandID;
    command.menu = &model;
    command.menuItemIndex = item != nullptr && item->command == commandID ? index : model.FindCommand(commandID);
    BCarbonEvent::ProcessCommand(command);
    return true;
}

void BindMenu(QMenu& menu, std::shared_ptr<MenuModel> model, uint32_t menuContext)
{
    if (model == nullptr)
        return;
    Rebuild(menu, model, menuContext);
    ArmKeys(menu);
    QMenu* target = &menu;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [target, model, menuContext] {
        BApplication::RestoreBuiltMenuTexts(*model);
        UpdateCommandStatus(*model, menuContext);
        Rebuild(*target, model, menuContext);
    });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [target] { ArmKeys(*target); });
}

QMenuBar* NewMenuBar(const std::shared_ptr<MenuModel>& bar, QWidget* parent)
{
    auto* menuBar = new QMenuBar(parent);
    new MenuBarFocusMemory(*menuBar);
    if (bar != nullptr)
        AddItems(*menuBar, bar, kMenuContextPullDown);
    return menuBar;
}

QWidget* FocusBeforeMenuBar(const QMenuBar& bar)
{
    // A plain QObject subclass: findChild would take any child for it.
    for (QObject* child : bar.children())
        if (const auto* memory = dynamic_cast<const MenuBarFocusMemory*>(child))
            return memory->mBefore.data();
    return nullptr;
}

QMenuBar* AttachMenuBar(WindowRef window)
{
    const std::shared_ptr<MenuModel> model = BApplication::GetMenuBar();
    if (window == nullptr || model == nullptr || IsSheetWindow(window))
        return nullptr;
    QMenuBar* bar = NewMenuBar(model, window);
    // A child added to a window already on screen stays hidden until shown (a window
    // handed over to another controller gets its bar that way).
    if (window->isVisible())
        bar->show();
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

int GetContentTop(WindowRef window)
{
    if (window == nullptr)
        return 0;
    const auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    // Hidden only when hidden on purpose; a bar of a window not shown yet counts.
    const bool hidden = bar != nullptr && bar->testAttribute(Qt::WA_WState_ExplicitShowHide) && bar->isHidden();
    return bar == nullptr || hidden ? 0 : bar->geometry().bottom() + 1;
}

} // namespace vexil
