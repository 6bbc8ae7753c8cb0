/*
 * Builds, compares, streams and describes the settings of one text import. Construction goes
 * through SetDefaults, which takes the date and number formats from the display preferences, so
 * default records made under different preferences can differ. StreamOut and StreamIn must handle
 * the same items in the same order, because the bytes carry no tags to find a place again. The
 * text getters look up stored codes as menu item texts, and GetDescription joins these into a
 * summary. CUTIAdjustments::Apply does not look at adjustFields; its caller has to test that
 * first.
 */
#include "textimport/CUTISettingsRec.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "quotes/CQuoteLineRec.h"
#include "textimport/ProcessorTexts.h"
#include "textimport/UTIFieldsTable.h"

#include <algorithm>

namespace {

// Both markers must match for a style to be chosen: '.' with ',' gives 2, while ' ' with '.'
// matches no pair and falls back to 0.
int16_t NumberFormatFromPrefs()
{
    const BPricePrefs& prefs = BPricePrefs::Get();
    if (prefs.thousandsMarker == '.' && prefs.decimalMarker == ',')
        return 2;
    if (prefs.thousandsMarker == ' ' && prefs.decimalMarker == ',')
        return 3;
    if (prefs.thousandsMarker == '\'' && prefs.decimalMarker == '.')
        return 4;
    return 0;
}

} // namespace

void CUTIAdjustments::Clear()
{
    operations.fill(0);
    amounts.fill(BPrice());
}

// An amount counts even where its operation is 0, so the pairs (0, 5) and (0, 7) differ although
// neither changes a value.
bool CUTIAdjustments::IsEqual(const CUTIAdjustments& other) const
{
    for (size_t i = 0; i < 6; ++i)
        if (operations[i] != other.operations[i] || !(amounts[i] == other.amounts[i]))
            return false;
    return true;
}

bool CUTIAdjustments::IsActive() const
{
    return std::any_of(operations.begin(), operations.end(), [](int16_t op) { return op != 0; });
}

BPrice CUTIAdjustments::ApplyOne(int32_t i, BPrice value) const
{
    if (i < 0 || i >= 6)
        return value;
    const BPrice amount = amounts[size_t(i)];
    switch (operations[size_t(i)])
    {
    case vexil::kUTIAdjustMultiply:
        return value * amount;
    case vexil::kUTIAdjustDivide:
        return value / amount;
    // Both scaled numbers share one scale, so they add directly: 300 and 200 give 500 scaled
    // units. The same holds for the subtraction below.
    case vexil::kUTIAdjustAdd:
        return BPrice::FromScaled(value.GetScaled() + amount.GetScaled());
    case vexil::kUTIAdjustSubtract:
        return BPrice::FromScaled(value.GetScaled() - amount.GetScaled());
    // Operation 0 and codes without a case, such as 1 and 4, pass the value through, so a stored
    // code needs no check before it gets here.
    default:
        return value;
    }
}

void CUTIAdjustments::Apply(CQuoteLineRec& line) const
{
    // This order gives each index its meaning: entry 3 adjusts the close, entry 5 the open
    // interest. Saved records hold entries by index, so a new order here would apply old
    // adjustments to other values.
    BPrice* values[6] = {&line.open, &line.high, &line.low, &line.close, &line.volume, &line.openInterest};
    for (int32_t i = 0; i < 6; ++i)
        *values[i] = ApplyOne(i, *values[i]);
}

bool CUTIAdjustments::HasZeroDivisor() const
{
    // Only divides are tested, since multiplying by 0 is a valid result. The rounded amount is
    // compared, so 0.4 of a scaled unit counts as zero just as 0 does.
    for (size_t i = 0; i < 6; ++i)
        if (operations[i] == vexil::kUTIAdjustDivide && amounts[i].Nearest() == 0.0)
            return true;
    return false;
}

CUTISettingsRec::CUTISettingsRec()
{
    SetDefaults();
}

// Also sets the members that have initializers in the class, and reads the preferences anew at
// each call.
void CUTISettingsRec::SetDefaults()
{
    autoDetect = true;
    delimiter = 0;
    fields.fill(0);
    errorAction = 0;
    newSymbolAction = 0;
    existingDateAction = 1;
    replaceSecurityNames = false;
    skipSpecificLines = false;
    skipRules.Clear();
    filterWeekends = false;
    filterHolidays = false;
    holidayFileName = BCFString("");
    adjustFields = false;
    adjustments.Clear();
    mapTickers = false;
    mappingFileName = BCFString("");
    dateFormat = BDatePrefs::Get().intlDateOrdering ? 1 : 0;
    numberFormat = NumberFormatFromPrefs();
}

