#include "inspector/ui/InspectorFieldFormats.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BPopupMenu.h"
#include "ui/QtStrings.h"

#include <QComboBox>

namespace vexil {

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
    for (int row = 0; row < combo->count(); ++row) {
        // A "-" holds a separator's place, so that item indexes stay the stored values.
        if (combo->itemText(row) == QLatin1String("-"))
            menu.AppendSeparator();
        else
            menu.GetItem(menu.AppendItem(ToBCFString(combo->itemText(row)), 0))->showLiterally = true;
    }
    CChartInspectorBaseWidgetsController::InstallMenu(popup, std::move(menu));
}

} // namespace vexil
