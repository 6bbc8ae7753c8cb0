/*
 * Registers an opener that builds a fresh NibFile on each run, pairing both window names with
 * functions that make the widgets only when called.
 */
#include "app/ui/SaveAsForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_SaveAs.h"
#include "ui_SaveAsTemplate.h"

namespace vexil {

void RegisterSaveAsForms()
{
    RegisterNibFile(BCFString("Save As"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Save As"), MakeFormWindow<Ui::SaveAs>);
        file.windows.emplace_back(BCFString("Save As Template"), MakeFormWindow<Ui::SaveAsTemplate>);
        return file;
    });
}

} // namespace vexil
