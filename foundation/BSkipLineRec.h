#pragma once
// One text rule of the skip settings: a kind of match and the text to match.

#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BSkipLineRec
{
public:
    // What the rule's text must do to skip a line; any other kind never matches.
    static constexpr int16_t kBeginsWith = 0;
    static constexpr int16_t kEndsWith = 1;
    static constexpr int16_t kContains = 3;
    static constexpr int16_t kEquals = 5;

    // Kind kContains, empty text.
    BSkipLineRec() = default;
    BSkipLineRec(int16_t kind, const BCFString& text) : kind(kind), text(text) {}

    int16_t kind = kContains;
    BCFString text;

    // Same kind and texts equal ignoring case.
    bool operator==(const BSkipLineRec& other) const { return kind == other.kind && text == other.text; }
    // By kind (signed), then by text ignoring case.
    bool operator<(const BSkipLineRec& other) const;
};

// In the skip settings' stream form a rule is an int16 kind and a string.
template <>
struct vexil::StreamMinSize<BSkipLineRec>
{
    static constexpr int32_t value = 2 + vexil::kStreamMinSize<BCFString>;
};
