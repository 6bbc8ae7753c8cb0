#include "tests/app/SenderSweep.h"

#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BBevelButton.h"
#include "ui/BControl.h"
#include "ui/BImageButtonView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"
#include "ui/BWindowController.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSet>
#include <set>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <sstream>

namespace vexil::test {
namespace {

std::string CodeText(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// A framework view that acts on a click of its own (a toolbar item, an image button).
bool IsFrameworkButton(QWidget* widget)
{
    BViewController* view = BViewController::GetFromView(widget);
    return dynamic_cast<BToolbarItemView*>(view) != nullptr || dynamic_cast<BImageButtonView*>(view) != nullptr;
}

// Whether a click on the framework view pops up a menu rather than acting.
bool PopsUpAMenu(QWidget* widget)
{
    return MayPopUpAMenu(widget);
}

// A push button a user clicks: not a check box, radio button or a tab bar's scroller.
bool IsPushButton(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button != nullptr && qobject_cast<QCheckBox*>(button) == nullptr &&
           qobject_cast<QRadioButton*>(button) == nullptr && qobject_cast<QTabBar*>(button->parentWidget()) == nullptr;
}

// A click as the user gives it: a framework view that follows the mouse while
// pressed gets the release from within its loop.
void Click(QWidget* item)
{
    ClickAsTheUserDoes(item);
}

// The command a scroll bar sends as it moves (0: it moves its view only).
OSType ScrollBarCommand(QWidget* widget)
{
    if (qobject_cast<QScrollBar*>(widget) == nullptr)
        return 0;
    return OSType(BControl(widget).GetLongProperty(FourCharCode("Cmmd")));
}

// A click in the scroll bar's track beside its thumb, as a user pages it; false when
// the thumb fills the track.
bool ClickTrack(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    for (const QStyle::SubControl part : {QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage})
    {
        const QRect track = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
        if (track.width() > 2 && track.height() > 2)
        {
            QTest::mouseClick(bar, Qt::LeftButton, {}, track.center());
            return true;
        }
    }
    return false;
}

void RightClick(QWidget* widget)
{
    const QPoint center = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, center, widget->mapToGlobal(center));
    QApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
}

std::string NameOf(QWidget* widget)
{
    std::string name = widget->objectName().toStdString();
    // A toolbar item is known by its label.
    if (auto* item = dynamic_cast<BToolbarItemView*>(BViewController::GetFromView(widget));
        item != nullptr && item->GetLabel().IsNotEmpty())
        name = "\"" + item->GetLabel().ToUTF8() + "\"";
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && !button->text().isEmpty())
        name = "\"" + button->text().toStdString() + "\"";
    if (QWidget* parent = widget->parentWidget(); parent != nullptr && !parent->isWindow())
        name += std::string(" in ") + parent->metaObject()->className() + " " + parent->objectName().toStdString();
    return name;
}

// A radio segment or button already chosen: a click on it chooses nothing new.
bool IsChosenRadio(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button != nullptr && button->isCheckable() && button->isChecked() && button->autoExclusive();
}

std::vector<QWidget*> WidgetsOf(QWidget& window)
{
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    return {all.begin(), all.end()};
}

// The enabled items of the menu and its submenus as they show, read while shown.
void ReadShownMenu(PopUpRecorder& popUps, QMenu& menu, const QStringList& path, std::vector<PopUpItem>& items)
{
    std::vector<PopUpItem> shown;
    popUps.PauseWatchdog();
    ShowMenuAndSubmenus(menu, &shown, path);
    menu.hide();
    popUps.ResumeWatchdog();
    for (const PopUpItem& item : shown)
        if (item.enabled)
            items.push_back(item);
}

// The window gets the keyboard back after a menu the sweep showed and hid: offscreen
// nobody else gives it back, and on X a pop-up shown and hidden by the program may
// stay the active window, so the window is brought to the front as a user brings it.
void TakeKeyboardBack(QWidget& window)
{
    if (!window.isActiveWindow())
        static_cast<void>(BringToFront(&window));
}

std::set<QWidget*> ShownTopLevels()
{
    std::set<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMenu*>(widget) == nullptr)
            shown.insert(widget);
    return shown;
}

} // namespace

