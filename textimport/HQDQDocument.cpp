/*
 * Turns the bytes of a DQ or HQ document into quote lines and quote-file specifications, and
 * encodes quote lines back into stored ones. The file overloads load everything through FromFile
 * and hand the bytes to the string_view overloads, which parse the whole document, convert into
 * local vectors and only then add to the caller's contents. Stored prices are integers scaled by
 * the decimals of the record a line names, while BPrice counts units of 10^-5, so both directions
 * shift by the difference from 5. Recognising a document is separate and needs no parsing.
 */
#include "textimport/HQDQDocument.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/FileDamage.h"
#include "foundation/LString.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CSecurityType.h"
#include "textimport/FBHQDQFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int16_t kStock = 1;
constexpr int16_t kMutualFund = 2;
constexpr int16_t kIndex = 3;
constexpr int16_t kFutures = 4;
constexpr int16_t kMarketData = 7;
constexpr int32_t kBadParameter = -50;
constexpr int16_t kMaxDecimals = 9;
// kPowers[n] is 10^n. Its last index equals kMaxDecimals, so the range checks on decimals also
// keep lookups inside the table; raise both together.
constexpr int64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

template <size_t M>
std::string_view TextOf(const std::array<uint8_t, M>& field)
{
    // The view points into the field itself, so it must not outlive the record.
    return {reinterpret_cast<const char*>(field.data() + 1), std::min<size_t>(field[0], M - 1)};
}

// The ticker of a document record, upper-cased, with its type (1..7 kept, anything
// else inferred from the text).
CTickerID TickerOf(const FB::StrField<11>& field, int16_t secType)
{
    Str255 text{};
    const std::string_view chars = TextOf(field);
    text[0] = uint8_t(chars.size());
    std::copy(chars.begin(), chars.end(), text + 1);
    CTickerID ticker;
    ticker.SetTickerFromPString(text);
    ticker.Set(ticker.GetTickerBytes(), CSecurityType::MakeSecType(secType));
    return ticker;
}

void ReadWhole(BFile& file, BVector<char>& bytes)
{
    BException::ThrowIfOSErr(file.ReadAll(bytes));
}

// Damage found in a document's bytes, whatever the stream said about it.
[[noreturn]] void ThrowDamaged()
{
    BException::Throw(vexil::kFileDamaged);
}

// Parses bytes into document. Errors that count as damage leave as kFileDamaged, so callers see
// one code for them; others pass on unchanged.
template <class File>
void ReadFile(File& document, std::string_view bytes)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX)));
    try
    {
        document.StreamIn(stream);
    }
    catch (const BException& e)
    {
        if (vexil::IsDamageError(e))
            ThrowDamaged();
        throw;
    }
}

int16_t CheckedDecimals(int16_t decimals)
{
    if (decimals < 0 || decimals > kMaxDecimals)
        ThrowDamaged();
    return decimals;
}

// The record a line names (1-based), or damage.
template <class T>
const T& RecordOf(const BVector<T>& records, int16_t fileIndex)
{
    // The test for below 1 comes first, since a negative index cast to size_t would turn huge.
    // With three records, 1 to 3 pass, while 0 and 4 are damage.
    if (fileIndex < 1 || size_t(fileIndex) > records.items.size())
        ThrowDamaged();
    return records.items[size_t(fileIndex) - 1];
}

// Runs convert, stamping a damage error with the file the bytes came from.
template <class Convert>
void FromFile(BFile& file, Convert convert)
{
    BVector<char> bytes;
    // Outside the try, so a failure to read leaves without a stamp from here; only errors from
    // convert get one.
    ReadWhole(file, bytes);
    try
    {
        convert(std::string_view(bytes.items.data(), bytes.items.size()));
    }
    catch (BException& e)
    {
        // Caught by reference, so the stamp lands on the same object that throw passes on.
        vexil::StampReadError(e, file);
        throw;
    }
}

// Scaled whole units of a price, rounded to the nearest unit first so a value that
// sits a hair below its decimal (a double's error) is not cut one unit short.
int64_t ToStored(BPrice value, int16_t decimals)
{
    const double scaled = BPrice::Nearest(value.GetScaled());
    // At 2 decimals, 12.34567 is 1234567 scaled, divided by 1000 and cut to 1234; at 7 decimals it
    // is multiplied by 100 instead, which needs no cut.
    double stored = decimals >= 5 ? scaled * double(kPowers[decimals - 5]) : std::trunc(scaled / double(kPowers[5 - decimals]));
    // Written as a negated <= so that a NaN fails too. The limit is the same on both sides of
    // zero; at 5 decimals it is a price of 21474.83647.
    if (!(std::fabs(stored) <= double(std::numeric_limits<int32_t>::max())))
        BException::Throw(vexil::kValueTooLarge);
    return int64_t(stored);
}

} // namespace

