/*
 * Keeps a trading system's four rules in separate named members and gives them numbered access, so
 * the stream methods can handle them in one loop. StreamOut and StreamIn are mirror images: the
 * data carries no field names or tags, so a field added, dropped or moved in one must change at
 * the same place in the other, or everything after it is misread.
 */
#include "indicators/CTradingSystemRec.h"

#include "foundation/BStream.h"

int32_t CTradingSystemRec::GetRuleType(int32_t rule) const
{
    switch (rule) {
    case 1: return EnterLongType;
    case 2: return ExitLongType;
    case 3: return EnterShortType;
    default: return ExitShortType;
    }
}

void CTradingSystemRec::SetRuleType(int32_t rule, int32_t type)
{
    switch (rule) {
    case 1: EnterLongType = type; break;
    case 2: ExitLongType = type; break;
    case 3: EnterShortType = type; break;
    default: ExitShortType = type; break;
    }
}

const BCFString& CTradingSystemRec::GetRuleFormula(int32_t rule) const
{
    switch (rule) {
    case 1: return EnterLongFormula;
    case 2: return ExitLongFormula;
    case 3: return EnterShortFormula;
    default: return ExitShortFormula;
    }
}

void CTradingSystemRec::SetRuleFormula(int32_t rule, const BCFString& formula)
{
    switch (rule) {
    case 1: EnterLongFormula = formula; break;
    case 2: ExitLongFormula = formula; break;
    case 3: EnterShortFormula = formula; break;
    default: ExitShortFormula = formula; break;
    }
}

// Type and formula alternate rule by rule, not four types followed by four formulas. All four
// formulas are written whatever their type, so text held by a rule that refers to another rule
// survives a save.
void CTradingSystemRec::StreamOut(BStream& stream) const
{
    for (int32_t rule = 1; rule <= 4; ++rule) {
        stream.WriteLong(GetRuleType(rule));
        GetRuleFormula(rule).StreamOut(stream);
    }
    EntryExecution.StreamOut(stream);
    ExitExecution.StreamOut(stream);
    Stops.StreamOut(stream);
    stream.WriteBytes(&PasswordFlag, 1);
    Password.StreamOut(stream);
    ExtraText.StreamOut(stream);
    Name.StreamOut(stream);
}

void CTradingSystemRec::StreamIn(BStream& stream)
{
    for (int32_t rule = 1; rule <= 4; ++rule) {
        SetRuleType(rule, stream.ReadLong());
        // The getter hands out a const reference, so the text is read into a copy and stored
        // afterwards. If the read throws, the rule keeps its old formula beside the type just
        // read.
        BCFString formula = GetRuleFormula(rule);
        formula.StreamIn(stream);
        SetRuleFormula(rule, formula);
    }
    EntryExecution.StreamIn(stream);
    ExitExecution.StreamIn(stream);
    Stops.StreamIn(stream);
    stream.ReadBytes(&PasswordFlag, 1);
    Password.StreamIn(stream);
    ExtraText.StreamIn(stream);
    Name.StreamIn(stream);
}