std::string Sender::Describe() const
{
    static const char* const kHows[] = {"menu bar", "click", "menu of", "contextual menu of", "pop-up", "button menu of"};
    std::ostringstream text;
    text << kHows[int(how)];
    if (how != How::kBarItem)
        text << " " << widgetClass << "#" << widget << (widgetName.empty() ? "" : " " + widgetName);
    if (tab >= 0)
        text << " (tab " << tabBar << "." << tab << ")";
    if (!path.isEmpty())
        text << " \"" << path.join(QStringLiteral(" > ")).toStdString() << "\"";
    if (command != 0)
        text << " '" << CodeText(command) << "'";
    return text.str();
}

int SenderUse::Taken(OSType command) const
{
    std::map<const void*, int> byTarget;
    int most = 0;
    for (const Delivery& delivery : deliveries)
        if (delivery.command == command && delivery.status != eventNotHandledErr)
            most = std::max(most, ++byTarget[delivery.target]);
    return most;
}

bool SenderUse::Works(OSType command) const
{
    const bool delivered = std::any_of(deliveries.begin(), deliveries.end(),
                                       [command](const Delivery& delivery) { return delivery.command == command; });
    return Taken(command) == 1 || (Taken(command) == 0 && delivered && opened > 0);
}

bool SenderUse::Answered() const
{
    const bool taken = std::any_of(deliveries.begin(), deliveries.end(),
                                   [](const Delivery& delivery) { return delivery.status != eventNotHandledErr; });
    return taken || opened > 0 || alerts > 0 || steps > 0 || valueChosen || closed;
}

std::string SenderUse::Describe() const
{
    std::ostringstream text;
    if (!used)
        return "not found enabled";
    text << "delivered";
    if (deliveries.empty())
        text << " nothing";
    for (const Delivery& delivery : deliveries)
        text << " " << (delivery.command == 0 ? std::string("a hit") : "'" + CodeText(delivery.command) + "'")
             << (delivery.status == eventNotHandledErr ? " (not taken)" : "");
    text << ", opened " << opened << ", alerts " << alerts << ", steps " << steps
         << (valueChosen ? ", value chosen" : "") << (closed ? ", closed" : "");
    return text.str();
}

SenderSweep::SenderSweep(RecordingAlertSeam& alerts, std::function<int()> takeSteps)
    : mAlerts(alerts), mTakeSteps(std::move(takeSteps)), mPopUps(std::make_unique<PopUpRecorder>())
{
    SetCommandDeliveryObserver([this](OSType command, OSStatus status, const EventTarget& target) {
        mDeliveries.push_back({command, status, &target});
    });
}

SenderSweep::~SenderSweep()
{
    SetCommandDeliveryObserver(nullptr);
}

std::vector<Sender> SenderSweep::ListSenders(QWidget& window)
{
    std::vector<Sender> senders;
    // The menu bar's items, each menu opened as a click opens it (its status runs).
    if (QMenuBar* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction* title : bar->actions())
            if (QMenu* menu = title->menu(); menu != nullptr && title->isVisible())
            {
                std::vector<PopUpItem> items;
                ReadShownMenu(*mPopUps, *menu, {title->text()}, items);
                for (const PopUpItem& item : items)
                    senders.push_back({Sender::How::kBarItem, -1, -1, -1, {}, {}, item.path, item.command});
                TakeKeyboardBack(window);
            }
    const QPointer<QWidget> guard(&window);
    ListWidgets(window, -1, -1, senders);
    // A control that ended the window (an alert's button) ends the listing.
    if (guard == nullptr)
        return senders;
    // The controls of each tab, the tab chosen by a click as a user chooses it.
    const QList<QTabBar*> tabBars = window.findChildren<QTabBar*>();
    for (int bar = 0; bar < tabBars.size(); ++bar)
    {
        QTabBar* tabs = tabBars[bar];
        const int first = tabs->currentIndex();
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tab != first && tabs->isVisibleTo(&window) && tabs->isTabEnabled(tab) && ChooseTab(window, bar, tab))
                ListWidgets(window, bar, tab, senders);
    }
    return senders;
}

