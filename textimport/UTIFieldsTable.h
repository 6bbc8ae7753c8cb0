#pragma once
// The item tables of the seven settings menus of text import. An item's position,
// counted from 0, is the setting's code; unused codes hold separators. Settings
// descriptions, reports and the settings windows all read their texts from here.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"

#include <cstdint>
#include <vector>

namespace vexil {

enum class UTIMenu
{
    Delimiters,
    Fields,
    Errors,
    NewSymbols,
    ExistingDates,
    DateFormat,
    NumberFormat,
};

// The menu's item texts in menu order; a separator is the empty text.
const std::vector<BCFString>& GetUTIFieldsTable(UTIMenu menu);
// The text of the item of that code; empty for an unused or unknown code.
BCFString GetUTIItemText(UTIMenu menu, int32_t code);
// The menu for a pop-up button: one item per table entry, separators where unused.
MenuModel BuildUTIMenu(UTIMenu menu);

// A batch export column code as its item (counted from 1) in the fields menu:
// 512 ticker 3, 1024 type 4, 2048 name 5, the quote field bits 1..64 items 7..13;
// 0 and any other code item 1 ("Ignore").
int16_t GetExportFieldMenuItem(int32_t code);
// The column code of a fields menu item: items 3..13 as above (item 6 gives 0);
// every other item 0.
int32_t GetExportFieldCode(int16_t item);

} // namespace vexil
