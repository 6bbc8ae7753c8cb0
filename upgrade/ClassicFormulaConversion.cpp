/*
 * Converts old custom indicators, scans and trading systems into the current records. Each formula
 * passes through the same two steps: its bytes become text up to the first zero byte, then the
 * line-based text is rewritten with explicit statement ends and assignments. The rewriting uses
 * the scanner's per-character marks, so it first collects positions in the marked text and inserts
 * characters only afterwards. Names come from the file name, not from the file's contents.
 */
#include "upgrade/ClassicFormulaConversion.h"

#include "formula/FormulaScanner.h"
#include "formula/VoskKeywordTable.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "upgrade/ClassicCodes.h"
#include "upgrade/ClassicFolders.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace vexil {

namespace {

// Relies on the order of the mark values: those from kMarkRemoved upwards are characters that do
// not count as formula text.
bool IsReal(int32_t mark) { return mark < kMarkRemoved; }

// The text of first..last (exclusive) before '=' when it is one name, skipping
// comments, line ends and blanks; empty otherwise.
BCFString SingleName(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last)
{
    std::vector<UniChar> name;
    for (int32_t i = first; i < last; ++i)
    {
        const int32_t mark = text.marks[i];
        if (!IsReal(mark))
            continue;
        const UniChar c = text.upper[i];
        // A name starts with a letter and goes on with letters or digits. Any other real
        // character, such as an operator or a bracket, makes the left side an expression, and no
        // name is returned.
        if (mark != kMarkPlain || !(name.empty() ? IsAsciiLetter(c) : IsAsciiLetterOrDigit(c)))
            return BCFString();
        name.push_back(c);
    }
    return name.empty() ? BCFString() : BCFString(name.data(), CFIndex(name.size()));
}

int32_t FindPlain(const CCustomIndicatorEvalTextRec& text, UniChar c, int32_t first, int32_t last)
{
    // Characters with another mark are passed over, so a sign inside a comment is not found.
    for (int32_t i = first; i < last; ++i)
        if (text.marks[i] == kMarkPlain && text.chars[i] == c)
            return i;
    return -1;
}

BPrice Amount(const FB::N8& bytes)
{
    return BPrice::FromDouble(ClassicNumber8ToDouble(bytes));
}

void SetSecondName(CCustomIndicatorSpec& spec, const BCFString& text)
{
    auto& texts = spec.displayParams.texts;
    // The second text has index 1, so the list must have two items before it is set; an added
    // first item stays as constructed.
    while (texts.GetCount() < 2)
        texts.items.emplace_back();
    texts[1] = text;
}

} // namespace

// Ends each line that has real text with ';' and turns '=' into ':=' where a line before the last
// real one assigns to a name. With AB not reserved, "AB=5", line end, "AB>3" becomes "AB:=5;",
// line end, "AB>3;".
BCFString ConvertClassicFormulaText(const BCFString& formula)
{
    if (formula.GetLength() == 0)
        return formula;
    BuildKeywordTable();
    CCustomIndicatorEvalTextRec text = CopyFormulaText(formula);
    MarkComments(text);
    MarkLineEnds(text);
    MarkQuotedText(text);
    MarkBlanks(text);
    const int32_t n = text.GetCount();
    int32_t p = 0;
    while (p < n && !IsReal(text.marks[p]))
        ++p;
    // A text of nothing but comments and blanks stays as it is. Past this point a real character
    // exists, so the backward search for the last one needs no lower bound.
    if (p == n)
        return formula;
    // The last real character of the text: a line ending before it is not the last.
    int32_t lastReal = n - 1;
    while (!IsReal(text.marks[lastReal]))
        --lastReal;

    std::vector<int32_t> colons;
    std::vector<int32_t> semicolons;
    while (p < n)
    {
        int32_t end = p;
        while (end < n && !IsLineEndMark(text.marks[end]))
            ++end;
        int32_t last = end - 1;
        while (last >= p && !IsReal(text.marks[last]))
            --last;
        // Blank lines and lines holding only a comment get no semicolon.
        if (last >= p)
        {
            // Directly behind the last real character, so the semicolon lands before a trailing
            // comment and not inside it.
            semicolons.push_back(last + 1);
            const int32_t equals = FindPlain(text, '=', p, end);
            // The last real line is the formula's result, where '=' stays a comparison. A line
            // that already has a plain ':' is left alone.
            if (lastReal > end && equals >= 0 && FindPlain(text, ':', p, end) < 0)
            {
                const BCFString name = SingleName(text, p, equals);
                // A reserved name cannot be assigned to, so its '=' also stays a comparison.
                if (name.GetLength() > 0 && !IsReservedName(name))
                    colons.push_back(equals);
            }
        }
        p = end + 1;
    }

    std::vector<UniChar> chars(text.chars.items.begin(), text.chars.items.end());
    for (size_t i = 0; i < colons.size(); ++i)
    {
        const int32_t at = colons[i];
        chars.insert(chars.begin() + at, UniChar(':'));
        // Each colon moves everything behind it by one. In the example above, the colon goes in at
        // 2 and the semicolon positions 4 and 9 become 5 and 10.
        for (int32_t& later : colons)
            if (later > at)
                ++later;
        for (int32_t& later : semicolons)
            if (later > at)
                ++later;
    }
    // Going from back to front leaves the positions still to come valid without further shifting.
    for (auto it = semicolons.rbegin(); it != semicolons.rend(); ++it)
        chars.insert(chars.begin() + *it, UniChar(';'));
    return BCFString(chars.data(), CFIndex(chars.size()));
}

