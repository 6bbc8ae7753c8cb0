// Feeds arbitrary bytes as a symbol conversion file, builds both directions of
// the tables from it and converts symbols taken from the same bytes.

#include "download/CDQAMappingTables.h"
#include "foundation/BException.h"
#include "foundation/ProcessContext.h"
#include "quotes/CTickerID.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vexil::ProcessContext context;
    BVector<char> bytes;
    bytes.items.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    CDQAMappingTables tables;
    tables.indexByVexil = ReadDQAMappingText(bytes);
    tables.futuresByVexil = tables.indexByVexil;
    for (const auto& record : tables.indexByVexil.items)
    {
        tables.indexByDD.Insert(CCorvaneDQAMappingRecDDSorted(record));
        tables.futuresByDD.Insert(CCorvaneDQAMappingRecDDSorted(record));
    }
    // Symbols cut from the input, up to 20 characters each.
    for (size_t at = 0; at < size; at += 20)
    {
        const std::string piece(reinterpret_cast<const char*>(data) + at, std::min<size_t>(20, size - at));
        const BCFString text = BCFString::FromMacRoman(piece);
        for (int16_t type : {3, 4})
        {
            BCFString symbol;
            (void)MapTickerToDQASymbol(MakeTickerIDFromText(text, type), symbol, tables);
        }
        CTickerID ticker;
        BPrice factor;
        (void)MapDQASymbolToTicker(text, ticker, factor, tables);
    }
    return 0;
}
