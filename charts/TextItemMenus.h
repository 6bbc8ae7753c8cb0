#pragma once
// The inspector's text-item menus: enclosure and pointer style, and the symbol pop-up.
// Item numbers count from 1 (menu index + 1).

#include <cstdint>

class CChartTextItem;

namespace vexil {
class MenuModel;
} // namespace vexil

// Fills menu: "Enclosure Type:" (disabled), None, Rectangle, Rounded Rectangle,
// "Pointer Type:" (disabled), None, Up, Down, Left, Right.
void BuildTextItemStyleMenu(vexil::MenuModel& menu);
// Checks the item's enclosure and pointer; without an enclosure the pointer items 6..10
// are disabled.
void MarkTextItemStyleMenu(const CChartTextItem& item, vexil::MenuModel& menu);
// 1..5 set the enclosure, 6 and up the pointer; true when either changed.
bool ApplyTextItemStyleMenuChoice(CChartTextItem& item, int32_t chosen);
// The first item whose text is exactly the symbol; 0 when none.
int32_t FindSymbolMenuItem(const vexil::MenuModel& menu, uint16_t symbol);
// The chosen item's one-character text becomes the symbol (anything else: no symbol);
// the four arrows also set the symbol's side. False when the symbol stays as it was.
bool ApplyTextItemSymbolMenuChoice(CChartTextItem& item, const vexil::MenuModel& menu, int32_t chosen);
