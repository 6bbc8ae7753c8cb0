#pragma once
// Using every sender of a window as a user uses it, one at a time: the enabled items
// of its menu bar, its enabled push buttons, bevel buttons and toolbar items, the
// enabled items of the menus they pop up, of its pop-up menus and of the contextual
// menus of its views. Each use is told what it did: the commands delivered and
// whether a handler took each, the windows, sheets, menus and alerts it opened and
// the named steps it ran. Main thread only.

#include "foundation/AlertSeam.h"
#include "foundation/MacTypes.h"
#include "tests/app/PopUpMenuTestSupport.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {

struct Sender
{
    enum class How
    {
        kBarItem,      // an item of the menu bar: path from the menu's title
        kClick,        // a click on a button or toolbar item
        kPressMenu,    // an item of the menu a click on the widget pops up
        kContextMenu,  // an item of the widget's contextual menu
        kPopUpItem,    // an item of a pop-up menu control
        kButtonMenu,   // an item of a bevel button's own menu
    };
    How how = How::kClick;
    // The tab chosen first: the index of the tab bar among the window's and the tab.
    int tabBar = -1;
    int tab = -1;
    // The widget's index among the window's widgets (after the tab is chosen) and its class.
    int widget = -1;
    std::string widgetClass;
    // The widget's object name or text, for the reader of a failure.
    std::string widgetName;
    QStringList path;
    // What the item or control says it sends (0: it says nothing).
    OSType command = 0;

    std::string Describe() const;
};

// What one use did.
struct SenderUse
{
    bool used = false;              // the sender was found enabled and used
    struct Delivery
    {
        OSType command;
        OSStatus status;
        const void* target;
    };
    std::vector<Delivery> deliveries;
    int opened = 0;                 // windows, sheets, modal dialogs and menus opened
    int alerts = 0;
    int steps = 0;                  // named steps run (hooks)
    bool valueChosen = false;       // a pop-up menu control took the item as its value
    bool closed = false;            // the window, sheet or dialog ended

    // How often a handler of one target took the command, at most: a window that
    // takes a command and posts it on to the application delivers it once.
    int Taken(OSType command) const;
    // Whether the use worked for the command: taken once; or delivered and answered
    // with what it names opened (Open… leaves the command to the platform once its
    // dialog shows).
    bool Works(OSType command) const;
    // Whether anything answered: a command taken, something opened, an alert, a step,
    // a pop-up's value chosen.
    bool Answered() const;
    std::string Describe() const;
};

class SenderSweep
{
public:
    SenderSweep(RecordingAlertSeam& alerts, std::function<int()> takeSteps);
    ~SenderSweep();
    SenderSweep(const SenderSweep&) = delete;
    SenderSweep& operator=(const SenderSweep&) = delete;

    // Every sender of the window as it shows now (each tab chosen in turn). The
    // window may be left changed: use each on a window opened afresh.
    std::vector<Sender> ListSenders(QWidget& window);
    // Uses the sender on the window (opened afresh as the list's was).
    SenderUse Use(QWidget& window, const Sender& sender);
    // What act did, as Use tells it of a sender: act answers whether it found its
    // sender enabled and used it.
    SenderUse Watch(QWidget& window, const std::function<bool()>& act);

    PopUpRecorder& PopUps() { return *mPopUps; }

    // Cancels the sheets and dialogs a use opened on the window (nullptr: ended).
    static void CancelWhatWasOpened(QWidget* window);

    // The codes of the table that a sender of the window delivers exactly once to a
    // handler that takes them: each sender that says it sends one of them (or says
    // nothing) is used on the window opened afresh by open.
    std::set<OSType> WorkingCodes(const std::function<QWidget*()>& open, const std::set<OSType>& table);

private:
    void ListWidgets(QWidget& window, int tabBar, int tab, std::vector<Sender>& senders);
    bool ChooseTab(QWidget& window, int tabBar, int tab);
    bool Apply(QWidget& window, const Sender& sender);

    RecordingAlertSeam& mAlerts;
    std::function<int()> mTakeSteps;
    std::unique_ptr<PopUpRecorder> mPopUps;
    std::vector<SenderUse::Delivery> mDeliveries;
    bool mChoseValue = false;
};

} // namespace vexil::test