void SenderSweep::ListWidgets(QWidget& window, int tabBar, int tab, std::vector<Sender>& senders)
{
    const std::vector<QWidget*> widgets = WidgetsOf(window);
    std::vector<QPointer<QWidget>> guarded(widgets.begin(), widgets.end());
    for (size_t index = 0; index < guarded.size(); ++index)
    {
        QWidget* widget = guarded[index];
        if (widget == nullptr || !widget->isVisibleTo(&window) || !widget->isEnabled() ||
            qobject_cast<QMenuBar*>(widget) != nullptr || qobject_cast<QMenu*>(widget) != nullptr)
            continue;
        Sender base{Sender::How::kClick, tabBar, tab, int(index), widget->metaObject()->className(), NameOf(widget), {},
                    widget->property("commandID").value<uint32_t>()};
        // Pop-up menu controls: each enabled item.
        if (auto* popup = qobject_cast<QComboBox*>(widget))
        {
            for (int item = 0; item < popup->count(); ++item)
            {
                const auto* model = popup->model();
                const QModelIndex at = model->index(item, popup->modelColumn(), popup->rootModelIndex());
                if ((model->flags(at) & Qt::ItemIsEnabled) == 0 || (model->flags(at) & Qt::ItemIsSelectable) == 0)
                    continue;
                Sender sender = base;
                sender.how = Sender::How::kPopUpItem;
                sender.path = QStringList{popup->itemText(item)};
                senders.push_back(sender);
            }
            continue;
        }
        // A bevel button's own menu: each enabled item.
        if (auto* button = qobject_cast<QToolButton*>(widget); button != nullptr && button->menu() != nullptr)
        {
            QMenu* menu = button->menu();
            mPopUps->PauseWatchdog();
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            QCoreApplication::processEvents();
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->isVisible() && action->isEnabled())
                {
                    Sender sender = base;
                    sender.how = Sender::How::kButtonMenu;
                    sender.path = QStringList{action->text()};
                    senders.push_back(sender);
                }
            menu->hide();
            mPopUps->ResumeWatchdog();
            continue;
        }
        // A push button that says it pops up a menu is one too.
        if ((IsFrameworkButton(widget) || (IsPushButton(widget) && widget->property("popsUpMenu").toBool())) &&
            PopsUpAMenu(widget))
        {
            const int before = mPopUps->popUps;
            Click(widget);
            if (mPopUps->popUps != before)
                for (const PopUpItem& item : mPopUps->lastItems)
                    if (item.enabled)
                    {
                        Sender sender = base;
                        sender.how = Sender::How::kPressMenu;
                        sender.path = item.path;
                        sender.command = item.command;
                        senders.push_back(sender);
                    }
            DismissDialogs();
            continue;
        }
        if ((IsFrameworkButton(widget) || IsPushButton(widget)) && !IsChosenRadio(widget))
            senders.push_back(base);
        // A scroll bar that sends a command as it moves, paged by a click in its track.
        if (const OSType command = ScrollBarCommand(widget); command != 0)
        {
            Sender sender = base;
            sender.command = command;
            senders.push_back(sender);
        }
    }
    // The contextual menus of the views, each asked for by a right click.
    for (size_t index = 0; index < guarded.size(); ++index)
    {
        QWidget* widget = guarded[index];
        if (widget == nullptr || !widget->isVisibleTo(&window) || qobject_cast<QMenuBar*>(widget) != nullptr ||
            qobject_cast<QMenu*>(widget) != nullptr)
            continue;
        const int before = mPopUps->popUps;
        RightClick(widget);
        if (mPopUps->popUps == before)
            continue;
        for (const PopUpItem& item : mPopUps->lastItems)
            if (item.enabled)
                senders.push_back({Sender::How::kContextMenu, tabBar, tab, int(index),
                                   widget->metaObject()->className(), NameOf(widget), item.path, item.command});
        DismissDialogs();
    }
}