BCFString ClassicFormulaBytesToText(const std::vector<uint8_t>& bytes)
{
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // strnlen stops at the first zero byte or at the end of the vector, so the bytes need no
    // terminator.
    return BCFString::FromMacRoman(std::string_view(data, strnlen(data, bytes.size())));
}

void ConvertClassicCustomIndicator(const FB::CustomIndicatorFile& old, const BCFString& fileName,
                                   CCustomIndicatorSpec& spec, Rect& bounds)
{
    spec.SetDocumentName(fileName);
    // The old description goes into the second display text, cut to 100 characters.
    SetSecondName(spec, ClassicPascalText(old.description.data(), 100));
    spec.SetFormulaText(ConvertClassicFormulaText(ClassicFormulaBytesToText(old.formula)));
    bounds = old.windowBounds;
}

// Takes the same steps as for a custom indicator; a change to the formula or description handling
// there normally belongs here too.
void ConvertClassicScan(const FB::ScanFile& old, const BCFString& fileName, CCustomIndicatorSpec& spec,
                        Rect& bounds)
{
    spec.SetDocumentName(fileName);
    SetSecondName(spec, ClassicPascalText(old.description.data(), 100));
    spec.SetFormulaText(ConvertClassicFormulaText(ClassicFormulaBytesToText(old.formula)));
    bounds = old.windowBounds;
}

void ConvertClassicTradingSystem(const FB::TradingSystemFile& old, const BCFString& fileName,
                                 CTradingSystemRec& system, CTradingSystemWindowStateRec& state)
{
    for (int32_t rule = 1; rule <= 4; ++rule)
    {
        // Rules are numbered from 1 in the current record, while the old arrays start at 0.
        system.SetRuleType(rule, old.ruleTypes[size_t(rule - 1)]);
        system.SetRuleFormula(rule, ConvertClassicFormulaText(ClassicFormulaBytesToText(old.formulas[size_t(rule - 1)])));
    }
    CTradingSystemExecutionRec& entry = system.EntryExecution;
    // Only code 5 is renumbered; every other code is taken over unchanged.
    entry.OrderType = old.orderType == 5 ? kOrderLimitStop : old.orderType;
    entry.WhenTaken = old.whenTaken;
    // The old file has a single trigger, which fills the limit fields for code 4 and the stop
    // fields for code 5. Other codes set neither, and UseLimit and UseStop are not cleared here,
    // so they keep the values system came with.
    if (old.orderType == 4)
    {
        entry.UseLimit = 1;
        entry.LimitTriggerAmt = Amount(old.triggerAmount);
        entry.LimitTriggerType = old.triggerType;
        entry.LimitTriggerBasis = old.triggerBasis;
    }
    else if (old.orderType == 5)
    {
        entry.UseStop = 1;
        entry.StopTriggerAmt = Amount(old.triggerAmount);
        entry.StopTriggerType = old.triggerType;
        entry.StopTriggerBasis = old.triggerBasis;
    }
    entry.TriggerBool = IsClassicFlagSet(old.triggerFlag) ? 1 : 0;
    entry.TriggerPeriods = old.triggerPeriods;
    // Entry and exit share the old file's one set of execution settings. The copy must come after
    // the last change to entry, or the exit would lack it.
    system.ExitExecution = entry;

    CTradingSystemStopsRec& stops = system.Stops;
    // Amounts and types are converted even when their flag is off, so a stop that is switched off
    // keeps its settings. Any non-zero old flag becomes 1.
    stops.LossStopBool = IsClassicFlagSet(old.lossStopFlag) ? 1 : 0;
    stops.LossStopAmt = Amount(old.lossStop.amount);
    stops.LossStopType = old.lossStop.type;
    stops.ProfitStopBool = IsClassicFlagSet(old.profitStopFlag) ? 1 : 0;
    stops.ProfitStopAmt = Amount(old.profitStop.amount);
    stops.ProfitStopType = old.profitStop.type;
    stops.TrailingStopBool = IsClassicFlagSet(old.trailingStopFlag) ? 1 : 0;
    stops.TrailingStopAmt = Amount(old.trailingStop.amount);
    stops.TrailingStopType = old.trailingStop.type;
    stops.TrailingStopTriggerAfterAmt = Amount(old.trailingTriggerAfter.amount);
    stops.TrailingStopTriggerAfterType = old.trailingTriggerAfter.type;
    stops.InactivityStopBool = IsClassicFlagSet(old.inactivityStopFlag) ? 1 : 0;
    stops.InactivityStopPeriod = old.inactivityPeriod;
    stops.InactivityStopAmt = Amount(old.inactivityStop.amount);
    stops.InactivityStopType = old.inactivityStop.type;

    system.ExtraText = ClassicPascalText(old.description.data(), 100);
    system.PasswordFlag = IsClassicFlagSet(old.lockFlag) ? 1 : 0;
    // Without the flag, the password field of system is left untouched.
    if (system.PasswordFlag != 0)
        system.Password.Set(ClassicPascalText(old.password.data(), 31));
    system.Name = fileName;

    // Only the window bounds come from the old file; the rest of the window state gets fixed
    // starting values.
    state.bounds = old.windowBounds;
    state.zoomed = 0;
    state.selectedItem = 2;
    state.editors = {};
}

} // namespace vexil
