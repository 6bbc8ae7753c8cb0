#pragma once
// One trading system: four rules (Enter Long, Exit Long, Enter Short, Exit
// Short, addressed as rules 1 to 4), how entries and rule exits are executed,
// the protective stops, an optional password and the name. A plain value,
// copied into every run; embedded in trading-system and results documents.

#include "foundation/BCFString.h"
#include "foundation/StHandle.h"
#include "indicators/CTradingSystemExecutionRec.h"
#include "indicators/CTradingSystemStopsRec.h"
#include "indicators/DocumentPassword.h"

#include <cstdint>

class BStream;

namespace vexil {
// Rule source types: the value is also the item's position (from 1) in the
// rule-source menu.
inline constexpr int32_t kRuleCustomFormula = 1;
inline constexpr int32_t kRuleSameAsEnterLong = 3;    // 3..6: same as rule type - 2
inline constexpr int32_t kRuleOppositeOfEnterLong = 8; // 8..11: opposite of rule type - 7
inline constexpr int32_t kRuleNotUsed = 13;
// ResolveRuleSource's answer for a chain of references without end.
inline constexpr int32_t kRuleCircular = 1100;
} // namespace vexil

class CTradingSystemRec
{
public:
    int32_t EnterLongType = vexil::kRuleCustomFormula;
    BCFString EnterLongFormula;
    int32_t ExitLongType = vexil::kRuleCustomFormula;
    BCFString ExitLongFormula;
    int32_t EnterShortType = 4;   // same as Exit Long: stop and reverse
    BCFString EnterShortFormula;
    int32_t ExitShortType = 3;    // same as Enter Long
    BCFString ExitShortFormula;
    CTradingSystemExecutionRec EntryExecution;
    CTradingSystemExecutionRec ExitExecution;
    CTradingSystemStopsRec Stops;
    uint8_t PasswordFlag = 0;
    vexil::DocumentPassword Password;
    BCFString ExtraText;          // carried for converted older data; nothing shows or uses it
    BCFString Name;               // after a read from a document: the file's name

    // Type and formula of rule 1..4 (any other rule: Exit Short's).
    int32_t GetRuleType(int32_t rule) const;
    void SetRuleType(int32_t rule, int32_t type);
    const BCFString& GetRuleFormula(int32_t rule) const;
    void SetRuleFormula(int32_t rule, const BCFString& formula);

    // The four rules as int32 type and string formula each, entry and exit
    // execution (47 bytes each), stops (73 bytes), the flag byte, the password
    // slot, ExtraText and Name. A short stream throws its BException with the
    // fields before the cut already read and the rest as they were.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Loads the trading system of the document alias refers to (found by this
    // record's Name when alias is null) into rec; Name becomes the file's full
    // name. Fields read before a failure stay. A BException is thrown again
    // (same code, operation, kind, domain, extra and name) when rethrow is set,
    // else dropped; any other exception is dropped.
    static void ReadFromFile(StHandle alias, CTradingSystemRec& rec, bool rethrow);
    // An alias of the first trading-system document whose full file name equals
    // name ignoring case: the "Trading Systems" folder's own files first, then
    // its subfolders depth first, all in the file browser's order. Empty when
    // there is none. Never throws.
    static StHandle FindFileByName(const BCFString& name);
};

// The smallest record: four types and empty formulas, executions, stops, the
// flag and three empty strings.
template <>
struct vexil::StreamMinSize<CTradingSystemRec>
{
    static constexpr int32_t value = 4 * 8 + 2 * CTradingSystemExecutionRec::kStreamSize +
                                     CTradingSystemStopsRec::kStreamSize + 1 + 3 * 4;
};