bool SenderSweep::ChooseTab(QWidget& window, int tabBar, int tab)
{
    const QList<QTabBar*> tabBars = window.findChildren<QTabBar*>();
    if (tabBar < 0 || tabBar >= tabBars.size())
        return false;
    QTabBar* tabs = tabBars[tabBar];
    if (tab >= tabs->count() || !tabs->isTabEnabled(tab))
        return false;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    // The window builds the chosen panel when the posted hit arrives, on a later turn.
    QCoreApplication::processEvents();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    return tabs->currentIndex() == tab;
}

bool SenderSweep::Apply(QWidget& window, const Sender& sender)
{
    if (sender.how == Sender::How::kBarItem)
    {
        QMenuBar* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        QMenu* menu = bar == nullptr ? nullptr : BarMenu(*bar, sender.path.front());
        if (menu == nullptr)
            return false;
        mPopUps->PauseWatchdog();
        ShowMenuAndSubmenus(*menu);
        QAction* action = FindPopUpAction(*menu, sender.path.mid(1));
        const bool enabled = action != nullptr && action->isEnabled();
        menu->hide();
        mPopUps->ResumeWatchdog();
        TakeKeyboardBack(window);
        if (!enabled)
            return false;
        action->trigger();
        return true;
    }
    if (sender.tab >= 0 && !ChooseTab(window, sender.tabBar, sender.tab))
        return false;
    const std::vector<QWidget*> widgets = WidgetsOf(window);
    if (sender.widget < 0 || size_t(sender.widget) >= widgets.size())
        return false;
    QWidget* widget = widgets[size_t(sender.widget)];
    if (sender.widgetClass != widget->metaObject()->className() || !widget->isVisibleTo(&window))
        return false;
    if (sender.how != Sender::How::kContextMenu && !widget->isEnabled())
        return false;
    switch (sender.how)
    {
    case Sender::How::kClick: {
        if (auto* bar = qobject_cast<QScrollBar*>(widget))
            return ClickTrack(bar);
        // A segment or toggle's state is the value a click sets.
        const QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(widget);
        const bool checkable = button != nullptr && button->isCheckable();
        const bool wasChecked = checkable && button->isChecked();
        Click(widget);
        mChoseValue = checkable && button != nullptr && button->isChecked() != wasChecked;
        return true;
    }
    case Sender::How::kPressMenu:
    case Sender::How::kContextMenu: {
        bool chosen = false;
        mPopUps->choose = [&sender, &chosen](QMenu& menu, MenuModel&) -> QAction* {
            QAction* action = FindPopUpAction(menu, sender.path);
            chosen = action != nullptr && action->isEnabled();
            return chosen ? action : nullptr;
        };
        if (sender.how == Sender::How::kPressMenu)
            Click(widget);
        else
            RightClick(widget);
        mPopUps->choose = nullptr;
        return chosen;
    }
    case Sender::How::kPopUpItem: {
        // A choice may rebuild the pane that holds the pop-up.
        const QPointer<QComboBox> popup = qobject_cast<QComboBox*>(widget);
        const int item = popup->findText(sender.path.front(), Qt::MatchExactly);
        if (item < 0)
            return false;
        mPopUps->PauseWatchdog();
        popup->showPopup();
        QAbstractItemView* view = popup->view();
        const QModelIndex at = popup->model()->index(item, popup->modelColumn(), popup->rootModelIndex());
        const QPointer<QAbstractItemView> list = view;
        // A window that rebuilt the pane as the list opened took the pop-up away.
        if (popup == nullptr || list == nullptr)
        {
            mPopUps->ResumeWatchdog();
            return false;
        }
        view->scrollTo(at);
        // The user's whole click, press and release, on the item: the list takes a
        // release without its press, right after it opens, for the end of the press
        // that opened it, but not a click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QCoreApplication::processEvents();
        mPopUps->ResumeWatchdog();
        // The pop-up's value is the model value a choice sets: chosen, it shows the item.
        mChoseValue = popup != nullptr && popup->currentIndex() == item;
        return true;
    }
    case Sender::How::kButtonMenu: {
        const QPointer<QToolButton> button = qobject_cast<QToolButton*>(widget);
        QMenu* menu = button == nullptr ? nullptr : button->menu();
        if (menu == nullptr)
            return false;
        mPopUps->PauseWatchdog();
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QCoreApplication::processEvents();
        mPopUps->ResumeWatchdog();
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == sender.path.front() && action->isEnabled() && action->isVisible())
                found = action;
        if (found == nullptr)
        {
            menu->hide();
            return false;
        }
        // As a chosen item does: the menu closes, then the item acts.
        menu->hide();
        const uint16_t chosen = uint16_t(menu->actions().indexOf(found) + 1);
        found->trigger();
        mChoseValue = button != nullptr && BBevelButton(button.data()).GetMenuValue() == chosen;
        QCoreApplication::processEvents();
        return true;
    }
    case Sender::How::kBarItem:
        break;
    }
    return false;
}

