#include "systemtest/ui/SystemTestForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_TestProgress.h"
#include "ui_TestResultsFormat.h"

namespace vexil {

void RegisterSystemTestForms()
{
    RegisterNibFile(BCFString("System Test"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Test Progress"), &MakeFormWindow<Ui::TestProgress>);
        file.windows.emplace_back(BCFString("Test Results Format"), &MakeFormWindow<Ui::TestResultsFormat>);
        return file;
    });
}

} // namespace vexil
