#include "inspector/ui/InspectorFieldFormats.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BPopupMenu.h"
#include "ui/QtStrings.h"

#include <QComboBox>

namespace vexil {

MenuModel BuildChangeUnitMenu()
{
    MenuModel menu;
    for (int32_t unit = 1; unit <= kChangeUnitPoints; ++unit)
        menu.GetItem(menu.AppendItem(GetChangeUnitText(unit), 0))->showLiterally = true;
    return menu;
}

BCFString FormatPlainPrice(const BPrice& price, bool thousands)
{
    return price.Format(BPrice::kFloat, thousands, false);
}

BCFString FormatFieldDate(const BDate& date)
{
    return date.GetSeconds() == 0 ? BCFString() : date.Format();
}

void InstallPaneMenu(BPopupMenu& popup)
{
    const auto* combo = qobject_cast<const QComboBox*>(popup.GetControlRef());
    if (combo == nullptr || popup.GetMenuRefData() != nullptr)
        return;
    MenuModel menu;
    for (int row = 0; row < combo->count(); ++row)
        menu.GetItem(menu.AppendItem(ToBCFString(combo->itemText(row)), 0))->showLiterally = true;
    CChartInspectorBaseWidgetsController::InstallMenu(popup, std::move(menu));
}

} // namespace vexil