void ReadDQDocument(DQDocumentContents& contents, std::string_view bytes)
{
    FB::DQFile document;
    ReadFile(document, bytes);
    // Each ticker is made once; its lines copy it.
    BVector<CTickerID> tickers{1};
    tickers.items.reserve(document.tickers.items.size());
    for (const FB::dqTickersRec& record : document.tickers.items)
        tickers.items.push_back(TickerOf(record.ticker, record.secType));
    BVector<CDQData> quotes{1};
    quotes.items.reserve(document.lines.items.size());
    for (const FB::HQDQqLineRec& stored : document.lines.items)
    {
        const FB::dqTickersRec& record = RecordOf(document.tickers, stored.fileIndex);
        CDQData data;
        // RecordOf has bounded fileIndex by now, and tickers has one entry per record in the same
        // order.
        data.ticker = tickers.items[size_t(stored.fileIndex) - 1];
        ConvertHQDQLineToQuoteLine(stored, CheckedDecimals(record.decimals), data.line);
        quotes.items.push_back(data);
    }
    // Nothing above touches contents, so damage found in a late line leaves them whole. The
    // message is replaced but the quotes are appended, so a second call on the same contents adds
    // to the first.
    contents.message = BCFString::FromMacRoman(TextOf(document.header.message));
    contents.quotes.items.insert(contents.quotes.items.end(), quotes.items.begin(), quotes.items.end());
}

void ReadHQDocument(HQDocumentContents& contents, std::string_view bytes)
{
    FB::HQFile document;
    ReadFile(document, bytes);
    BVector<CQFileRec> files{1};
    files.items.reserve(document.files.items.size());
    for (size_t i = 0; i < document.files.items.size(); ++i)
    {
        const FB::qFileRec& record = document.files.items[i];
        const std::array<FB::StrField<15>, 6>* names = nullptr;
        if (record.secType == kMarketData)
        {
            const auto& heads = document.columnHeads.items;
            // Column heads are matched by the position they name, not by their own order: the
            // record at i = 0 looks for fileIndex 1. The first match wins, and without one the
            // file gets no named fields.
            const auto head = std::find_if(heads.begin(), heads.end(), [i](const FB::hqColHeadRec& h) {
                return size_t(h.fileIndex) == i + 1;
            });
            if (head != heads.end())
                names = &head->fieldNames;
        }
        CQFileRec spec;
        ConvertHQDQFileRecToQFileRec(record, spec, names);
        files.items.push_back(spec);
    }
    BVector<CHQData> quotes{1};
    quotes.items.reserve(document.lines.items.size());
    for (const FB::HQDQqLineRec& stored : document.lines.items)
    {
        const FB::qFileRec& record = RecordOf(document.files, stored.fileIndex);
        CHQData data;
        data.fileIndex = stored.fileIndex;
        ConvertHQDQLineToQuoteLine(stored, CheckedDecimals(record.decimals), data.line);
        quotes.items.push_back(data);
    }
    contents.message = BCFString::FromMacRoman(TextOf(document.header.message));
    contents.files.items.insert(contents.files.items.end(), files.items.begin(), files.items.end());
    contents.quotes.items.insert(contents.quotes.items.end(), quotes.items.begin(), quotes.items.end());
}

void ReadDQDocument(DQDocumentContents& contents, BFile& file)
{
    FromFile(file, [&contents](std::string_view bytes) { ReadDQDocument(contents, bytes); });
}

void ReadHQDocument(HQDocumentContents& contents, BFile& file)
{
    FromFile(file, [&contents](std::string_view bytes) { ReadHQDocument(contents, bytes); });
}

