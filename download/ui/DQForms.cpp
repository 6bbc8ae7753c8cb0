#include "download/ui/DQForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_DQAdmin.h"

namespace vexil {

void RegisterDQForms()
{
    RegisterNibFile(BCFString("DQ"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("DQ"), &MakeFormWindow<Ui::DQAdmin>);
        return file;
    });
}

} // namespace vexil
