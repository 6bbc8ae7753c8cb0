#pragma once
// An old portfolio or view as the current portfolio model: number formats, rows
// (sorted by ticker) with their trades, the converted columns, and the old sort
// choices as the window's sort keys. Pure functions of their arguments.

#include "foundation/BCFString.h"
#include "upgrade/FBClassicPortfolioFile.h"

class BBrowserSortKeys;
class CPortfolioDocRec;

namespace vexil {

// The name of the holiday list converted audit columns name: the one the
// holidays step stores.
BCFString GetClassicHolidaysName();

// doc is freshly constructed (no rows, its Ticker column in place).
void ConvertClassicPortfolio(const FB::PortfolioFile& old, CPortfolioDocRec& doc);
// The keys of the old sort slots 1..5 naming document columns (old column 3 and
// up), each column once, within the keys' maximum count.
void ConvertClassicSortKeys(const FB::PortfolioFile& old, BBrowserSortKeys& keys);

} // namespace vexil
