/*
 * Builds chart menus from short lists that pair a text key with a four-character command. A caller
 * turns the selected item kind into a menu name and passes that name to MakeChartContextualMenu; a
 * null name is accepted there, so a kind without a menu simply ends as a null menu. The snap menu
 * works differently: it refills a menu the caller already owns.
 */
#include "charts/ChartContextMenus.h"

#include "charts/ChartStrings.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "quotes/CQuoteLineRec.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace vexil {
namespace {

// One menu item, or a separator where the command is 0.
using ItemSpec = std::pair<const char*, OSType>;

// The specs hold keys of the charts string table, not displayed text; each is looked up here, when
// the menu is made. List order is menu order.
std::shared_ptr<MenuModel> MakeMenu(std::initializer_list<ItemSpec> items)
{
    auto menu = std::make_shared<MenuModel>();
    for (const ItemSpec& item : items) {
        if (item.second == 0)
            menu->AppendSeparator();
        else
            menu->AppendItem(LocalizedString(vexil::kChartsTable, item.first), item.second);
    }
    menu->SetSmallFont(true);
    return menu;
}

// The zero command is what makes this a separator; its text is not read.
constexpr ItemSpec kSeparator{"", 0};
constexpr ItemSpec kCut{"Cut", FourCharCode("cut ")};
constexpr ItemSpec kCopy{"Copy", FourCharCode("copy")};
constexpr ItemSpec kPaste{"Paste", FourCharCode("past")};
constexpr ItemSpec kClear{"Remove", FourCharCode("clea")};

} // namespace

void BuildTrendLineSnapMenu(MenuModel& menu)
{
    // Emptying the menu first lets the same one be filled again without doubling its items.
    menu.Clear();
    menu.AppendItem(GetQuoteFieldName(4, false), FourCharCode("STLH"));
    menu.AppendItem(GetQuoteFieldName(8, false), FourCharCode("STLL"));
    menu.AppendItem(GetQuoteFieldName(16, false), FourCharCode("STLC"));
}

const char* GetChartContextualMenuName(int32_t kind)
{
    switch (kind) {
    case 1: return "MainHeading CM";
    case 10: return "XAxis CM";
    case 100: return "YAxis CM";
    case 1000: return "Pane CM";
    case 10000: return "Plot CM";
    case 100000:
    case 1000000: return "PLT CM";
    default: return nullptr;
    }
}

std::shared_ptr<MenuModel> MakeChartContextualMenu(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Compares the characters, case included, so the name may come from any buffer and need not be
    // a pointer returned by GetChartContextualMenuName.
    const auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    if (is("XAxis CM"))
        return MakeMenu({{"Zoom In", FourCharCode("ZmIn")}, {"Zoom Out", FourCharCode("ZmOt")}});
    if (is("MainHeading CM"))
        return MakeMenu({kPaste, kSeparator, {"Clear Chart", FourCharCode("ClCh")}});
    if (is("Pane CM"))
        return MakeMenu({kPaste, kClear, kSeparator, {"Maximize", FourCharCode("CPnM")}, {"Hide", FourCharCode("CPnN")},
                         {"Unhide All", FourCharCode("CPnU")}, {"All Panes Equal Size", FourCharCode("CPnE")}});
    if (is("Plot CM") || is("PLT CM"))
        return MakeMenu({kCut, kCopy, kPaste, kClear});
    if (is("YAxis CM"))
        return MakeMenu({{"Left", FourCharCode("CYAL")}, {"Right", FourCharCode("CYAR")}, {"Both", FourCharCode("CYAB")},
                         {"Hidden", FourCharCode("CYAH")}, kSeparator, kPaste});
    return nullptr;
}

} // namespace vexil
