/*
 * Converts between the text and rows of the adjustment and skip-line sheets and the values the
 * import settings keep. Typed lengths are never refused, only read as far as they make sense.
 */
#include "textimport/UTISheetValues.h"

namespace vexil {
namespace {

constexpr int16_t kTrimmedDecimals = -99;
constexpr size_t kMaxLengthDigits = 4;

// Reads at most four leading digits and ignores the rest: "12a" gives 12, "12345" gives 1234, and
// empty text or "-5" gives 0. Four digits reach 9999 at most, which fits int16_t.
int16_t ParseLength(const BCFString& text)
{
    int16_t n = 0;
    size_t digits = 0;
    for (const char16_t c : text.View())
    {
        if (c < u'0' || c > u'9' || ++digits > kMaxLengthDigits)
            break;
        n = int16_t(n * 10 + (c - u'0'));
    }
    return n;
}

} // namespace

BCFString FormatAdjustmentAmount(BPrice amount, const BPricePrefs* prefs)
{
    return amount.Format(kTrimmedDecimals, true, false, prefs);
}

int32_t FirstAdjustedRow(const CUTIAdjustments& adjustments)
{
    for (size_t i = 0; i < adjustments.operations.size(); ++i)
        if (adjustments.operations[i] != kUTIAdjustNone)
            return int32_t(i);
    // Also row 0, so the answer alone does not tell whether an adjustment exists.
    return 0;
}

CUTIAdjustments MakeAdjustments(const std::array<int16_t, 6>& operations, const std::array<BCFString, 6>& amounts)
{
    CUTIAdjustments result;
    result.operations = operations;
    // Amounts are parsed for rows without an operation too.
    for (size_t i = 0; i < amounts.size(); ++i)
        result.amounts[i] = BPrice::Parse(amounts[i]);
    return result;
}

BSkipLineRules MakeSkipLineRules(const std::array<bool, 3>& flags, const std::array<BCFString, 3>& lengths,
                                 const std::vector<BSkipLineRec>& rows)
{
    BSkipLineRules rules;
    // A length is stored even while its flag is off.
    rules.skipShorter = flags[0];
    rules.skipShorterLength = ParseLength(lengths[0]);
    rules.skipLonger = flags[1];
    rules.skipLongerLength = ParseLength(lengths[1]);
    rules.skipOfLength = flags[2];
    rules.skipOfLengthLength = ParseLength(lengths[2]);
    // Rows without text make no rule.
    for (const BSkipLineRec& row : rows)
        if (row.text.GetLength() > 0)
            rules.rules.Insert(row);
    return rules;
}

} // namespace vexil
