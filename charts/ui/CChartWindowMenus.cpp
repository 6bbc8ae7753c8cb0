// The chart window's own pop-up and contextual menus: the navigator's options and
// list menus and the toolbar's contextual menu. Their commands arrive as ordinary
// commands; their check marks and enabling come from the command status.
#include "charts/ui/CChartWindow.h"

#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/CommonStrings.h"
#include "quotes/QuoteMenus.h"
#include "ui/BMenu.h"
#include "ui/BSegmentedControl.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/DrawingGeometry.h"
#include "ui/MenuPopUp.h"
#include "ui/TVectorBrowser.h"

#include <QWidget>

namespace {

using vexil::kChartsTable;
// Stands for all securities when used as it is, and is handed to BuildSecTypeMenu as the base for
// the commands of the single types.
constexpr OSType kSecurityTypeBase = FourCharCode("NavT");

} // namespace

// Makes a fresh menu at each call; PlaceNavigator hands it to the options button whenever the
// navigator is placed.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildNavigatorOptionsMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(LocalizedString(kChartsTable, "All Securities"), kSecurityTypeBase);
    menu->AppendItem(LocalizedString(kChartsTable, "Custom List"), FourCharCode("NvCs"));
    // The third item lists the seven security types, the fourth the portfolios.
    auto types = std::make_shared<vexil::MenuModel>(BuildSecTypeMenu(false, true, false, false, kSecurityTypeBase));
    // The submenu has its own font setting, apart from the one made on the whole menu at the end.
    types->SetSmallFont(true);
    menu->AppendSubmenu(LocalizedString(kChartsTable, "Security Type"), types);
    // The portfolio submenu is empty at this point, and its item is marked with a command of its
    // own by which it can be found.
    const int32_t portfolios = menu->AppendSubmenu(LocalizedString(kChartsTable, "Portfolio"), std::make_shared<vexil::MenuModel>());
    menu->GetItem(portfolios)->command = FourCharCode("NavP");
    menu->AppendSeparator();
    menu->AppendItem(LocalizedString(kChartsTable, "Add Tickers..."), FourCharCode("NavA"));
    menu->AppendItem(LocalizedString(kChartsTable, "Remove Selected Tickers"), FourCharCode("NavR"));
    menu->SetSmallFont(true);
    return menu;
}

// Copies the database's portfolio menu into a shared model and releases the built one, so the
// caller holds nothing that needs releasing. When no menu could be built the result is an empty
// menu, not nullptr.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildPortfoliosMenu()
{
    MenuRef built = MakePortfoliosDatabaseMenu(FourCharCode("NvSP"), nullptr, true, true);
    auto menu = built != nullptr ? std::make_shared<vexil::MenuModel>(*built) : std::make_shared<vexil::MenuModel>();
    if (built != nullptr)
        BMenu(built).Release();
    // Its "show the database" item opens the file browser on portfolios.
    const int32_t show = menu->FindCommand(vexil::kShowDatabaseCommand);
    // FindCommand gives an index, and a negative one means the item is absent; index 0 is a real
    // item.
    if (show >= 0)
        menu->GetItem(show)->command = FourCharCode("NaPB");
    return menu;
}

// The add and remove items carry the same commands as in the options menu, so both menus lead to
// the same handling.
std::shared_ptr<vexil::MenuModel> CChartWindow::GetNavigatorContextualMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(LocalizedString(kChartsTable, "Add Tickers..."), FourCharCode("NavA"));
    menu->AppendItem(LocalizedString(kChartsTable, "Remove Selected Tickers"), FourCharCode("NavR"));
    menu->AppendSeparator();
    menu->AppendItem(LocalizedString(kChartsTable, "Previous"), FourCharCode("Prev"));
    menu->AppendItem(LocalizedString(kChartsTable, "Next"), FourCharCode("Next"));
    menu->AppendSeparator();
    // The current chart's ticker, as Enter shows it.
    menu->AppendItem(LocalizedString(kChartsTable, "Show Quotes File"), FourCharCode("ShQF"));
    menu->SetSmallFont(true);
    return menu;
}

