/*
 * Builds, compares, prints and stores the pair of a ticker and a security type. Set and
 * LoadFromPrefs guess a type of 0 from the ticker, while SetTickerFromPString and the stream
 * readers never guess one. StreamIn keeps the bytes just as they were read, so comparison and
 * conversion to text limit the length through StoredLength.
 */
#include "quotes/CTickerID.h"

#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/LStr255.h"
#include "foundation/LString.h"
#include "foundation/MacRoman.h"
#include "quotes/CSecurityType.h"

#include <algorithm>

namespace {

// A length byte of 200 counts as 17, which keeps the characters used inside the 18-byte field.
uint8_t StoredLength(const vexil::TickerBytes& ticker)
{
    return std::min<uint8_t>(ticker[0], vexil::kMaxTickerLength);
}

} // namespace

int vexil::CompareTickerText(const TickerBytes& a, const TickerBytes& b)
{
    return vexil::CompareTextDefault(a.data() + 1, b.data() + 1, StoredLength(a), StoredLength(b));
}

vexil::TickerBytes MakeTickerSymbol(const BCFString& text)
{
    // The field starts zeroed, so the bytes past the length, which are streamed too, are 0 for a
    // ticker made here.
    vexil::TickerBytes result{};
    const CFIndex length = text.GetLength();
    if (length < 1 || length > vexil::kMaxTickerLength)
        return result;
    for (CFIndex i = 0; i < length; ++i)
    {
        uint8_t byte = 0;
        // One character that cannot be converted voids the whole ticker, and a fresh empty field
        // is returned because result is already partly filled.
        if (!vexil::UnicodeToMacRoman(UppercaseUniChar(text[i]), byte))
            return vexil::TickerBytes{};
        result[size_t(i) + 1] = byte;
    }
    result[0] = uint8_t(length);
    return result;
}

void CTickerID::Set(const vexil::TickerBytes& ticker, int16_t secType)
{
    mTicker = ticker;
    // An overlong field is emptied here, not cut to 17 bytes as StoredLength would do.
    if (mTicker[0] > vexil::kMaxTickerLength)
        mTicker = vexil::TickerBytes{};
    mSecType = secType;
    // The guess comes after the length check, so an overlong ticker of type 0 is judged as empty
    // and becomes type 1.
    InferSecType();
}

void CTickerID::SetTickerBytes(const vexil::TickerBytes& ticker)
{
    Set(ticker, 0);
}

void CTickerID::InferSecType()
{
    if (mSecType == 0)
        mSecType = CSecurityType::GuessSecTypeFromTicker(mTicker.data());
}

void CTickerID::SetTickerFromPString(ConstStr255Param text)
{
    // The ticker is cleared first, so a text that is refused leaves it empty instead of keeping
    // the old one.
    mTicker = vexil::TickerBytes{};
    if (text == nullptr || text[0] < 1 || text[0] > vexil::kMaxTickerLength)
        return;
    LStr255 upper(text);
    upper.Uppercase();
    // The extra byte is the length byte in front. The longest text, 17 characters, fills all 18
    // bytes of the field.
    std::copy_n(upper.ConstTextPtr(), upper.Length() + 1, mTicker.begin());
}

std::string_view CTickerID::GetTickerView() const
{
    return std::string_view(reinterpret_cast<const char*>(mTicker.data() + 1), StoredLength(mTicker));
}

BCFString CTickerID::GetTicker() const
{
    return BCFString::FromMacRoman(GetTickerView());
}

BCFString CTickerID::GetDescription() const
{
    return GetTicker() + BCFString(" (") + CSecurityType::GetSecTypeName(mSecType, false, false, false) +
           BCFString(")");
}

BCFString CTickerID::GetTickerWithSecTypeLetter(UniChar separator) const
{
    const UniChar tail[2] = {separator, UniChar(uint8_t(CSecurityType::GetSecTypeLetter(mSecType)))};
    return GetTicker() + BCFString(tail, 2);
}

void CTickerID::StreamOut(BStream& stream) const
{
    stream.WriteBytes(mTicker.data(), int32_t(mTicker.size()));
    stream.WriteShort(mSecType);
}

void CTickerID::StreamIn(BStream& stream)
{
    stream.ReadBytes(mTicker.data(), int32_t(mTicker.size()));
    // The type is taken as stored: a 0 stays 0 until InferSecType or Set is called.
    mSecType = stream.ReadShort();
}

void CTickerID::StreamOutSecType(BStream& stream) const
{
    stream.WriteShort(mSecType);
}

void CTickerID::StreamInSecType(BStream& stream)
{
    mSecType = stream.ReadShort();
}

bool CTickerID::LoadFromPrefs(const BCFString& prefix)
{
    BCFString text;
    if (!BUPrefs::LoadString(prefix + BCFString("Ticker"), text))
        return false;
    int16_t secType = 0;
    BUPrefs::LoadShort(prefix + BCFString("SecType"), secType);
    // A stored type outside 1 to 7 becomes 0 and is then guessed: 9 saved with "VFINX" loads as
    // type 2.
    Set(MakeTickerSymbol(text), CSecurityType::MakeSecType(secType));
    return true;
}

void CTickerID::SaveToPrefs(const BCFString& prefix) const
{
    BUPrefs::SaveString(prefix + BCFString("Ticker"), GetTicker());
    BUPrefs::SaveShort(prefix + BCFString("SecType"), mSecType);
}

bool operator<(const CTickerID& a, const CTickerID& b)
{
    const int order = vexil::CompareTickerText(a.mTicker, b.mTicker);
    // The type breaks ties, so a stock and an option of the same ticker stay separate entries in a
    // sorted list, in agreement with operator==.
    return order != 0 ? order < 0 : a.mSecType < b.mSecType;
}

bool operator==(const CTickerID& a, const CTickerID& b)
{
    return a.mSecType == b.mSecType && vexil::CompareTickerText(a.mTicker, b.mTicker) == 0;
}

CTickerID MakeTickerIDFromText(const BCFString& text, int16_t secType)
{
    CTickerID id;
    id.Set(MakeTickerSymbol(text), CSecurityType::MakeSecType(secType));
    return id;
}
