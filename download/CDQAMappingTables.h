#pragma once
// The symbol conversion tables between the program's index and futures tickers and
// the quote service's symbols, read once from the maker's two conversion files in
// the "Dial Data" folder. Each file line is program symbol, service symbol, price
// factor (tab or comma delimited); a line whose first column is ":" ends the list.
// The index table also switches the maker-side tools on: they exist only while it
// holds an entry.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <filesystem>

class CTickerID;
class CCorvaneDQAMappingRecDDSorted;

namespace vexil {
inline constexpr const char* kIndexConversionFileName = "Corvane Index Conversion";
inline constexpr const char* kFuturesConversionFileName = "Corvane Futures Conversion";
} // namespace vexil

// One mapping, ordered and equal by the program symbol ignoring case.
class CCorvaneDQAMappingRecVexilSorted
{
public:
    BCFString vexilSymbol;   // program ticker (index table) or futures root (futures table)
    BCFString ddSymbol;      // service symbol (with its leading "*" for indexes) or service root
    BPrice priceFactor;

    CCorvaneDQAMappingRecVexilSorted() = default;
    explicit CCorvaneDQAMappingRecVexilSorted(const CCorvaneDQAMappingRecDDSorted& other);

    friend bool operator<(const CCorvaneDQAMappingRecVexilSorted& a, const CCorvaneDQAMappingRecVexilSorted& b)
    {
        return a.vexilSymbol < b.vexilSymbol;
    }
    friend bool operator==(const CCorvaneDQAMappingRecVexilSorted& a, const CCorvaneDQAMappingRecVexilSorted& b)
    {
        return a.vexilSymbol == b.vexilSymbol;
    }
};

// The same mapping, ordered and equal by the service symbol ignoring case.
class CCorvaneDQAMappingRecDDSorted
{
public:
    BCFString vexilSymbol;
    BCFString ddSymbol;
    BPrice priceFactor;

    CCorvaneDQAMappingRecDDSorted() = default;
    explicit CCorvaneDQAMappingRecDDSorted(const CCorvaneDQAMappingRecVexilSorted& other)
        : vexilSymbol(other.vexilSymbol), ddSymbol(other.ddSymbol), priceFactor(other.priceFactor)
    {
    }

    friend bool operator<(const CCorvaneDQAMappingRecDDSorted& a, const CCorvaneDQAMappingRecDDSorted& b)
    {
        return a.ddSymbol < b.ddSymbol;
    }
    friend bool operator==(const CCorvaneDQAMappingRecDDSorted& a, const CCorvaneDQAMappingRecDDSorted& b)
    {
        return a.ddSymbol == b.ddSymbol;
    }
};

inline CCorvaneDQAMappingRecVexilSorted::CCorvaneDQAMappingRecVexilSorted(const CCorvaneDQAMappingRecDDSorted& other)
    : vexilSymbol(other.vexilSymbol), ddSymbol(other.ddSymbol), priceFactor(other.priceFactor)
{
}

using CDQAVexilSortedTable = BVectorSorted<CCorvaneDQAMappingRecVexilSorted>;
using CDQADDSortedTable = BVectorSorted<CCorvaneDQAMappingRecDDSorted>;

// The four tables; each keeps one record per key (a later insert replaces).
class CDQAMappingTables
{
public:
    CDQAVexilSortedTable indexByVexil;
    CDQAVexilSortedTable futuresByVexil;
    CDQADDSortedTable indexByDD;
    CDQADDSortedTable futuresByDD;

    void Clear();
};

// Empties the tables, reads the index file, then the futures file from folder
// ("Dial Data" of the data tree when empty), then fills the two tables by service
// symbol. False when a file was missing or unreadable: what was read stays, and the
// service-symbol tables are filled only when both files were read.
bool LoadDQAMappingTables(CDQAMappingTables& tables, const std::filesystem::path& folder = {});
// The records of a conversion file's text, sorted.
CDQAVexilSortedTable ReadDQAMappingText(const BVector<char>& bytes);
// The records of one conversion file of folder, sorted; throws BException when the
// file is missing or unreadable.
CDQAVexilSortedTable ReadDQAMappingFile(const BCFString& fileName, const std::filesystem::path& folder = {});
// The service symbol of an index or futures ticker; false (symbol untouched) when the
// tables do not know it. A futures ticker ending in "I" is never converted.
bool MapTickerToDQASymbol(const CTickerID& ticker, BCFString& symbol, const CDQAMappingTables& tables);
// The program ticker and price factor of a service symbol. factor is set to 1 first;
// false (ticker untouched) when the tables do not know the symbol.
bool MapDQASymbolToTicker(const BCFString& symbol, CTickerID& ticker, BPrice& factor,
                          const CDQAMappingTables& tables);
