/*
 * Translates the numbers 1 to 7 that stand for kinds of security into letters, bits, folder names,
 * display names and older codes, and finds a number from a letter or from the shape of a ticker.
 * Bits, folders and older codes come from one constant table whose row is the type minus one, so
 * MakeSecType checks the range before a caller's type becomes an index. The display names can be
 * changed by the user, so they live in a store of the current process context, filled from the
 * preferences on first request and guarded by a mutex.
 */
#include "quotes/CSecurityType.h"

#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"

#include <mutex>
#include <string_view>

namespace {

// The row's position gives the type, so the order of the table must match the order of the letters
// in kSecTypeLetters.
struct SecTypeRow
{
    int16_t bit;
    const char* folder;
    const char* key;   // the word after "SecTypeNamefor"
    const char* singular;
    const char* plural;
    const char* shortForm;
    std::array<int16_t, 3> olderCodes;
};

// Types 1..7.
constexpr SecTypeRow kSecTypeRows[vexil::kSecTypeCount] = {
    {1, "Stocks", "Stock", "Stock", "Stocks", "Stock", {5, 3, 63}},
    {2, "Funds", "MutualFund", "Mutual Fund", "Mutual Funds", "Fund", {5, 2, 17}},
    {4, "Indexes", "Index", "Index", "Indexes", "Index", {4, 2, 31}},
    {8, "Futures", "Futures", "Futures", "Futures", "Futures", {5, 3, 191}},
    {16, "Options", "Option", "Option", "Options", "Option", {5, 3, 31}},
    {32, "Misc", "Misc", "Misc", "Misc", "Misc", {5, 3, 31}},
    {64, "Market Data", "MarketData", "Market Data", "Market Data", "Data", {0, 0, 31}},
};

constexpr const char* kSecTypesTable = "SecTypes";

// The 21 names of the process: singular, plural, short for each of types 1..7.
struct SecTypeNames
{
    std::mutex mutex;
    // The index is (type - 1) * 3 + form, with form 0 for singular, 1 for plural and 2 for short.
    // An empty first entry means that the names are not loaded yet.
    std::array<BCFString, 3 * vexil::kSecTypeCount> names;
};

// The caller must hold the store's mutex. The loop counts types from 0, unlike the 1 to 7 used by
// the class.
void LoadSecTypeNames(SecTypeNames& store)
{
    static constexpr const char* kSuffixes[3] = {"", "(Plural)", "(Short)"};
    for (int32_t type = 0; type < vexil::kSecTypeCount; ++type)
    {
        const SecTypeRow& row = kSecTypeRows[type];
        const char* defaults[3] = {row.singular, row.plural, row.shortForm};
        for (int32_t form = 0; form < 3; ++form)
        {
            // The plural of the second row, for instance, is looked up as
            // "SecTypeNameforMutualFund(Plural)".
            const BCFString key = BCFString("SecTypeNamefor") + BCFString(row.key) + BCFString(kSuffixes[form]);
            BCFString& name = store.names[size_t(type * 3 + form)];
            if (!BUPrefs::LoadString(key, name))
            {
                name = LocalizedString(kSecTypesTable, defaults[form]);
                BUPrefs::SaveString(key, name);
            }
        }
    }
    BUPrefs::Synchronize();
}

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int16_t CSecurityType::MakeSecType(int32_t secType)
{
    // The range is tested before the value is narrowed, so 65537 gives 0 instead of wrapping round
    // to 1.
    return secType >= 1 && secType <= vexil::kSecTypeCount ? int16_t(secType) : int16_t(0);
}

char CSecurityType::GetSecTypeLetter(int16_t secType)
{
    return MakeSecType(secType) != 0 ? vexil::kSecTypeLetters[secType - 1] : char(0);
}

BCFString CSecurityType::GetSecTypeLetterString(int16_t secType)
{
    // A type outside 1 to 7 gives one character of code 0, not an empty string.
    const UniChar letter = UniChar(uint8_t(GetSecTypeLetter(secType)));
    return BCFString(&letter, 1);
}

int16_t CSecurityType::GetSecTypeFromLetter(int32_t letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter -= 'a' - 'A';
    const std::string_view letters(vexil::kSecTypeLetters);
    // The bounds come before the cast to char, which could otherwise fold a larger code onto a
    // letter: 339 is 256 + 83 and would pass for 'S'. A match at index 3, 'F', answers type 4.
    const size_t at = letter > 0 && letter < 128 ? letters.find(char(letter)) : std::string_view::npos;
    return at == std::string_view::npos ? int16_t(0) : int16_t(at + 1);
}

int16_t CSecurityType::GetSecTypeFromPString(ConstStr255Param text)
{
    return text != nullptr && text[0] > 0 ? GetSecTypeFromLetter(text[1]) : int16_t(0);
}

int16_t CSecurityType::GetSecTypeFromText(const BCFString& text)
{
    return text.GetLength() > 0 && text[0] < 256 ? GetSecTypeFromLetter(text[0]) : int16_t(0);
}

int16_t CSecurityType::GetSecTypeBit(int16_t secType)
{
    return MakeSecType(secType) != 0 ? kSecTypeRows[secType - 1].bit : int16_t(0);
}

const char* CSecurityType::GetSecTypeFolderName(int16_t secType)
{
    return kSecTypeRows[MakeSecType(secType) != 0 ? secType - 1 : 0].folder;
}

BCFString CSecurityType::GetSecTypeName(int16_t secType, bool upperCase, bool plural, bool shortForm)
{
    if (MakeSecType(secType) == 0)
        return BCFString();
    auto& store = vexil::ProcessContext::Current().Get<SecTypeNames>();
    BCFString name;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        // The test is made under the lock, so two threads asking at once cannot both find the
        // store unfilled.
        if (store.names[0].GetLength() == 0)
            LoadSecTypeNames(store);
        // Plural wins over short. The short name of type 5 is at 4 * 3 + 2 = 14.
        name = store.names[size_t((secType - 1) * 3 + (plural ? 1 : shortForm ? 2 : 0))];
    }
    if (!upperCase)
        return name;
    // The upper-casing works on the caller's own copy, after the lock is released, and leaves the
    // stored name as the user wrote it.
    BCFStringMut upper(name);
    upper.Uppercase();
    return upper;
}

