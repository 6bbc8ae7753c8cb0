#include "textimport/ui/TextImportForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_AdjustFields.h"
#include "ui_SkipLines.h"

namespace vexil {

void RegisterTextImportForms()
{
    RegisterNibFile(BCFString("Adjust Fields"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Adjust Fields"), &MakeFormWindow<Ui::AdjustFields>);
        return file;
    });
    RegisterNibFile(BCFString("Skip Lines"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Skip Lines"), &MakeFormWindow<Ui::SkipLines>);
        return file;
    });
}

} // namespace vexil
