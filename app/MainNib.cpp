#include "app/MainNib.h"

#include "app/CVexilVoskApp.h"
#include "app/ui/FormWindows.h"
#include "foundation/MenuModel.h"
#include "ui/BNibRegistry.h"

#include "ui_Preferences.h"
#include "ui_PrefsDates.h"
#include "ui_PrefsDecimals.h"
#include "ui_PrefsGeneral.h"
#include "ui_PrefsNumbers.h"
#include "ui_PrefsPortfolios.h"
#include "ui_PrefsSuites.h"
#include "ui_PrefsTemplates.h"
#include "ui_Welcome.h"

#include <utility>

namespace vexil {

namespace {

struct ItemRec
{
    const char* text;   // nullptr: a separator
    const char* command;

    OSType Command() const
    {
        return OSType(uint8_t(command[0])) << 24 | OSType(uint8_t(command[1])) << 16 |
               OSType(uint8_t(command[2])) << 8 | OSType(uint8_t(command[3]));
    }
};

std::shared_ptr<MenuModel> MakeMenu(std::initializer_list<ItemRec> items)
{
    auto menu = std::make_shared<MenuModel>();
    for (const ItemRec& item : items)
    {
        if (item.text == nullptr)
            menu->AppendSeparator();
        else
            menu->AppendItem(BCFString(item.text), item.Command());
    }
    return menu;
}

std::shared_ptr<MenuModel> MakeMenuBar()
{
    // The About and Welcome items get their texts at start-up, with the bundle name.
    auto application = MakeMenu({{"About", "abou"},
                                 {"Welcome", "Welc"},
                                 {nullptr, nullptr},
                                 {"Preferences...", "pref"},
                                 {nullptr, nullptr},
                                 {"Quit", "quit"}});
    application->SetMenuID(kApplicationMenuID);

    auto file = MakeMenu({{"New Chart", "NwCS"},
                          {"New Portfolio", "NewP"},
                          {"New Custom Indicator", "NwCI"},
                          {"New Scan", "NwSc"},
                          {"New Trading System", "NwTS"},
                          {"New System Test", "NwST"},
                          {nullptr, nullptr},
                          {"Open...", "open"},
                          {nullptr, nullptr},
                          {"Print...", "prnt"}});
    auto quotes = MakeMenu({{"VadovuRuroze", "TKPK"},
                            {"Show Quotes File", "QutT"},
                            {"Ticker Notes", "NotW"},
                            {"Create Quote File", "CrQF"},
                            {"Audit Quote Files", "AudQ"},
                            {nullptr, nullptr},
                            {"Holidays", "HOLI"},
                            {"Ticker Mappings", "MAPS"},
                            {nullptr, nullptr},
                            {"UTI Queue", "UTIQ"},
                            {"UTI Settings", "UTIS"},
                            {"UTI Log", "UTIL"},
                            {nullptr, nullptr},
                            {"Download Quotes", "DIDA"},
                            {"Download Log", "DDLg"}});
    auto window = MakeMenu({{"File Browser", "SVFl"},
                            {"Chart Inspector", "CIns"},
                            {nullptr, nullptr},
                            {"Chart Templates", "CHTM"},
                            {"Portfolio Views", "POVW"},
                            {"Chart Suites", "SVCH"},
                            {"Portfolios", "SVPO"},
                            {nullptr, nullptr},
                            {"Function Library", "FNLI"},
                            {"Batch Processes", "BPRO"}});
    auto help = MakeMenu({{"Vexil User Manual", "UsrM"},
                          {"Transitioning From Vexil Classic", "TrnM"},
                          {"Vexil on the Web", "Burl"}});

    auto bar = std::make_shared<MenuModel>();
    bar->AppendSubmenu(BCFString("Vexil"), application);
    bar->AppendSubmenu(BCFString("File"), file);
    bar->AppendSubmenu(BCFString("Quotes"), quotes);
    bar->AppendSubmenu(BCFString("Window"), window);
    bar->AppendSubmenu(BCFString("Help"), help);
    return bar;
}

template <class Form>
std::pair<BCFString, WindowFactory> FormWindow(const char* name)
{
    return {BCFString(name), MakeFormWindow<Form>};
}

} // namespace

void RegisterMainNib()
{
    RegisterNibFile(BCFString("Main"), [] {
        NibFile file;
        file.menus.emplace_back(BCFString("MenuBar"), MakeMenuBar);
        file.windows.push_back(FormWindow<Ui::Welcome>("Welcome"));
        return file;
    });
    RegisterNibFile(BCFString("Preferences"), [] {
        NibFile file;
        file.windows.push_back(FormWindow<Ui::Preferences>("Preferences"));
        file.windows.push_back(FormWindow<Ui::PrefsSuites>("Suites"));
        file.windows.push_back(FormWindow<Ui::PrefsTemplates>("Templates"));
        file.windows.push_back(FormWindow<Ui::PrefsPortfolios>("Portfolios"));
        file.windows.push_back(FormWindow<Ui::PrefsDates>("Dates"));
        file.windows.push_back(FormWindow<Ui::PrefsNumbers>("Numbers"));
        file.windows.push_back(FormWindow<Ui::PrefsDecimals>("Decimals"));
        file.windows.push_back(FormWindow<Ui::PrefsGeneral>("General"));
        return file;
    });
}

} // namespace vexil
