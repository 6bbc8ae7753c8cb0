/*
 * Supplies the system-test windows and sheets from Qt forms. Each window name in the interface
 * file is paired with a function that builds that form, and a lookup finds a control in a built
 * window by its numeric id.
 */
#include "systemtest/ui/SystemTestForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BAutoLayout.h"
#include "ui/BNibRegistry.h"

#include "ui_Accounting.h"
#include "ui_Parameters.h"
#include "ui_ParametersOptimize.h"
#include "ui_ScopeSingle.h"
#include "ui_ScopeSystems.h"
#include "ui_ScopeTickers.h"
#include "ui_SystemTest.h"
#include "ui_TestProgress.h"
#include "ui_TestResults.h"
#include "ui_TestResultsFormat.h"

#include <QWidget>

namespace vexil {

// Searches the whole widget tree below window on each call, so no pointer is kept that a removed
// pane could leave dangling. If two controls share an id, the first one findChildren yields wins.
ControlRef FindFormControl(WindowRef window, int32_t id)
{
    if (window == nullptr)
        return nullptr;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (GetControlId(child) == id)
            return child;
    return nullptr;
}

void RegisterSystemTestForms()
{
    RegisterNibFile(BCFString("System Test"), [] {
        // Each entry stores the address of a builder, so listing the windows constructs none of
        // them.
        NibFile file;
        file.windows.emplace_back(BCFString("System Test"), &MakeFormWindow<Ui::SystemTest>);
        file.windows.emplace_back(BCFString("Scope Single"), &MakeFormWindow<Ui::ScopeSingle>);
        file.windows.emplace_back(BCFString("Scope Tickers"), &MakeFormWindow<Ui::ScopeTickers>);
        file.windows.emplace_back(BCFString("Scope Systems"), &MakeFormWindow<Ui::ScopeSystems>);
        file.windows.emplace_back(BCFString("Accounting"), &MakeFormWindow<Ui::Accounting>);
        file.windows.emplace_back(BCFString("Parameters"), &MakeFormWindow<Ui::Parameters>);
        file.windows.emplace_back(BCFString("Parameters Optimize"), &MakeFormWindow<Ui::ParametersOptimize>);
        file.windows.emplace_back(BCFString("Test Results"), &MakeFormWindow<Ui::TestResults>);
        file.windows.emplace_back(BCFString("Test Progress"), &MakeFormWindow<Ui::TestProgress>);
        file.windows.emplace_back(BCFString("Test Results Format"), &MakeFormWindow<Ui::TestResultsFormat>);
        return file;
    });
}

} // namespace vexil
