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

#include <memory>
#include <utility>
#include <vector>

namespace vexil {

namespace {

struct ItemRec
{
    const char* text;   // nullptr: a separator
    const char* command;
    std::vector<MenuKey> keys = {};
    bool hidden = false;

    OSType Command() const
    {
        return OSType(uint8_t(command[0])) << 24 | OSType(uint8_t(command[1])) << 16 |
               OSType(uint8_t(command[2])) << 8 | OSType(uint8_t(command[3]));
    }
};

const ItemRec kSeparator{nullptr, nullptr};

MenuKey Key(char16_t character, uint8_t modifiers = MenuKey::kCommand)
{
    return MenuKey{character, modifiers};
}

MenuKey ShiftKey(char16_t character)
{
    return MenuKey{character, uint8_t(MenuKey::kCommand | MenuKey::kShift)};
}

std::shared_ptr<MenuModel> MakeMenu(std::initializer_list<ItemRec> items)
{
    auto menu = std::make_shared<MenuModel>();
    for (const ItemRec& item : items)
    {
        if (item.text == nullptr)
        {
            menu->AppendSeparator();
            continue;
        }
        const int32_t index = menu->AppendItem(BCFString(item.text), item.Command());
        menu->SetItemKeys(index, item.keys);
        menu->SetItemHidden(index, item.hidden);
    }
    return menu;
}

} // namespace

std::shared_ptr<MenuModel> MakeMainMenuBar()
{
    // The About and Welcome items get their texts at start-up, with the bundle name.
    auto application = MakeMenu({{"About", "abou"},
                                 {"Welcome", "Welc"},
                                 kSeparator,
                                 {"Preferences...", "pref", {Key(u',')}},
                                 kSeparator,
                                 {"Quit", "quit", {Key(u'Q')}}});
    application->SetMenuID(kApplicationMenuID);

    // The front window names Save Window As Default after what it stores, and New Item
    // after what it adds (a holiday file or a holiday, a quote row).
    auto file = MakeMenu({{"New Chart", "NwCS", {Key(u'N')}},
                          {"New Portfolio", "NewP"},
                          {"New Custom Indicator", "NwCI"},
                          {"New Scan", "NwSc"},
                          {"New Trading System", "NwTS"},
                          {"New System Test", "NwST"},
                          {"New Item", "NewI"},
                          kSeparator,
                          {"Open...", "open", {Key(u'O')}},
                          {"Close", "clos", {Key(u'W')}},
                          {"Save", "save", {Key(u'S')}},
                          {"Save As...", "svas", {ShiftKey(u'S')}},
                          {"Duplicate", "DupF"},
                          {"Save Window As Default", "SvWn"},
                          kSeparator,
                          {"Page Setup...", "page", {ShiftKey(u'P')}},
                          {"Print...", "prnt", {Key(u'P')}},
                          {"Print Suite", "PrSt"}});
    // Undo and Redo get the name of the action they would undo or redo from the window.
    auto edit = MakeMenu({{"Undo", "undo", {Key(u'Z')}},
                          {"Redo", "redo", {ShiftKey(u'Z'), Key(u'Y')}},
                          kSeparator,
                          {"Cut", "cut ", {Key(u'X')}},
                          {"Copy", "copy", {Key(u'C')}},
                          {"Paste", "past", {Key(u'V')}},
                          {"Delete", "clea"},
                          {"Select All", "sall", {Key(u'A')}},
                          kSeparator,
                          {"Check Syntax", "Synt"},
                          {"Password...", "Pswd"}});
    // The ticker items serve the front window's selected security, else open the
    // general window; the maker's two tools show only where the maker's mappings exist.
    auto quotes = MakeMenu({{"VadovuRuroze", "TKPK"},
                            {"Show Quotes File", "QutT"},
                            {"Ticker Notes", "NotW"},
                            {"Create Quote File", "CrQF"},
                            {"Audit Quote Files", "AudQ"},
                            kSeparator,
                            {"Audit Ticker", "AudT"},
                            {"Download Ticker", "DDwT"},
                            {"Notes for Ticker", "NotT"},
                            kSeparator,
                            // The front quote editor's (the adjustment named by the
                            // file's security type) and the database window's.
                            {"Split...", "SplQ"},
                            {"Edit Quote File Specs...", "EdtQ"},
                            kSeparator,
                            {"Holidays", "HOLI"},
                            {"Ticker Mappings", "MAPS"},
                            kSeparator,
                            {"UTI Queue", "UTIQ"},
                            {"UTI Settings", "UTIS"},
                            {"UTI Log", "UTIL"},
                            kSeparator,
                            {"Download Quotes", "DIDA"},
                            {"Download Log", "DDLg"},
                            {"DQ Process Settings", "BDQA", {}, true},
                            {"HQ Maker", "BHQM", {}, true}});
    // The front chart window's items: it sets their texts ("Show Toolbar" or "Hide
    // Toolbar", the content list's and the zoom's) and enables them. Show Database
    // opens the file browser on the front document's own database.
    auto window = MakeMenu({{"File Browser", "SVFl"},
                            {"Chart Inspector", "CIns"},
                            kSeparator,
                            {"Show Toolbar", "ChTc"},
                            {"Show Content List", "CNav"},
                            // The zoom's key is taken here only: a key on two actions
                            // of one window fires neither, so the chart's layout menus
                            // (Layout below, the toolbar's) only show it.
                            {"Zoom to 1x1", "CZm1", {Key(u'1')}},
                            {"Text Tool", "ATxt"},
                            // The chart fills these three with its layouts, indicator
                            // kinds and templates (saving one included), as on its toolbar.
                            {"Layout", "CLay"},
                            {"Add Indicator", "AInP"},
                            {"Template", "ATpP"},
                            {"Show Database", "Shfb"},
                            kSeparator,
                            {"Chart Templates", "CHTM"},
                            {"Portfolio Views", "POVW"},
                            {"Chart Suites", "SVCH"},
                            {"Portfolios", "SVPO"},
                            kSeparator,
                            {"Function Library", "FNLI"},
                            {"Batch Processes", "BPRO"}});
    auto help = MakeMenu({{"Vexil User Manual", "UsrM"},
                          {"Transitioning From Vexil Classic", "TrnM"},
                          {"Vexil on the Web", "Burl"}});

    auto bar = std::make_shared<MenuModel>();
    bar->AppendSubmenu(BCFString("Vexil"), application);
    bar->AppendSubmenu(BCFString("File"), file);
    bar->AppendSubmenu(BCFString("Edit"), edit);
    bar->AppendSubmenu(BCFString("Quotes"), quotes);
    bar->AppendSubmenu(BCFString("Window"), window);
    bar->AppendSubmenu(BCFString("Help"), help);
    return bar;
}

namespace {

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
        file.menus.emplace_back(BCFString("MenuBar"), MakeMainMenuBar);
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
