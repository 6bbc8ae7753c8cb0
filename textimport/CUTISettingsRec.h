#pragma once
// How one text file becomes quote lines: delimiter, the field of each column, what
// to do with errors, unknown tickers and existing dates, skip and filter rules, price
// adjustments, ticker mapping and the date and number formats. A plain value.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/BSkipLineRules.h"

#include <array>
#include <cstdint>

class BStream;
class CQuoteLineRec;

namespace vexil {
// Field codes of the columns; 1 and 5 are never produced and read as Ignore.
enum : int16_t
{
    kUTIFieldIgnore = 0,
    kUTIFieldTicker = 2,
    kUTIFieldType = 3,
    kUTIFieldName = 4,
    kUTIFieldDate = 6,
    kUTIFieldOpen = 7,
    kUTIFieldHigh = 8,
    kUTIFieldLow = 9,
    kUTIFieldClose = 10,
    kUTIFieldVolume = 11,
    kUTIFieldOpenInterest = 12,
};
inline constexpr int32_t kUTIColumnCount = 12;
// Adjustment operations; 1 and 4 do nothing.
enum : int16_t
{
    kUTIAdjustNone = 0,
    kUTIAdjustMultiply = 2,
    kUTIAdjustDivide = 3,
    kUTIAdjustAdd = 5,
    kUTIAdjustSubtract = 6,
};
} // namespace vexil

// Six (operation, amount) pairs for Open, High, Low, Close, Volume, Open Interest.
class CUTIAdjustments
{
public:
    std::array<int16_t, 6> operations{};
    std::array<BPrice, 6> amounts{};

    void Clear();
    // Same operations and amounts equal at whole scaled units.
    bool IsEqual(const CUTIAdjustments& other) const;
    // True when any operation is not 0.
    bool IsActive() const;
    // value changed by entry i (0..5): multiply and divide through the BPrice operators
    // (a divisor rounding to 0 gives 9.9999999999999e18), add and subtract on the
    // scaled doubles; other operations leave it.
    BPrice ApplyOne(int32_t i, BPrice value) const;
    // Entries 0..5 on the line's Open .. Open Interest.
    void Apply(CQuoteLineRec& line) const;
    // True when an active divide has an amount that rounds to 0 whole scaled units.
    bool HasZeroDivisor() const;
};

class CUTISettingsRec
{
public:
    // Every field at its default, the date and number formats from the display prefs.
    CUTISettingsRec();
    void SetDefaults();

    bool autoDetect = true;
    int16_t delimiter = 0;   // 0 tab, 1 comma, 2 space
    std::array<int16_t, vexil::kUTIColumnCount> fields{};
    int16_t errorAction = 0;         // 0 log, 1 alert and wait
    int16_t newSymbolAction = 0;     // 0 skip, 2 ask, 3 create
    int16_t existingDateAction = 1;  // 0 skip, 1 replace
    bool replaceSecurityNames = false;
    bool skipSpecificLines = false;
    BSkipLineRules skipRules;
    bool filterWeekends = false;
    bool filterHolidays = false;
    BCFString holidayFileName{""};
    bool adjustFields = false;
    CUTIAdjustments adjustments;
    bool mapTickers = false;
    BCFString mappingFileName{""};
    int16_t dateFormat = 0;     // 0 USA, 1 international
    int16_t numberFormat = 0;   // 0 USA, 2 Europe, 3 France, 4 Swiss

    // Every field equal; names ignoring case, amounts at whole scaled units.
    friend bool operator==(const CUTISettingsRec& a, const CUTISettingsRec& b);
    friend bool operator!=(const CUTISettingsRec& a, const CUTISettingsRec& b) { return !(a == b); }

    // ' ' for 2, ',' for 1, tab otherwise.
    char GetDelimiterChar() const;
    // Number style for BPrice::ParseBytesWithStyle.
    int16_t GetNumberStyle() const { return numberFormat; }

    // Big-endian, no header: 124 bytes for a default record.
    void StreamOut(BStream& stream) const;
    // A short stream throws its BException; the record is then left unchanged.
    void StreamIn(BStream& stream);

    // Four CR-ended lines: parsing, processing, adjustments, dates and numbers.
    BCFString GetDescription() const;

    BCFString GetDelimiterText() const;
    BCFString GetFieldText(int32_t column) const;   // column 0..11
    BCFString GetErrorActionText() const;
    BCFString GetNewSymbolActionText() const;
    BCFString GetExistingDateActionText() const;
    BCFString GetDateFormatText() const;
    BCFString GetNumberFormatText() const;
};

// Smallest stream form: a default record.
inline constexpr int32_t kUTISettingsMinStreamSize = 124;
