#pragma once
// A chart window used as a user uses it: shown and active, its toolbar's menus
// chosen with the mouse.

#include "tests/charts/ui/ChartWindowFixture.h"

#include "charts/ui/CChartTrackings.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexil::test {

// A click on a toolbar item: press, and release a moment later.
inline void ClickItem(QWidget* item)
{
    const QPoint centre = item->rect().center();
    ScriptWhilePressed(item, {[item, centre] { SendChartMouse(item, QEvent::MouseButtonRelease, centre, Qt::NoButton); }});
    PressAndRunScript(item, centre);
}

// The first action of menu whose title starts with text (mnemonic marks ignored);
// nullptr when none.
inline QAction* FindAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(text))
            return action;
    return nullptr;
}

class ChartWindowInUseFixture : public ChartWindowFixture
{
protected:
    ChartWindowInUseFixture()
    {
        SetChartActionFactory(std::make_shared<ChartViewActionFactory>());
        RegisterChartTrackings();
    }
    ~ChartWindowInUseFixture() override
    {
        SetChartTrackingFactory(nullptr);
        SetChartActionFactory(nullptr);
    }

    // The window shown, active and drawn once, so that its bars have their places.
    CChartWindow& Show(CChartWindow& window)
    {
        window.GetWindowRef()->show();
        window.GetWindowRef()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.GetWindowRef()));
        window.GetWindowRef()->grab();
        return window;
    }
    CChartWindow& OpenOne() { return Show(OpenSuite({"AAAA", "BBBB"}, FourCharCode("CL11"), 0)); }

    // Pops the toolbar's Indicators menu up with a click and chooses the item path
    // names (submenus first), as the user would; false when an item is missing or
    // disabled at the moment it is chosen.
    bool ChooseIndicator(CChartWindow& window, std::vector<QString> path)
    {
        return ChooseFromToolbarMenu(window, CChartWindow::kIndicatorsToolbarItem, std::move(path));
    }
    bool ChooseFromToolbarMenu(CChartWindow& window, int32_t toolbarItem, std::vector<QString> path)
    {
        bool chosen = false;
        QWidget* item = window.GetToolbarItem(toolbarItem).GetView();
        // Waits for the pop-up to show, then goes down the path.
        auto choose = std::make_shared<std::function<void(int)>>();
        *choose = [&chosen, path, item, choose](int tries) {
            auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (top == nullptr) {
                if (tries > 0)
                    QTimer::singleShot(20, item, [choose, tries] { (*choose)(tries - 1); });
                return;
            }
            QMenu* menu = top;
            for (size_t level = 0; level < path.size(); ++level) {
                QAction* action = FindAction(*menu, path[level]);
                if (action == nullptr || !action->isEnabled())
                    break;
                if (level + 1 < path.size()) {
                    // Opening the submenu asks the status of its items.
                    menu = action->menu();
                    if (menu == nullptr)
                        break;
                    menu->popup(top->mapToGlobal(QPoint(top->width(), 0)));
                    continue;
                }
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
            }
            while (QWidget* open = QApplication::activePopupWidget())
                open->close();
        };
        QTimer::singleShot(20, item, [choose] { (*choose)(250); });
        PressAndRunScript(item, item->rect().center());
        // The user is back in the window once the menu has gone.
        window.GetWindowRef()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.GetWindowRef()));
        *choose = nullptr;
        return chosen;
    }

    static int32_t VisibleBars(const CChartView& chart)
    {
        return chart.GetLastVisibleBar() - chart.GetFirstVisibleBar() + 1;
    }
    // The type codes of each pane's indicators, pane by pane.
    static std::vector<std::vector<std::string>> PaneKinds(CChartView& chart)
    {
        std::vector<std::vector<std::string>> panes;
        for (const auto& pane : chart.GetChart().panes.items) {
            panes.emplace_back();
            for (const auto& axis : pane->axes.items)
                for (const auto& indicator : axis->indicators.items) {
                    const uint32_t code = uint32_t(indicator->GetIdentity().typeCode);
                    panes.back().push_back(std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)});
                }
        }
        return panes;
    }
};

} // namespace vexil::test
