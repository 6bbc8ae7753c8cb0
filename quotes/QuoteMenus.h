#pragma once
// Menus for choosing a security type, a quote field or a quote-file kind, and the
// mapping between kind-menu items (numbered from 1) and column bits.

#include "foundation/MenuModel.h"

#include <cstdint>

// Types 1..7 titled by their names; item i carries command base + i when base is not 0;
// withAll appends a separator and "All" carrying base.
vexil::MenuModel BuildSecTypeMenu(bool upperCase, bool plural, bool shortForm, bool withAll, OSType commandBase);
// Optionally "Date", then the six field names; no commands.
vexil::MenuModel BuildQuoteFieldMenu(bool withDate);
// Optionally "Default" and a separator, then "OHLC", "OHLCV", "OHLCVI".
vexil::MenuModel BuildQuoteFileKindMenu(bool withDefault);
// Column bits of kind-menu item 1..n (with the default item, item 1 gives 0: the
// type's default); unknown items give OHLC.
int16_t GetQuoteFileKindColumnBits(int32_t item, bool withDefault);
// Kind-menu item 1..n of column bits.
int32_t GetQuoteFileKindMenuIndex(int16_t columnBits, bool withDefault);

// Pop-up menus of holiday files and of mapping files: "None" first when withNone
// or when the database holds no file (a separator after it when files exist), one
// item per file name in the database's order (no command, text shown literally),
// then with withShowWindow a separator and the command item that opens the
// editor window ('HOLI', 'MAPS').
vexil::MenuModel BuildHolidayFilesMenu(bool withNone, bool withShowWindow);
vexil::MenuModel BuildMappingFilesMenu(bool withNone, bool withShowWindow);
// The item a files pop-up keeps after the user chose chosen: a command item opens
// its window and is never a value, so the previous choice stays.
int32_t ResolveFilesMenuChoice(const vexil::MenuModel& menu, int32_t previous, int32_t chosen);
