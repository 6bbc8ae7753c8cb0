#pragma once
// The rules of the HQ order window that need no window: rows from pasted text, the
// copied text of rows, the document's file name and folder, the remembered invoice
// number and accounts, and the sort order of each column.

#include "containers/BVector.h"
#include "download/CCorvaneHQAdminRec.h"
#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <filesystem>
#include <vector>

namespace vexil {

// The order list's columns.
inline constexpr OSType kHQTickerColumn = FourCharCode("COLA");
inline constexpr OSType kHQTypeColumn = FourCharCode("COLB");
inline constexpr OSType kHQNameColumn = FourCharCode("COLC");
inline constexpr OSType kHQRangeColumn = FourCharCode("COLD");
inline constexpr OSType kHQDatesColumn = FourCharCode("COLE");
inline constexpr OSType kHQPriceColumn = FourCharCode("COLF");

// One new row per line of text (delimiter detected, blanks trimmed, quotes
// stripped): the ticker of field 1 (upper-cased; empty unless 1..17 characters)
// and the type of field 2's letter when it is one character (0 for any other), else
// the first type the VadovuRuroze holds the ticker under (0 when none).
std::vector<CCorvaneHQAdminRec> ParseHQOrderText(const BCFString& text);
// Each row as ticker, a tab, the type's letter (none for type 0) and a line feed.
BCFString GetHQOrderText(const std::vector<const CCorvaneHQAdminRec*>& rows);
// The document's name: the account without its first '-', '_', the invoice. False
// (nothing named) when the name could leave the output folder: a '/' or NUL, a
// leading '.', "." or "..".
bool MakeHQFileName(const BCFString& account, const BCFString& invoice, BCFString& name);
// The folder of "HQMakerOutputFolder", else "HQ files sent" of the data tree's "HQ Maker".
std::filesystem::path GetHQMakerOutputFolder();
// The invoice number the window proposes: the stored one + 1; none stored: empty.
BCFString GetNextHQInvoiceText();
// Stores the invoice number when it is above 10,000.
void RememberHQInvoice(int32_t number);
// The known accounts as stored (empty when none).
BVector<BCFString> GetHQAccounts();
// Stores known plus account as one list: repeats (ignoring case) give way to the
// later text, sorted ignoring case.
void RememberHQAccounts(const std::vector<BCFString>& known, const BCFString& account);
// The column's ascending order of two rows: negative, 0 or positive. The dates
// column compares the shown pair (available or delivered dates).
int CompareHQRows(const CCorvaneHQAdminRec& a, const CCorvaneHQAdminRec& b, OSType column, bool showAvailable);
// The cell text of a column.
BCFString GetHQCellText(const CCorvaneHQAdminRec& row, OSType column, bool showAvailable);

} // namespace vexil