// CUTISpecsDB::ReplaceSettings refuses an entry that is equal by this test. A new field has to be
// compared here too, or a change to that field alone could not be saved. A file name that differs
// only in case counts as the same.
bool operator==(const CUTISettingsRec& a, const CUTISettingsRec& b)
{
    return a.fields == b.fields && a.autoDetect == b.autoDetect && a.delimiter == b.delimiter &&
           a.errorAction == b.errorAction && a.newSymbolAction == b.newSymbolAction &&
           a.existingDateAction == b.existingDateAction && a.replaceSecurityNames == b.replaceSecurityNames &&
           a.skipSpecificLines == b.skipSpecificLines && a.skipRules.IsEqual(b.skipRules) &&
           a.filterWeekends == b.filterWeekends && a.filterHolidays == b.filterHolidays &&
           a.holidayFileName.IsEqual(b.holidayFileName, false) && a.adjustFields == b.adjustFields &&
           a.adjustments.IsEqual(b.adjustments) && a.mapTickers == b.mapTickers &&
           a.mappingFileName.IsEqual(b.mappingFileName, false) && a.dateFormat == b.dateFormat &&
           a.numberFormat == b.numberFormat;
}

char CUTISettingsRec::GetDelimiterChar() const
{
    return delimiter == 2 ? ' ' : (delimiter == 1 ? ',' : '\t');
}

// The items written here directly take 103 bytes: 35 up to the skip rules, 2 for the filter flags,
// 61 for the adjustments with their flag, and 5 for the mapping flag and the two formats. The skip
// rules and the two names of a default record make up the other 21 of kUTISettingsMinStreamSize.
// An item added here must be added to StreamIn and to that constant, which CUTISpecsDB uses to
// check its entry count.
void CUTISettingsRec::StreamOut(BStream& stream) const
{
    const uint8_t flag = autoDetect ? 1 : 0;
    stream.WriteBytes(&flag, 1);
    stream.WriteShort(delimiter);
    for (int16_t code : fields)
        stream.WriteShort(code);
    stream.WriteShort(errorAction);
    stream.WriteShort(newSymbolAction);
    stream.WriteShort(existingDateAction);
    const uint8_t flags1[2] = {uint8_t(replaceSecurityNames), uint8_t(skipSpecificLines)};
    stream.WriteBytes(flags1, 2);
    skipRules.StreamOut(stream);
    const uint8_t flags2[2] = {uint8_t(filterWeekends), uint8_t(filterHolidays)};
    stream.WriteBytes(flags2, 2);
    holidayFileName.StreamOut(stream);
    const uint8_t adjust = adjustFields ? 1 : 0;
    stream.WriteBytes(&adjust, 1);
    // Each operation is followed by its own amount, 10 bytes a pair. The scaled double is written
    // as it is, so StreamIn gets it back through FromScaled without a conversion.
    for (size_t i = 0; i < 6; ++i)
    {
        stream.WriteShort(adjustments.operations[i]);
        stream.WriteDouble(adjustments.amounts[i].GetScaled());
    }
    const uint8_t map = mapTickers ? 1 : 0;
    stream.WriteBytes(&map, 1);
    mappingFileName.StreamOut(stream);
    stream.WriteShort(dateFormat);
    stream.WriteShort(numberFormat);
}

// Codes are taken as they come, without a range check; what uses them has to cope with values
// outside the menus.
void CUTISettingsRec::StreamIn(BStream& stream)
{
    // Read into a copy so a short stream leaves this record as it was.
    CUTISettingsRec r(*this);
    auto readFlag = [&stream] {
        uint8_t b = 0;
        stream.ReadBytes(&b, 1);
        // Any byte but 0 reads as true, so a stored 2 is accepted and goes out as 1 at the next
        // write.
        return b != 0;
    };
    r.autoDetect = readFlag();
    r.delimiter = stream.ReadShort();
    for (int16_t& code : r.fields)
        code = stream.ReadShort();
    r.errorAction = stream.ReadShort();
    r.newSymbolAction = stream.ReadShort();
    r.existingDateAction = stream.ReadShort();
    r.replaceSecurityNames = readFlag();
    r.skipSpecificLines = readFlag();
    // The copy still carries this record's own rules, so they are emptied before the stored ones
    // are read.
    r.skipRules.Clear();
    r.skipRules.StreamIn(stream);
    r.filterWeekends = readFlag();
    r.filterHolidays = readFlag();
    r.holidayFileName.StreamIn(stream);
    r.adjustFields = readFlag();
    for (size_t i = 0; i < 6; ++i)
    {
        r.adjustments.operations[i] = stream.ReadShort();
        r.adjustments.amounts[i] = BPrice::FromScaled(stream.ReadDouble());
    }
    r.mapTickers = readFlag();
    r.mappingFileName.StreamIn(stream);
    r.dateFormat = stream.ReadShort();
    r.numberFormat = stream.ReadShort();
    *this = std::move(r);
}

