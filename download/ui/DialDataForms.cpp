/*
 * Registers the interface file "Dial Data" with an opener that pairs each window name with the
 * function building its form; CDialDataWindow's constructor calls this before it opens.
 */
#include "download/ui/DialDataForms.h"

#include "app/ui/FormWindows.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"

#include "ui_DialData.h"
#include "ui_DialDataAccount.h"
#include "ui_DialDataProgress.h"
#include "ui_DialDataResults.h"
#include "ui_DialDataResultsLog.h"
#include "ui_DialDataSchedules.h"

namespace vexil {

void RegisterDialDataForms()
{
    RegisterNibFile(BCFString("Dial Data"), [] {
        NibFile file;
        // These names are the keys the window classes ask for in GetNibWindowName, such as "Dial
        // Data Schedules"; a name changed on one side alone would no longer be found.
        file.windows.emplace_back(BCFString("Dial Data"), &MakeFormWindow<Ui::DialDataForm>);
        file.windows.emplace_back(BCFString("Dial Data Progress"), &MakeFormWindow<Ui::DialDataProgress>);
        file.windows.emplace_back(BCFString("Dial Data Results"), &MakeFormWindow<Ui::DialDataResults>);
        file.windows.emplace_back(BCFString("Dial Data Results Log"), &MakeFormWindow<Ui::DialDataResultsLog>);
        file.windows.emplace_back(BCFString("Dial Data Account"), &MakeFormWindow<Ui::DialDataAccount>);
        file.windows.emplace_back(BCFString("Dial Data Schedules"), &MakeFormWindow<Ui::DialDataSchedules>);
        return file;
    });
}

} // namespace vexil