namespace {

bool IsDocumentOf(BFile& file, uint32_t type, const char* extension)
{
    try
    {
        if (file.IsOfKind(type, BCFString(extension)))
            return true;
        BVector<char> head;
        {
            StOpenForRead open(file);
            if (file.ReadUpTo(head, FB::kHeaderSize) != 0 || head.items.size() < size_t(FB::kHeaderSize))
                return false;
        }
        // Bytes 3 and 4 of the tag hold the low half of the type code: 0x4C, then 0x69 for DQ or
        // 0x6A for HQ. The other tag bytes are not compared.
        return uint8_t(head.items[3]) == uint8_t(type >> 8) && uint8_t(head.items[4]) == uint8_t(type);
    }
    catch (...)
    {
        return false;
    }
}

} // namespace

bool IsDQDocument(BFile& file)
{
    return IsDocumentOf(file, FB::kDQDocumentType, "dq");
}

bool IsHQDocument(BFile& file)
{
    return IsDocumentOf(file, FB::kHQDocumentType, "hq");
}

void ConvertHQDQLineToQuoteLine(const FB::HQDQqLineRec& stored, int16_t decimals, CQuoteLineRec& line)
{
    // Stored whole units of 10^-decimals become scaled units of 10^-5.
    const auto price = [decimals](int32_t value) {
        // 1234 at 2 decimals becomes 1234 x 1000 = 1234000, which is 12.34; at 7 decimals it is
        // divided by 100. The caller must pass decimals within 0..9, as they index the table
        // unchecked.
        return decimals <= 5 ? BPrice::FromScaled(double(value) * double(kPowers[5 - decimals]))
                             : BPrice::FromScaled(double(value) / double(kPowers[decimals - 5]));
    };
    line.date = stored.date;
    line.open = price(stored.open);
    line.high = price(stored.high);
    line.low = price(stored.low);
    line.close = price(stored.close);
    line.volume = BPrice::FromDouble(stored.volume);
    line.openInterest = BPrice::FromDouble(stored.openInterest);
}

void ConvertHQDQFileRecToQFileRec(const FB::qFileRec& stored, CQFileRec& spec,
                                  const std::array<FB::StrField<15>, 6>* fieldNames)
{
    spec.ticker = TickerOf(stored.ticker, stored.secType);
    spec.SetName(BCFString::FromMacRoman(TextOf(stored.name)));
    spec.decimalPlaces = vexil::kDefaultDecimalPlaces;
    spec.namedFieldCount = 0;
    spec.columnBits = 0;
    // Cleared before the early return, so a spec that was used before keeps no old field names.
    spec.fieldNames = {};
    if (!fieldNames)
        return;
    spec.namedFieldCount = vexil::kCustomFieldNameCount;
    spec.columnBits = stored.columnBits;
    for (size_t i = 0; i < spec.fieldNames.size(); ++i)
    {
        const std::string_view name = TextOf((*fieldNames)[i]);
        auto& slot = spec.fieldNames[i];
        // One byte of the slot is kept for the length, so a longer name is cut to fit.
        const size_t length = std::min(name.size(), slot.size() - 1);
        slot[0] = uint8_t(length);
        std::copy_n(name.begin(), length, slot.begin() + 1);
    }
}

int16_t GetHQDQDecimals(int16_t secType)
{
    return secType == kIndex ? 4 : secType == kMarketData ? 0 : 5;
}

int16_t GetHQDQDisplayDecimals(int16_t secType)
{
    return secType == kMutualFund || secType == kIndex ? 2 : secType == kMarketData ? 0 : 3;
}

int16_t GetHQDQColumnBits(int16_t secType)
{
    switch (secType)
    {
    case kStock: return 63;
    case kMutualFund: return 17;
    case kFutures: return 191;
    default: return 31;
    }
}

FB::HQDQqLineRec EncodeHQDQLine(const CQuoteLineRec& line, int16_t fileIndex, int16_t decimals)
{
    // A wrong count here is the caller's mistake, not a file's, hence kBadParameter and not the
    // damage error.
    if (decimals < 0 || decimals > kMaxDecimals)
        BException::Throw(kBadParameter);
    FB::HQDQqLineRec stored;
    stored.fileIndex = fileIndex;
    stored.date = line.date;
    stored.open = int32_t(ToStored(line.open, decimals));
    stored.high = int32_t(ToStored(line.high, decimals));
    stored.low = int32_t(ToStored(line.low, decimals));
    stored.close = int32_t(ToStored(line.close, decimals));
    // With 0 decimals a volume of 1500 goes 150000000 / 100000 = 1500, and a fraction would be
    // cut.
    stored.volume = int32_t(ToStored(line.volume, 0));
    stored.openInterest = int32_t(ToStored(line.openInterest, 0));
    return stored;
}
