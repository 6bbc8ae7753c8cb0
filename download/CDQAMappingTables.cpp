/*
 * Reads the two conversion files into sorted tables and translates symbols both ways through them.
 * LoadDQAMappingTables must run first: it fills the program-symbol tables from the files and
 * derives the service-symbol tables from those. Each mapping function searches the tables sorted
 * by the symbol it is given, and answers false while its index table is empty, even for futures. A
 * futures ticker is root, two-digit year and month letter; its service symbol is normally root,
 * two-digit month, year and "I".
 */
#include "download/CDQAMappingTables.h"

#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BTextParserDelimitted.h"
#include "quotes/CDataFoldersRec.h"
#include "download/DownloadConstants.h"
#include "quotes/CTickerID.h"

namespace {

bool IsMappingDigit(UniChar c)
{
    return c >= u'0' && c <= u'9';
}

constexpr const char* kMonthDigits[12] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};

// "01".."12" of a futures month letter; empty for any other character.
BCFString MonthDigitsOfLetter(UniChar letter)
{
    for (int16_t month = 1; month <= 12; ++month)
        if (letter == UniChar(BDate::GetFuturesMonthCode(month)))
            return BCFString(kMonthDigits[month - 1]);
    return BCFString();
}

std::filesystem::path ConversionFolder(const std::filesystem::path& folder)
{
    return folder.empty() ? GetDataFolders().dialData : folder;
}

} // namespace

void CDQAMappingTables::Clear()
{
    indexByVexil.items.clear();
    futuresByVexil.items.clear();
    indexByDD.items.clear();
    futuresByDD.items.clear();
}

CDQAVexilSortedTable ReadDQAMappingText(const BVector<char>& bytes)
{
    BTextParserDelimitted parser(bytes, nullptr, 0, false, true);
    const BPricePrefs& markers = BPricePrefs::Get();
    CDQAVexilSortedTable table;
    while (parser.NextRecord(true))
    {
        const LStr255& first = parser.fields[1];
        // The length is tested first, so only a lone colon ends the list and an empty first field
        // is never indexed.
        if (first.Length() == 1 && first[1] == ':')
            break;
        CCorvaneDQAMappingRecVexilSorted record;
        record.vexilSymbol = BCFString(parser.fields[1].ConstTextPtr());
        record.ddSymbol = BCFString(parser.fields[2].ConstTextPtr());
        record.priceFactor = BPrice::ParseWithMarkers(parser.fields[3].ConstTextPtr(), markers.decimalMarker,
                                                      markers.thousandsMarker);
        table.Insert(record);
    }
    return table;
}

CDQAVexilSortedTable ReadDQAMappingFile(const BCFString& fileName, const std::filesystem::path& folder)
{
    const std::filesystem::path path = ConversionFolder(folder) / std::filesystem::path(fileName.ToUTF8());
    // The error_code overload does not throw filesystem_error, which LoadDQAMappingTables would
    // not catch; a failed check becomes a BException instead.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw BException(-43);
    BFile file(path);
    BVector<char> bytes;
    BException::ThrowIfOSErr(file.OpenDataFork(1));
    // The status is held until the fork is closed, so a failed read does not throw past
    // CloseDataFork.
    const OSStatus status = file.ReadAll(bytes);
    file.CloseDataFork();
    BException::ThrowIfOSErr(status);
    return ReadDQAMappingText(bytes);
}

bool LoadDQAMappingTables(CDQAMappingTables& tables, const std::filesystem::path& folder)
{
    tables.Clear();
    try
    {
        // A failed futures read leaves the index table filled and both service-symbol tables
        // empty, so index tickers still convert while MapDQASymbolToTicker answers false.
        tables.indexByVexil = ReadDQAMappingFile(BCFString(vexil::kIndexConversionFileName), folder);
        tables.futuresByVexil = ReadDQAMappingFile(BCFString(vexil::kFuturesConversionFileName), folder);
        // Records arrive in program symbol order and an equal service symbol replaces, so when
        // several program symbols share one, the last in that order wins.
        for (const auto& record : tables.indexByVexil.items)
            tables.indexByDD.Insert(CCorvaneDQAMappingRecDDSorted(record));
        for (const auto& record : tables.futuresByVexil.items)
            tables.futuresByDD.Insert(CCorvaneDQAMappingRecDDSorted(record));
    }
    catch (const BException&)
    {
        return false;
    }
    return true;
}

