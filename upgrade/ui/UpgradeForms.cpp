/*
 * Makes the upgrade form available by name through an opener that builds its window list.
 */
#include "upgrade/ui/UpgradeForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_Upgrade.h"

namespace vexil {

void RegisterUpgradeForms()
{
    // Captures nothing, so it stays valid after this function returns.
    RegisterNibFile(BCFString("Upgrade"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Upgrade"), &MakeFormWindow<Ui::UpgradeForm>);
        return file;
    });
}

} // namespace vexil