BCFString CUTISettingsRec::GetDelimiterText() const
{
    return GetUTIItemText(vexil::UTIMenu::Delimiters, delimiter);
}

BCFString CUTISettingsRec::GetFieldText(int32_t column) const
{
    // The column indexes a fixed array, so -1 or 12 must be turned away before the lookup.
    if (column < 0 || column >= vexil::kUTIColumnCount)
        return BCFString("");
    return GetUTIItemText(vexil::UTIMenu::Fields, fields[size_t(column)]);
}

BCFString CUTISettingsRec::GetErrorActionText() const
{
    return GetUTIItemText(vexil::UTIMenu::Errors, errorAction);
}

BCFString CUTISettingsRec::GetNewSymbolActionText() const
{
    return GetUTIItemText(vexil::UTIMenu::NewSymbols, newSymbolAction);
}

BCFString CUTISettingsRec::GetExistingDateActionText() const
{
    return GetUTIItemText(vexil::UTIMenu::ExistingDates, existingDateAction);
}

BCFString CUTISettingsRec::GetDateFormatText() const
{
    return GetUTIItemText(vexil::UTIMenu::DateFormat, dateFormat);
}

BCFString CUTISettingsRec::GetNumberFormatText() const
{
    return GetUTIItemText(vexil::UTIMenu::NumberFormat, numberFormat);
}

BCFString CUTISettingsRec::GetDescription() const
{
    BCFStringMut text;
    text.Append(vexil::ProcessorText("Parsing: "));
    text.Append(GetDelimiterText());
    text.Append(BCFString("  "));
    // Finds the last column in use, so ignored columns after it are left out while those between
    // stay and keep the positions readable. With codes 2, 0, 6 and then zeros, last is 2 and three
    // texts are joined by dashes. With no column in use it stays 0 and the first column's text is
    // still shown.
    int32_t last = 0;
    for (int32_t i = 0; i < vexil::kUTIColumnCount; ++i)
        if (fields[size_t(i)] != 0)
            last = i;
    for (int32_t i = 0; i <= last; ++i)
    {
        if (i > 0)
            text.Append(BCFString("-"));
        text.Append(GetFieldText(i));
    }
    text.AppendLine(BCFString(""));

    text.Append(vexil::ProcessorText("Processing: "));
    text.Append(GetErrorActionText());
    text.Append(vexil::ProcessorText(" Errors, "));
    text.Append(GetNewSymbolActionText());
    text.Append(vexil::ProcessorText(" New Symbols, "));
    text.Append(GetExistingDateActionText());
    text.Append(vexil::ProcessorText(" Existing Dates"));
    if (replaceSecurityNames)
        text.Append(vexil::ProcessorText(", Replace Existing Security Names"));
    if (skipSpecificLines)
        text.Append(vexil::ProcessorText(", Skip Specific Lines"));
    if (filterWeekends)
        text.Append(vexil::ProcessorText(", Filter Weekends"));
    if (filterHolidays)
    {
        text.Append(vexil::ProcessorText(", Filter Holidays: "));
        text.Append(holidayFileName);
    }
    text.AppendLine(BCFString(""));

    text.Append(vexil::ProcessorText("Adjustments: "));
    if (adjustFields)
        text.Append(vexil::ProcessorText("Adjust Fields"));
    if (mapTickers)
    {
        // The separator is needed only when the adjustment text already stands on this line.
        if (adjustFields)
            text.Append(BCFString(", "));
        text.Append(vexil::ProcessorText("Map Tickers: "));
        text.Append(mappingFileName);
    }
    // This is the common string that CUTITextJob::OpenFilters compares with a file name to see
    // that none was chosen.
    if (!adjustFields && !mapTickers)
        text.Append(GetCommonString(110012));
    text.AppendLine(BCFString(""));

    text.Append(vexil::ProcessorText("Dates: "));
    text.AppendLine(GetDateFormatText());
    text.Append(vexil::ProcessorText("Numbers: "));
    text.AppendLine(GetNumberFormatText());
    return text;
}