bool MapTickerToDQASymbol(const CTickerID& ticker, BCFString& symbol, const CDQAMappingTables& tables)
{
    const BCFString text = ticker.GetTicker();
    const CFIndex length = text.GetLength();
    if (tables.indexByVexil.items.empty() || length == 0)
        return false;
    const bool endsWithI = text[length - 1] == u'I';
    // Futures ending in "I" enter this branch only to be refused by the type test; an index ending
    // in "I" is still looked up.
    if (ticker.GetSecType() != vexil::download::kSecTypeFutures || endsWithI)
    {
        if (ticker.GetSecType() != vexil::download::kSecTypeIndex)
            return false;
        CCorvaneDQAMappingRecVexilSorted key;
        key.vexilSymbol = text;
        const int32_t found = tables.indexByVexil.FindItem(key);
        if (found < 0)
            return false;
        symbol = tables.indexByVexil.items[size_t(found)].ddSymbol;
        return true;
    }
    // A digit in second place means a one-character root: "C24H" has root "C", "SP24H" has root
    // "SP".
    const int32_t rootLength = length >= 2 && IsMappingDigit(text[1]) ? 1 : 2;
    CCorvaneDQAMappingRecVexilSorted key;
    key.vexilSymbol = text.Left(rootLength);
    const int32_t found = tables.futuresByVexil.FindItem(key);
    if (found < 0)
        return false;
    const BCFString& ddRoot = tables.futuresByVexil.items[size_t(found)].ddSymbol;
    const BCFString year = text.Mid(rootLength, 2);
    // For these two the rest of the ticker, up to five characters from the year on, is copied as
    // it stands, without month conversion.
    if (year == BCFString("15") || year == BCFString("16"))
    {
        symbol = ddRoot + text.Mid(rootLength, 5);
        return true;
    }
    // With the usual month letters and root "C" mapped to "CN", "C24H" becomes "CN0324I".
    symbol = ddRoot + MonthDigitsOfLetter(text[length - 1]) + year + BCFString("I");
    return true;
}

bool MapDQASymbolToTicker(const BCFString& symbol, CTickerID& ticker, BPrice& factor, const CDQAMappingTables& tables)
{
    factor = BPrice::FromDouble(1.0);
    if (tables.indexByDD.items.empty() || symbol.GetLength() == 0)
        return false;
    if (symbol[0] == u'*')
    {
        CCorvaneDQAMappingRecDDSorted key;
        key.ddSymbol = symbol;
        const int32_t found = tables.indexByDD.FindItem(key);
        if (found < 0)
            return false;
        const auto& record = tables.indexByDD.items[size_t(found)];
        ticker.Set(MakeTickerSymbol(record.vexilSymbol), vexil::download::kSecTypeIndex);
        factor = record.priceFactor;
        return true;
    }
    if (symbol.GetLength() < 3 || !IsMappingDigit(symbol[2]))
        return false;
    // Answered before the root lookup, which would take "TO" as a futures root; the factor stays
    // at the 1 set on entry.
    if (symbol == BCFString("TO1599"))
    {
        ticker.Set(MakeTickerSymbol(BCFString("WTI")), vexil::download::kSecTypeIndex);
        return true;
    }
    CCorvaneDQAMappingRecDDSorted key;
    key.ddSymbol = symbol.Left(2);
    const int32_t found = tables.futuresByDD.FindItem(key);
    if (found < 0)
        return false;
    const auto& record = tables.futuresByDD.items[size_t(found)];
    BCFString month = symbol.Mid(2, 2);
    for (int16_t m = 1; m <= 12; ++m)
        if (month.View() == BCFString(kMonthDigits[m - 1]).View())
        {
            const char letter[2] = {BDate::GetFuturesMonthCode(m), 0};
            month = BCFString(letter);
            break;
        }
    // Year and month swap places on the way back: "CN0324I" gives "C24H" when "CN" maps to "C".
    ticker.Set(MakeTickerSymbol(record.vexilSymbol + symbol.Mid(4, 2) + month), vexil::download::kSecTypeFutures);
    factor = record.priceFactor;
    return true;
}