SenderUse SenderSweep::Use(QWidget& window, const Sender& sender)
{
    const int ownMenu = sender.how == Sender::How::kPressMenu || sender.how == Sender::How::kContextMenu ? 1 : 0;
    SenderUse use = Watch(window, [this, &window, &sender] { return Apply(window, sender); });
    // The menu the use itself popped up does not count as opened.
    use.opened = std::max(0, use.opened - ownMenu);
    return use;
}

SenderUse SenderSweep::Watch(QWidget& window, const std::function<bool()>& act)
{
    const QPointer<QWidget> guard(&window);
    BWindowController* controller = BWindowController::FindWindowController(&window);
    const std::set<QWidget*> before = ShownTopLevels();
    const size_t alerts = mAlerts.GetAlerts().size();
    const int modals = mPopUps->modalsClosed;
    const auto navDialogs = [] {
        const NavDialogScript* script = NavDialogScript::GetInstalled();
        return script == nullptr ? 0 : int(script->GetStarted().size());
    };
    const int navBefore = navDialogs();
    mTakeSteps();
    mDeliveries.clear();
    const int popUpsBefore = mPopUps->popUps;
    SenderUse use;
    mChoseValue = false;
    use.used = act();
    use.valueChosen = mChoseValue;
    QCoreApplication::processEvents();
    // Posted hits and commands arrive on the next turns of the loop.
    QTest::qWait(1);
    QCoreApplication::processEvents();
    use.deliveries = mDeliveries;
    use.alerts = int(mAlerts.GetAlerts().size() - alerts);
    use.steps = mTakeSteps();
    use.opened = (mPopUps->popUps - popUpsBefore) + (mPopUps->modalsClosed - modals) +
                 (navDialogs() - navBefore);
    for (QWidget* shown : ShownTopLevels())
        if (before.count(shown) == 0)
            ++use.opened;
    use.closed = guard == nullptr || !guard->isVisible();
    if (guard != nullptr && controller != nullptr && BWindowController::FindWindowController(guard) == controller &&
        (controller->GetChildSheet() != nullptr || controller->GetAlertSheet() != nullptr))
        ++use.opened;
    return use;
}

void SenderSweep::CancelWhatWasOpened(QWidget* window)
{
    // As a user would: while a sheet stands the window takes no other command, and
    // the next opening may find it again.
    if (BWindowController* controller = window == nullptr ? nullptr : BWindowController::FindWindowController(window))
    {
        if (controller->GetChildSheet() != nullptr)
            controller->ChildSheetCancel();
        if (controller->GetAlertSheet() != nullptr)
            controller->AlertSheetCancel();
    }
    DismissDialogs();
}

std::set<OSType> SenderSweep::WorkingCodes(const std::function<QWidget*()>& open, const std::set<OSType>& table)
{
    std::set<OSType> working;
    QWidget* first = open();
    if (first == nullptr)
        return working;
    const std::vector<Sender> senders = ListSenders(*first);
    for (const Sender& sender : senders)
    {
        // Quit would end the test's application.
        if (sender.command == FourCharCode("quit") ||
            (sender.command != 0 && (table.count(sender.command) == 0 || working.count(sender.command) != 0)))
            continue;
        QWidget* window = open();
        if (window == nullptr)
            continue;
        const QPointer<QWidget> used = window;
        const SenderUse use = Use(*window, sender);
        CancelWhatWasOpened(used);
        for (const OSType code : table)
            if (use.Works(code))
                working.insert(code);
    }
    return working;
}

} // namespace vexil::test
