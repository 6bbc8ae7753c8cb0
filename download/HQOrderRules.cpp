/*
 * Turns pasted text into order rows and rows back into text, and supplies the order window's file
 * names, preferences, sorting and cell texts. Parsing and copying share one layout, ticker then
 * type letter, so copied rows can be pasted again. The invoice number and the accounts live in
 * BUPrefs, where each has a reading and a remembering function that share a key. CompareHQRows and
 * GetHQCellText switch on the same column codes, so a new column needs a case in both.
 */
#include "download/HQOrderRules.h"

#include "foundation/BTextParserDelimitted.h"
#include "foundation/BUPrefs.h"
#include "foundation/LineEnds.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"

#include <algorithm>

namespace vexil {

namespace {

constexpr const char* kInvoiceKey = "HQMakerInvNum";
constexpr const char* kAccountsKey = "HQMakerAcctsList";
constexpr const char* kOutputFolderKey = "HQMakerOutputFolder";
constexpr int32_t kSmallestRememberedInvoice = 10000;

// Needs only operator< of the type, and treats two values as equal when neither is less.
template <class T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The first dates decide; the second dates count only when the first are equal.
int CompareDates(BDate a1, BDate a2, BDate b1, BDate b2)
{
    const int first = Order(a1, b1);
    return first != 0 ? first : Order(a2, b2);
}

} // namespace

std::vector<CCorvaneHQAdminRec> ParseHQOrderText(const BCFString& text)
{
    std::vector<CCorvaneHQAdminRec> rows;
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    while (parser.NextRecord(true))
    {
        CCorvaneHQAdminRec row;
        row.ticker.SetTickerFromPString(parser.fields[1]);
        // Element 0 is the length byte, so the type counts as a letter only when exactly one
        // character long. The ticker must already be set, because the fallback searches by it.
        const LStr255& type = parser.fields[2];
        row.ticker.SetSecType(type[0] == 1 ? CSecurityType::GetSecTypeFromLetter(type[1])
                                           : db.FindSecTypeOfTicker(row.ticker));
        rows.push_back(row);
    }
    return rows;
}

BCFString GetHQOrderText(const std::vector<const CCorvaneHQAdminRec*>& rows)
{
    std::string text;
    for (const CCorvaneHQAdminRec* row : rows)
    {
        text += row->ticker.GetTicker().ToUTF8() + '\t';
        // A row without a type gets no letter rather than a NUL inside the text.
        if (const char letter = CSecurityType::GetSecTypeLetter(row->ticker.GetSecType()); letter != 0)
            text += letter;
        // A row without a type still ends in its tab, so pasting it back finds an empty second
        // field and looks the type up.
        text += kLineEnd;
    }
    return BCFString::FromUTF8(text);
}

bool MakeHQFileName(const BCFString& account, const BCFString& invoice, BCFString& name)
{
    std::string text = account.ToUTF8();
    if (const size_t dash = text.find('-'); dash != std::string::npos)
        text.erase(dash, 1);
    // Account "12-34-5" with invoice "10001" gives "1234-5_10001". The added underscore also means
    // text is never empty, which front() below relies on.
    text += "_" + invoice.ToUTF8();
    // Tested on the joined name, after the dash is gone, so an account such as "-.x" is refused as
    // well. On refusal name keeps its old value.
    if (text.find('/') != std::string::npos || text.find('\0') != std::string::npos || text.front() == '.')
        return false;
    name = BCFString::FromUTF8(text);
    return true;
}

std::filesystem::path GetHQMakerOutputFolder()
{
    BCFString folder;
    // A stored but empty folder counts as none and falls through to the default.
    if (BUPrefs::LoadString(BCFString(kOutputFolderKey), folder) && folder.IsNotEmpty())
        return std::filesystem::path(folder.ToUTF8());
    return GetDataFolders().root / "HQ Maker" / "HQ files sent";
}

BCFString GetNextHQInvoiceText()
{
    int32_t number = 0;
    if (!BUPrefs::LoadLong(BCFString(kInvoiceKey), number))
        return BCFString("");
    return BCFString::FromInteger(number + 1);
}

void RememberHQInvoice(int32_t number)
{
    // The bound itself is not stored: 10,000 leaves the earlier number in place, while 10,001 is
    // saved and makes the next proposal 10,002.
    if (number > kSmallestRememberedInvoice)
        BUPrefs::SaveLong(BCFString(kInvoiceKey), number);
}

BVector<BCFString> GetHQAccounts()
{
    BVector<BCFString> accounts(1);
    // Clearing after a failed load keeps the answer empty whatever the vector held by then.
    if (!BUPrefs::LoadStringArray(BCFString(kAccountsKey), accounts))
        accounts.items.clear();
    return accounts;
}

void RememberHQAccounts(const std::vector<BCFString>& known, const BCFString& account)
{
    std::vector<BCFString> texts = known;
    // Added last so that the new account's spelling wins: known "Ab" and "cd" with account "AB"
    // are stored as "AB" and "cd".
    texts.push_back(account);
    BVector<BCFString> merged(1);
    for (const BCFString& text : texts)
    {
        // The later of two equal texts stands in the earlier's place.
        auto same = std::find(merged.items.begin(), merged.items.end(), text);
        if (same != merged.items.end())
            *same = text;
        else
            merged.items.push_back(text);
    }
    std::stable_sort(merged.items.begin(), merged.items.end());
    // Replaces the stored list as a whole, so an account left out of known is forgotten.
    BUPrefs::SaveStringArray(BCFString(kAccountsKey), merged);
}

int CompareHQRows(const CCorvaneHQAdminRec& a, const CCorvaneHQAdminRec& b, OSType column, bool showAvailable)
{
    switch (column)
    {
    case kHQTickerColumn:
        return CompareTickerText(a.ticker.GetTickerBytes(), b.ticker.GetTickerBytes());
    case kHQTypeColumn:
        return Order(a.ticker.GetSecType(), b.ticker.GetSecType());
    case kHQNameColumn:
        return Order(a.name, b.name);
    case kHQRangeColumn:
        // Sorts by the custom dates themselves, not by the range text the cell shows.
        return CompareDates(a.customStart, a.customEnd, b.customStart, b.customEnd);
    case kHQDatesColumn:
        // Must pick the same pair as GetHQCellText for the same showAvailable, or the rows would
        // seem out of order.
        return showAvailable ? CompareDates(a.firstDate, a.lastDate, b.firstDate, b.lastDate)
                             : CompareDates(a.rangeStart, a.rangeEnd, b.rangeStart, b.rangeEnd);
    case kHQPriceColumn:
        return Order(a.price, b.price);
    default:
        // An unknown column makes all rows equal, so it gives a sort nothing to order by.
        return 0;
    }
}

BCFString GetHQCellText(const CCorvaneHQAdminRec& row, OSType column, bool showAvailable)
{
    switch (column)
    {
    case kHQTickerColumn:
        return row.ticker.GetTicker();
    case kHQTypeColumn:
        // A ticker of no known type shows an empty cell, as its copied line has no letter.
        return row.ticker.GetSecType() == 0 ? BCFString("")
                                            : CSecurityType::GetSecTypeLetterString(row.ticker.GetSecType());
    case kHQNameColumn:
        return row.name;
    case kHQRangeColumn:
        return row.GetRangeText();
    case kHQDatesColumn:
        return showAvailable ? BDate::FormatRange(row.firstDate, row.lastDate)
                             : BDate::FormatRange(row.rangeStart, row.rangeEnd);
    case kHQPriceColumn:
        return row.price.FormatCurrency(2, true, false, false);
    default:
        return BCFString("");
    }
}

} // namespace vexil