// Shared by the two ways a contextual click on the toolbar arrives, DoControlContextualMenuClick
// and DoViewContextualMenu.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildToolbarContextMenu() const
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(LocalizedString(kChartsTable, "Hide Toolbar"), FourCharCode("ChTh"));
    menu->AppendSeparator();
    const int32_t iconsOnly = menu->AppendItem(LocalizedString(kChartsTable, "Icon Only"), FourCharCode("ChTn"));
    const int32_t withLabels = menu->AppendItem(LocalizedString(kChartsTable, "Icon & Text"), FourCharCode("ChTy"));
    // The '&' is the text's own, not a mnemonic mark.
    menu->GetItem(withLabels)->showLiterally = true;
    // One of the two items is checked: a value of 1 marks the labels, anything else marks the
    // icons alone.
    menu->SetItemChecked(mSuite.doc.toolbarTextShown == 1 ? withLabels : iconsOnly, true);
    return menu;
}

// Opens the line-study menu only for a press on part 2 of the tool control while its value is 2
// already. A press that would first choose that segment is left unhandled, so the control can
// track it as usual.
OSStatus CChartWindow::DoViewTrack(BCarbonEvent, HIViewRef view, HIPoint, uint32_t, ControlPartCode* part)
{
    if (mToolControl == nullptr || view == nullptr || view != mToolControl->GetControlRef() || part == nullptr ||
        *part != 2 || mToolControl->GetValue() != 2)
        return vexil::kEventNotHandledErr;
    const std::shared_ptr<vexil::MenuModel> menu = BuildLineStudyMenu(mSuite.doc.lineStudyKind);
    menu->SetSmallFont(true);
    const QRect bounds = view->rect();
    // QRect's bottom is its last row, so in a view 25 pixels high this gives y 26, one clear pixel
    // below the view.
    const QPoint global = view->mapToGlobal(QPoint(bounds.left() + 30, bounds.bottom() + 2));
    // A Point takes the vertical coordinate first, and its fields are 16 bits wide, hence the
    // order and the truncation.
    vexil::PopUpMenuModel(menu, Point{vexil::TruncToInt16(float(global.y())), vexil::TruncToInt16(float(global.x()))});
    return 0;
}

// The point is in window coordinates here and is tested against the header's frame. A click
// elsewhere also returns 0, so it counts as handled without a menu.
OSStatus CChartWindow::DoControlContextualMenuClick(BCarbonEvent, HIViewRef, HIPoint point)
{
    if (mHeader == nullptr || GetHeaderHeight() == 0)
        return 0;
    const HIRect frame = mHeader->GetFrame();
    if (point.x < frame.origin.x || point.y < frame.origin.y || point.x >= frame.origin.x + frame.size.width ||
        point.y >= frame.origin.y + frame.size.height)
        return 0;
    const QPoint global = GetWindowRef()->mapToGlobal(QPoint(int(point.x), int(point.y)));
    vexil::PopUpMenuModel(BuildToolbarContextMenu(),
                          Point{vexil::TruncToInt16(float(global.y())), vexil::TruncToInt16(float(global.x()))});
    return 0;
}

// Here the click came to the header's own view, so the point is local to that view and is mapped
// from it, not from the window. Clicks on other views, or with the toolbar hidden, go to the base
// class.
OSStatus CChartWindow::DoViewContextualMenu(BCarbonEvent event, HIViewRef view, HIPoint point, ControlPartCode part)
{
    if (mHeader == nullptr || view == nullptr || view != mHeader->GetView() || GetHeaderHeight() == 0)
        return BPrintableDocument::DoViewContextualMenu(event, view, point, part);
    const QPoint global = view->mapToGlobal(QPoint(int(point.x), int(point.y)));
    vexil::PopUpMenuModel(BuildToolbarContextMenu(),
                          Point{vexil::TruncToInt16(float(global.y())), vexil::TruncToInt16(float(global.x()))});
    return 0;
}

// Supplies a menu for the navigator list only; other browsers are left unhandled.
OSStatus CChartWindow::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    if (menu == nullptr || mNavigatorList == nullptr || browser != mNavigatorList->GetControlRef())
        return vexil::kEventNotHandledErr;
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*GetNavigatorContextualMenu());
    return 0;
}