std::array<int16_t, 3> CSecurityType::GetOlderFormatTypeCodes(int16_t secType)
{
    // A type outside 1 to 7 gets the codes of row 4, the option type, and not those of the first
    // row.
    return kSecTypeRows[MakeSecType(secType) != 0 ? secType - 1 : 4].olderCodes;
}

int16_t CSecurityType::GuessSecTypeFromTicker(ConstStr255Param ticker)
{
    // A null pointer counts as an empty ticker, and both suggest a stock.
    const int32_t n = ticker != nullptr ? ticker[0] : 0;
    if (n == 0)
        return 1;
    const uint8_t* c = ticker + 1;   // c[0] is the first character
    if (c[0] == '$')
        return 3;
    // Five characters are decided here and never reach the date test: "VFINX" gives 2 and "ABCDE"
    // gives 1.
    if (n == 5)
        return c[4] == 'X' || c[4] == 'x' ? int16_t(2) : int16_t(1);
    if (n < 8 || IsDigit(c[0]))
        return 1;
    // k becomes the index of the first digit among characters 1 to 6. It can use 0 for "none
    // found" because a leading digit was turned away above.
    int32_t k = 0;
    for (int32_t i = 1; i < 7 && k == 0; ++i)
        if (IsDigit(c[i]))
            k = i;
    // Six characters must remain from the first digit on. "ABC240119C100" has n = 13 and k = 3, so
    // it passes and "240119" is tried as the date.
    if (k == 0 || n < k + 6)
        return 1;
    const BDatePrefs& prefs = BDatePrefs::Get();
    const std::string_view digits(reinterpret_cast<const char*>(c + k), 6);
    // The date preferences decide how the six characters are read, so the same ticker may be
    // guessed differently once they change.
    return BDate::ParseBytes(digits, prefs.intlDateOrdering, prefs.yearComesFirst).IsNull() ? int16_t(1)
                                                                                            : int16_t(5);
}
