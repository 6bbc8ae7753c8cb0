/*
 * Registers the interface file "DQ" as an opener, which lists three windows and one contextual
 * menu by name. The entries hold functions, so a form or menu is built when its function is called
 * and not at registration.
 */
#include "download/ui/DQForms.h"

#include "app/ui/FormWindows.h"
#include "foundation/MenuModel.h"
#include "ui/BNibRegistry.h"

#include "ui_DQAdmin.h"
#include "ui_HQAdmin.h"
#include "ui_HQCustomRange.h"

#include <memory>

namespace vexil {

namespace {

// The order list's contextual menu: the ranges, the custom range, copy and cut.
std::shared_ptr<MenuModel> MakeHQContextMenu()
{
    auto menu = std::make_shared<MenuModel>();
    // The number in a code counts quarters: "1 YEAR" is HQ4Q and "5 YEARS" is HQ20. A code has
    // exactly four characters, so from ten quarters on the second digit takes the place of the
    // final Q.
    const std::pair<const char*, OSType> ranges[] = {
        {"1 QTR", FourCharCode("HQ1Q")}, {"2 QTRS", FourCharCode("HQ2Q")}, {"3 QTRS", FourCharCode("HQ3Q")},
        {"1 YEAR", FourCharCode("HQ4Q")}, {"5 QTRS", FourCharCode("HQ5Q")}, {"6 QTRS", FourCharCode("HQ6Q")},
        {"7 QTRS", FourCharCode("HQ7Q")}, {"2 YEARS", FourCharCode("HQ8Q")}, {"9 QTRS", FourCharCode("HQ9Q")},
        {"10 QTRS", FourCharCode("HQ10")}, {"11 QTRS", FourCharCode("HQ11")}, {"3 YEARS", FourCharCode("HQ12")},
        {"4 YEARS", FourCharCode("HQ16")}, {"5 YEARS", FourCharCode("HQ20")}, {"ALL", FourCharCode("HQAl")},
    };
    for (const auto& [text, code] : ranges)
        menu->AppendItem(BCFString(text), code);
    menu->AppendItem(BCFString("Custom Range..."), FourCharCode("HQCm"));
    menu->AppendSeparator();
    menu->AppendItem(BCFString("Copy"), FourCharCode("copy"));
    // The trailing space fills the code up to four characters.
    menu->AppendItem(BCFString("Cut"), FourCharCode("cut "));
    return menu;
}

} // namespace

void RegisterDQForms()
{
    RegisterNibFile(BCFString("DQ"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("DQ"), &MakeFormWindow<Ui::DQAdmin>);
        file.windows.emplace_back(BCFString("HQ"), &MakeFormWindow<Ui::HQAdmin>);
        file.windows.emplace_back(BCFString("CustomRange"), &MakeFormWindow<Ui::HQCustomRange>);
        file.menus.emplace_back(BCFString("HQ CM"), &MakeHQContextMenu);
        return file;
    });
}

} // namespace vexil
