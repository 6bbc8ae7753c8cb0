#pragma once
// The skip settings of one import setting: three length rules and a sorted list
// of text rules. A plain value; copies are independent.

#include "containers/BVectorSorted.h"
#include "foundation/BSkipLineRec.h"

#include <cstdint>

class BStream;
class LString;

class BSkipLineRules
{
public:
    // All three length rules off with length 0; no text rules.
    BSkipLineRules() = default;

    // Skip lines shorter than skipShorterLength characters.
    bool skipShorter = false;
    int16_t skipShorterLength = 0;
    // Skip lines longer than skipLongerLength characters.
    bool skipLonger = false;
    int16_t skipLongerLength = 0;
    // Skip lines of exactly skipOfLengthLength characters.
    bool skipOfLength = false;
    int16_t skipOfLengthLength = 0;
    // The text rules, sorted, without duplicates (same kind, texts equal ignoring case).
    BVectorSorted<BSkipLineRec> rules;

    // Back to the state of a new record.
    void Clear();
    // True when a length rule is on or there is a text rule.
    bool IsActive() const;
    // Flags and lengths equal, the same number of rules, and rule by rule the same
    // kind and texts equal ignoring case.
    bool IsEqual(const BSkipLineRules& other) const;
    // True when a length rule or the first matching text rule skips the line.
    // Texts match through the line's own compare function; a rule text that has
    // no Mac Roman form of at most 255 bytes counts as empty, and an empty text
    // matches every line for begins, ends and contains.
    bool ShouldSkip(const LString& line) const;

    // Three (flag byte 0/1, int16 length) pairs, an int32 rule count, then per
    // rule an int16 kind and the string's stream form: 13 bytes with no rules.
    void StreamOut(BStream& stream) const;
    // Reads the form StreamOut writes and adds the rules read to the list (which
    // is not emptied first). A negative count reads as none; a count the bytes
    // left cannot hold is refused before anything is allocated. On a failing
    // read the record is left unchanged and the stream's BException propagates.
    void StreamIn(BStream& stream);
};
