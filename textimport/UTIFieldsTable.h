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

} // namespace vexil
