#include "foundation/BSkipLineRules.h"

#include "foundation/BStream.h"
#include "foundation/CharacterFilters.h"
#include "foundation/LStr255.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

void BSkipLineRules::Clear()
{
    *this = BSkipLineRules();
}

bool BSkipLineRules::IsActive() const
{
    return skipShorter || skipLonger || skipOfLength || !rules.empty();
}

bool BSkipLineRules::IsEqual(const BSkipLineRules& other) const
{
    return skipShorter == other.skipShorter && skipShorterLength == other.skipShorterLength &&
           skipLonger == other.skipLonger && skipLongerLength == other.skipLongerLength &&
           skipOfLength == other.skipOfLength && skipOfLengthLength == other.skipOfLengthLength &&
           rules.IsEqual(other.rules);
}

bool BSkipLineRules::ShouldSkip(const LString& line) const
{
    const int32_t length = line.Length();
    if ((skipShorter && length < skipShorterLength) || (skipLonger && length > skipLongerLength) ||
        (skipOfLength && length == skipOfLengthLength))
        return true;
    for (const BSkipLineRec& rule : rules) {
        const LStr255 text = CFStringToLStr255(rule.text);
        const unsigned char* chars = text.ConstTextPtr() + 1;
        const uint8_t n = text.Length();
        bool match = false;
        switch (rule.kind) {
        case BSkipLineRec::kBeginsWith:
            match = line.BeginsWith(chars, n);
            break;
        case BSkipLineRec::kEndsWith:
            match = line.EndsWith(chars, n);
            break;
        case BSkipLineRec::kContains:
            match = line.Find(chars, n) != 0;
            break;
        case BSkipLineRec::kEquals:
            match = line.CompareWith(text) == 0;
            break;
        default:
            break;
        }
        if (match)
            return true;
    }
    return false;
}

void BSkipLineRules::StreamOut(BStream& stream) const
{
    for (const auto& [on, length] : {std::pair{skipShorter, skipShorterLength}, std::pair{skipLonger, skipLongerLength},
                                     std::pair{skipOfLength, skipOfLengthLength}}) {
        const uint8_t flag = on ? 1 : 0;
        stream.WriteBytes(&flag, 1);
        stream.WriteShort(length);
    }
    stream.WriteLong(rules.GetCount());
    for (const BSkipLineRec& rule : rules) {
        stream.WriteShort(rule.kind);
        rule.text.StreamOut(stream);
    }
}

void BSkipLineRules::StreamIn(BStream& stream)
{
    bool flags[3];
    int16_t lengths[3];
    for (int i = 0; i < 3; ++i) {
        uint8_t flag = 0;
        stream.ReadBytes(&flag, 1);
        flags[i] = flag != 0;
        lengths[i] = stream.ReadShort();
    }
    const int32_t count = std::max(stream.ReadLong(), int32_t(0));
    stream.CheckCount(count, vexil::kStreamMinSize<BSkipLineRec>);
    std::vector<BSkipLineRec> read(static_cast<size_t>(count));
    for (BSkipLineRec& rule : read) {
        rule.kind = stream.ReadShort();
        rule.text.StreamIn(stream);
    }

    skipShorter = flags[0];
    skipShorterLength = lengths[0];
    skipLonger = flags[1];
    skipLongerLength = lengths[1];
    skipOfLength = flags[2];
    skipOfLengthLength = lengths[2];
    for (const BSkipLineRec& rule : read)
        rules.Insert(rule);
}
