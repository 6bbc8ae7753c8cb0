/*
 * Fills and marks the style menu and carries menu choices over to a text item. The item's
 * enclosure and pointer fields hold the menu's own item numbers, so building, marking and applying
 * all depend on the same order of entries.
 */
#include "charts/TextItemMenus.h"

#include "charts/CChartTextItem.h"
#include "charts/ChartStrings.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"

void BuildTextItemStyleMenu(vexil::MenuModel& menu)
{
    static constexpr struct
    {
        // The leading blanks are part of the lookup key.
        const char* key;
        bool enabled;
    } kItems[] = {{"Enclosure Type:", false}, {"  None", true}, {"  Rectangle", true},
                  {"  Rounded Rectangle", true}, {"Pointer Type:", false}, {"  None", true},
                  {"  Up", true},           {"  Down", true}, {"  Left", true}, {"  Right", true}};
    for (const auto& item : kItems)
        menu.SetItemEnabled(menu.AppendItem(LocalizedString(vexil::kChartsTable, item.key)), item.enabled);
}

void MarkTextItemStyleMenu(const CChartTextItem& item, vexil::MenuModel& menu)
{
    // Marks left from an earlier item are cleared first, as the lines below only set two.
    for (int32_t i = 0; i < menu.GetCount(); ++i)
        menu.SetItemChecked(i, false);
    menu.SetItemChecked(item.enclosure - 1, true);
    menu.SetItemChecked(item.pointer - 1, true);
    const bool pointers = item.enclosure != vexil::kEnclosureNone;
    for (int32_t number = vexil::kPointerNone; number <= vexil::kPointerRight; ++number)
        menu.SetItemEnabled(number - 1, pointers);
}

bool ApplyTextItemStyleMenuChoice(CChartTextItem& item, int32_t chosen)
{
    // A reference, so that the comparison and the assignment below act on the same field: 3 goes
    // to the enclosure, 8 to the pointer.
    int32_t& field = chosen <= 5 ? item.enclosure : item.pointer;
    const bool changed = field != chosen;
    field = chosen;
    return changed;
}

int32_t FindSymbolMenuItem(const vexil::MenuModel& menu, uint16_t symbol)
{
    for (int32_t i = 0; i < menu.GetCount(); ++i)
    {
        const BCFString& text = menu.GetItem(i)->text;
        if (text.GetLength() == 1 && text[0] == symbol)
            return i + 1;
    }
    return 0;
}

bool ApplyTextItemSymbolMenuChoice(CChartTextItem& item, const vexil::MenuModel& menu, int32_t chosen)
{
    const vexil::MenuItem* entry = menu.GetItem(chosen - 1);
    // A missing entry or a text of any other length gives 0, which clears the symbol.
    const UniChar symbol = entry && entry->text.GetLength() == 1 ? entry->text[0] : 0;
    // Choosing the current symbol again leaves its side alone too, even for an arrow.
    if (symbol == item.symbol)
        return false;
    item.symbol = symbol;
    switch (symbol)
    {
    case 0x2190: item.symbolSide = vexil::kSymbolLeft; break;
    case 0x2191: item.symbolSide = vexil::kSymbolAbove; break;
    case 0x2192: item.symbolSide = vexil::kSymbolRight; break;
    case 0x2193: item.symbolSide = vexil::kSymbolBelow; break;
    // Other symbols keep the side set before.
    default: break;
    }
    return true;
}
