#pragma once
// One ticker mapping: an outside source symbol (stored like a ticker: length byte
// and up to 17 upper-case characters) and the quote database identity it stands
// for. Mappings order and compare by their source symbol alone (the ticker
// comparison), so a mapping list maps each symbol to one target. Streamed as 38
// bytes: the 18 symbol bytes as held, then the target's 20-byte form.

#include "containers/BVectorSorted.h"
#include "foundation/StreamMinSize.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class BCFString;
class BStream;

namespace vexil {
// Validation codes of a mapping.
inline constexpr int32_t kMappingSourceEmpty = 1334581;
inline constexpr int32_t kMappingTargetEmpty = 1334582;
inline constexpr int32_t kMappingTypeMissing = 1334583;
// Bytes of one mapping in a file.
inline constexpr int32_t kTickerMappingSize = 38;
} // namespace vexil

class CTickerMappingRec
{
public:
    // No symbol, the empty target of type 0.
    CTickerMappingRec() = default;
    // Symbol and target ticker of 1..17 characters, upper-cased (empty otherwise);
    // a target type outside 1..7 is inferred from the target ticker.
    CTickerMappingRec(const BCFString& source, const BCFString& target, int16_t secType);
    // The type read from the first letter of secTypeText (S, M, I, F, O, B, D).
    CTickerMappingRec(const BCFString& source, const BCFString& target, const BCFString& secTypeText);

    vexil::TickerBytes source{};
    CTickerID target;

    // Infers a target type of 0 first; then symbol, target ticker and type all set.
    bool IsValid();
    // Throws 1334581 (no symbol), 1334582 (no target ticker) or 1334583 (type 0),
    // checked in that order; no inference.
    void Validate() const;
    // Symbol, a tab, target ticker, a tab, the type's letter.
    BCFString GetText() const;
    // The symbol's characters.
    BCFString GetSource() const;

    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    friend bool operator<(const CTickerMappingRec& a, const CTickerMappingRec& b)
    {
        return vexil::CompareTickerText(a.source, b.source) < 0;
    }
    friend bool operator==(const CTickerMappingRec& a, const CTickerMappingRec& b)
    {
        return vexil::CompareTickerText(a.source, b.source) == 0;
    }
};

template <>
struct vexil::StreamMinSize<CTickerMappingRec>
{
    static constexpr int32_t value = kTickerMappingSize;
};

template <>
struct vexil::StreamRecordSize<CTickerMappingRec>
{
    static constexpr int32_t value = kTickerMappingSize;
};

// A mapping file's mappings in symbol order, one per symbol.
using CTickerMappingList = BVectorSorted<CTickerMappingRec>;

// The target of the mapping whose symbol equals the identity's ticker text (its
// type is not looked at), copied to target; false (target untouched) when none.
bool FindTickerMapping(const CTickerMappingList& list, const CTickerID& id, CTickerID& target);
// A mapping file's list: the duplicates flag byte (read and not used: a list
// keeps one mapping per symbol), int32 count M, int32 byte size M x 38, the
// mappings. Reading puts each in its place (a later one of the same symbol wins)
// and refuses a count the bytes left cannot hold.
void StreamOutMappings(const CTickerMappingList& list, BStream& stream);
void StreamInMappings(CTickerMappingList& list, BStream& stream);
