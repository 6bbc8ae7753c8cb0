#pragma once
// The one place that knows every indicator kind by its four-character type code.
// Kinds are entered into a per-process registration table by explicit Register...()
// calls (one per group of kinds, made by the application and by tests); a code not
// registered behaves as a code that no kind has. Codes are compared as whole 32-bit
// values, case included.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BStream;
class CIndicator;
class CIndicatorIdentityRec;
class CIndicatorSpec;

namespace vexil {

class EventTarget;

// One row of the kind table.
struct IndicatorKindEntry
{
    int32_t typeCode = 0;
    // Whether an indicator of the kind gets a worker task of its own.
    bool ownTask = true;
    // A freshly set-up specification for the identity (never null).
    std::function<std::shared_ptr<CIndicatorSpec>(const CIndicatorIdentityRec& identity)> create;
    // A specification of the kind's class whose every member is a copy of source's
    // (no set-up, no SetDefaults).
    std::function<std::shared_ptr<CIndicatorSpec>(const CIndicatorSpec& source)> copy;
};

// Enters entry into the current process context's table, replacing a row of the
// same code.
void RegisterIndicatorKind(const IndicatorKindEntry& entry);
// The row of code, or null when no kind has it.
const IndicatorKindEntry* FindIndicatorKind(int32_t code);
// The codes of every registered kind, in ascending order.
std::vector<int32_t> GetRegisteredIndicatorCodes();

} // namespace vexil

// A new specification of the class the identity's code names: a copy of source when
// given, else freshly set up. *ownTask (when given) is set to the table's flag, and
// stays true for an unlisted code, whose result is empty.
std::shared_ptr<CIndicatorSpec> CreateIndicatorSpec(const CIndicatorIdentityRec& identity, bool* ownTask,
                                                    const CIndicatorSpec* source);
// A new indicator whose specification is read from stream (the caller has already
// read the identity). An unlisted code throws BException 98765 before any byte is
// read; errors of the stream pass through.
std::shared_ptr<CIndicator> CreateIndicatorFromStream(const CIndicatorIdentityRec& identity, BStream& stream,
                                                      vexil::EventTarget* target, bool recalculateAtOnce,
                                                      bool keepId);
// A new indicator whose specification is a private copy of the user's current
// default setting for the identity. An unlisted code throws BException 98765.
std::shared_ptr<CIndicator> CreateDefaultIndicator(const CIndicatorIdentityRec& identity,
                                                   vexil::EventTarget* target, bool recalculateAtOnce);
// The type code of the indicator spec made for code (equal to code for every
// registered kind), or 0 when no kind has it.
int32_t GetIndicatorClassCode(int32_t code);
