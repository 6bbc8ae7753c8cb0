#pragma once
// The identity of a security: an upper-case ticker of up to 17 Mac Roman bytes and a
// security type (0 none, 1..7 as CSecurityType lists them). Streamed as 20 bytes.

#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"

#include <array>
#include <cstdint>
#include <string_view>

class BCFString;
class BStream;

namespace vexil {

// The stored ticker field: length byte (0..17), then the characters; bytes past the
// length are carried along but are no part of the value.
using TickerBytes = std::array<uint8_t, 18>;
inline constexpr int32_t kMaxTickerLength = 17;

// The one ticker comparison of the system (ASCII letters folded to lower case, then
// bytes, then the unfolded bytes): negative, 0 or positive. Lengths above 17 count as 17.
int CompareTickerText(const TickerBytes& a, const TickerBytes& b);

} // namespace vexil

// A ticker field of a text of 1..17 characters, upper-cased (ASCII letters; other
// characters through their simple upper case) in Mac Roman; any other length, or a
// character without a Mac Roman byte, gives the empty ticker.
vexil::TickerBytes MakeTickerSymbol(const BCFString& text);

class CTickerID
{
public:
    // The empty ticker, type 0 (nothing inferred).
    CTickerID() = default;

    // Stores the field (a length above 17 stores the empty ticker) and the type as
    // given, then InferSecType.
    void Set(const vexil::TickerBytes& ticker, int16_t secType);
    // Stores the field with type 0, then InferSecType.
    void SetTickerBytes(const vexil::TickerBytes& ticker);
    // A type of 0 becomes the type guessed from the ticker; any other stays.
    void InferSecType();
    // A length-prefixed text of 1..17 bytes, upper-cased; other lengths give the empty
    // ticker. The type is not touched.
    void SetTickerFromPString(ConstStr255Param text);
    void SetSecType(int16_t secType) { mSecType = secType; }

    const vexil::TickerBytes& GetTickerBytes() const { return mTicker; }
    int16_t GetSecType() const { return mSecType; }
    bool IsEmpty() const { return mTicker[0] == 0; }
    // The ticker's characters (at most 17), as stored.
    std::string_view GetTickerView() const;
    BCFString GetTicker() const;
    // "ABC (Stock)"; "ABC ()" for a type outside 1..7.
    BCFString GetDescription() const;
    // "ABC:S" for separator ':'; the letter is code 0 outside 1..7.
    BCFString GetTickerWithSecTypeLetter(UniChar separator) const;

    // The 18 ticker bytes as held, then the type as a big-endian int16.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    void StreamOutSecType(BStream& stream) const;
    void StreamInSecType(BStream& stream);

    // prefix + "Ticker" (text) and prefix + "SecType" (int16). Loading answers false
    // and changes nothing when the ticker key is absent.
    bool LoadFromPrefs(const BCFString& prefix);
    void SaveToPrefs(const BCFString& prefix) const;

    // Ticker by the ticker comparison, then type; equal when both agree.
    friend bool operator<(const CTickerID& a, const CTickerID& b);
    friend bool operator==(const CTickerID& a, const CTickerID& b);
    friend bool operator!=(const CTickerID& a, const CTickerID& b) { return !(a == b); }

private:
    vexil::TickerBytes mTicker{};
    int16_t mSecType = 0;
};

// MakeTickerSymbol of the text, MakeSecType of the type, then Set (so a type outside
// 1..7 is inferred from the text).
CTickerID MakeTickerIDFromText(const BCFString& text, int16_t secType);

template <>
struct vexil::StreamMinSize<CTickerID>
{
    static constexpr int32_t value = 20;
};
