/*
 * Supplies the localized type name for a pane that edits nothing.
 */
#include "inspector/ui/CChartInspectorNoItemController.h"

#include "foundation/CommonStrings.h"

BCFString CChartInspectorNoItemController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Chart");
}
