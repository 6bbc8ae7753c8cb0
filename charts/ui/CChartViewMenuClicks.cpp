// The menus a click on the chart opens: the pane menu of a value axis, the
// periodicity menu of the date axis's corners and the contextual menus; and what
// their chosen items become.
#include "charts/ui/CChartView.h"

#include "charts/CChartXAxisRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartContextMenus.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/ChartItemViews.h"
#include "foundation/MenuModel.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"

#include <QPointer>
#include <QWidget>

namespace {

// The point of a view in global (screen) coordinates, where a pop-up opens.
QPoint GlobalPoint(const QWidget* view, HIPoint point)
{
    const QPoint local(int(point.x), int(point.y));
    return view != nullptr ? view->mapToGlobal(local) : local;
}

// A chosen menu item's command goes to the chart's window first, as a menu command
// would; what the window leaves is the application's.
void SendMenuCommand(QWidget* view, OSType command)
{
    if (command == 0)
        return;
    OSStatus status = vexil::kEventNotHandledErr;
    if (view != nullptr)
        status = BCarbonEvent::MakeCommandEvent(command).SendToWindow(view->window());
    if (status == vexil::kEventNotHandledErr)
        BCarbonEvent::MakeCommandEvent(command).SendToApplication();
}

// Asks the chart's window for the state of each item of a contextual menu, as a
// menu's opening does; the view gives every item of these menus a state, so an item
// it does not claim cannot apply now and is disabled.
void AskItemStates(QWidget* view, vexil::MenuModel& menu)
{
    if (view == nullptr)
        return;
    for (int32_t index = 0; index < menu.GetCount(); ++index) {
        const vexil::MenuItem* item = menu.GetItem(index);
        if (item == nullptr || item->separator || item->command == 0)
            continue;
        HICommand command;
        command.commandID = item->command;
        command.menu = &menu;
        command.menuItemIndex = index;
        BCarbonEvent status(kEventClassCommand, kEventCommandUpdateStatus);
        status.SetHICommandParam(kEventParamDirectObject, command);
        status.SetUInt32Param(kEventParamMenuContext, 0);
        status.SetLongParam(kEventParamMenuID, menu.GetMenuID());
        if (status.SendToWindow(view->window()) != 0)
            menu.SetItemEnabled(index, false);
    }
}

} // namespace

void CChartView::RegisterInterfaceFile()
{
    vexil::RegisterNibFile(BCFString("Chart"), [] {
        vexil::NibFile file;
        AddContextualMenus(file);
        return file;
    });
}

bool CChartView::IsCornerView(HIViewRef view) const
{
    return view != nullptr && ((mLeftCorner != nullptr && view == mLeftCorner->GetView()) ||
                               (mRightCorner != nullptr && view == mRightCorner->GetView()));
}

void CChartView::ShowPaneMenu(HIPoint point, HIViewRef view)
{
    const std::shared_ptr<CChartYAxisRec> axis = FindYAxisOfAxisView(view);
    if (axis == nullptr)
        return;
    const int32_t pane = mChart.FindPaneOfYAxis(axis->id);
    const std::shared_ptr<vexil::MenuModel> menu = BuildPaneMenu(pane);
    if (menu == nullptr)
        return;
    const QPoint at = GlobalPoint(view, point);
    QPointer<QWidget> self = GetView();
    const uint16_t chosen = BMenu(menu.get()).PopUpSelect(int16_t(at.y()), int16_t(at.x()), 1);
    // The menu ran its own loop: the chart or its panes may have changed meanwhile.
    const vexil::MenuItem* item = chosen > 0 ? menu->GetItem(chosen - 1) : nullptr;
    if (self == nullptr || item == nullptr || item->separator || !item->enabled)
        return;
    PaneMenuChosen(pane, int32_t(item->refCon));
}

void CChartView::ShowPeriodicityMenu(HIPoint point, HIViewRef view)
{
    vexil::MenuModel menu;
    BuildPeriodicityMenu(menu);
    menu.SetSmallFont(true);
    const QPoint at = GlobalPoint(view, point);
    QPointer<QWidget> self = GetView();
    const uint16_t chosen = BMenu(&menu).PopUpSelect(int16_t(at.y()), int16_t(at.x()), 1);
    if (self == nullptr || chosen == 0 || int32_t(chosen) == mChart.xAxis.periodicity)
        return;
    const int16_t periodicity = PeriodicityFromMenuItem(chosen);
    if (periodicity != 0)
        ChangePeriodicity(periodicity);
}

int32_t CChartView::ContextBarAtPoint(HIPoint point, HIViewRef view) const
{
    if (mXPositions.size() == 0 || mDateAxis == nullptr)
        return -1;
    return BarIndexAtX(vexil::ConvertViewPoint(point, view, mDateAxis->GetView()).x, false);
}

OSStatus CChartView::DoViewContextualMenu(BCarbonEvent, HIViewRef view, HIPoint point, ControlPartCode)
{
    if (view == nullptr || GetView() == nullptr)
        return 0;
    // The window makes this chart its current one before any menu shows.
    SendWindowNotice(FourCharCode("CMCl"));

    int32_t kind = vexil::kChartSelectNone;
    int32_t id = 0;
    if (IsCornerView(view) || (mDateAxis != nullptr && view == mDateAxis->GetView())) {
        kind = vexil::kChartSelectDateAxis;
        SetContextBar(ContextBarAtPoint(point, view));
    } else if (mMainHeading != nullptr && view == mMainHeading->GetView()) {
        kind = vexil::kChartSelectBody;
    } else if (const int32_t pane = FindPaneOfHeadingView(view); pane != -1) {
        kind = vexil::kChartSelectPane;
        id = pane;
    } else if (const std::shared_ptr<CChartYAxisRec> axis = FindYAxisOfAxisView(view)) {
        kind = vexil::kChartSelectValueAxis;
        id = axis->id;
    } else if (const int32_t body = FindPaneOfClickView(view); body != -1) {
        const BVector<BViewController*> hits = GetItemViewsAtPoint(point, body);
        if (hits.size() == 0) {
            kind = vexil::kChartSelectPane;
            id = body;
        } else {
            // Several items under the mouse: the choosing menu selects one, and no
            // contextual menu follows it.
            const int32_t index = ChooseItemView(hits, point, view);
            if (index < 0)
                return 0;
            kind = vexil::ItemKindOfView(hits.items[size_t(index)]);
            id = vexil::TagOfView(hits.items[size_t(index)]);
        }
    }
    const std::shared_ptr<vexil::MenuModel> menu = MakeContextualMenu(kind, id);
    if (menu == nullptr)
        return 0;
    const QPoint at = GlobalPoint(view, point);
    QPointer<QWidget> self = GetView();
    AskItemStates(self, *menu);
    const uint16_t chosen = BMenu(menu.get()).PopUpContextual(float(at.x()), float(at.y()), false);
    const vexil::MenuItem* item = chosen > 0 ? menu->GetItem(chosen - 1) : nullptr;
    if (self == nullptr || item == nullptr || item->separator || !item->enabled)
        return 0;
    SendMenuCommand(self, item->command);
    return 0;
}
