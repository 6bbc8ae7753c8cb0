/*
 * Saves and loads typed values under string keys in the preference store of the current process
 * context. The saving methods wrap their argument in a PrefValue and hand it to the store; the
 * loading methods fetch a value, check that it is of the expected kind and answer false when it is
 * missing or does not fit. Types without a kind of their own are mapped onto one: a rectangle
 * becomes eight bytes, a date a number and a price a double. Each pair of methods therefore has to
 * keep the same mapping on both sides.
 */
#include "foundation/BUPrefs.h"

#include "containers/BVector.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/BStream.h"
#include "foundation/LStr255.h"
#include "foundation/ProcessContext.h"
#include "foundation/StHandle.h"

#include <algorithm>
#include <cstring>
#include <optional>

using vexil::PrefArray;
using vexil::PrefBytes;
using vexil::PrefValue;

namespace {

// Looked up anew on each call, so a change of the current context takes effect at once.
vexil::PrefsStore& Store() { return vexil::ProcessContext::Current().GetPrefs(); }

void Save(const BCFString& key, PrefValue value) { Store().Set(key, std::move(value)); }

std::optional<PrefValue> Load(const BCFString& key) { return Store().Copy(key); }

// T selects the GetNumber conversion, so one body serves the char, short, long, 64-bit and double
// loaders.
template <class T>
bool LoadNumber(const BCFString& key, T& value)
{
    std::optional<PrefValue> stored = Load(key);
    return stored && stored->GetNumber(value);
}

// The stored bytes when the key holds data of at least count bytes.
std::optional<PrefBytes> LoadBytes(const BCFString& key, size_t count)
{
    std::optional<PrefValue> stored = Load(key);
    // Longer data is accepted, and callers use its leading bytes. A count of 0 accepts data of any
    // size, even empty.
    if (!stored || !stored->GetData() || stored->GetData()->size() < count)
        return std::nullopt;
    return std::move(*stored->GetData());
}

std::optional<BCFString> LoadText(const BCFString& key)
{
    std::optional<PrefValue> stored = Load(key);
    if (!stored || !stored->GetString())
        return std::nullopt;
    return *stored->GetString();
}

// The stored array when every element is of kind.
std::optional<PrefArray> LoadArrayOf(const BCFString& key, bool (*fits)(const PrefValue&))
{
    std::optional<PrefValue> stored = Load(key);
    // One element of the wrong kind refuses the whole array; an empty array passes and loads as an
    // empty list.
    if (!stored || !stored->GetArray() || !std::all_of(stored->GetArray()->begin(), stored->GetArray()->end(), fits))
        return std::nullopt;
    return std::move(*stored->GetArray());
}

bool IsString(const PrefValue& v) { return v.GetString() != nullptr; }
bool IsNumber(const PrefValue& v) { return v.IsNumber(); }

// The parameter is auto so that vectors of BCFString and of BCFStringMut share this code; each
// element is read as a const BCFString&.
PrefValue StringArray(const auto& strings)
{
    PrefArray items;
    items.reserve(size_t(strings.GetCount()));
    for (const BCFString& s : strings)
        items.emplace_back(s);
    return PrefValue(std::move(items));
}

template <class S>
bool LoadStrings(const BCFString& key, BVector<S>& value)
{
    std::optional<PrefArray> items = LoadArrayOf(key, IsString);
    if (!items)
        return false;
    // Cleared only once the stored array has passed the check, so a refused load leaves the
    // caller's list as it was.
    value.clear();
    for (const PrefValue& item : *items)
        value.Insert(S(*item.GetString()));
    return true;
}

void SaveBytes(const BCFString& key, const void* bytes, size_t count)
{
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    // A count of 0 still stores a data value, an empty one, so the key is not left without a
    // value.
    Save(key, PrefValue(count ? PrefBytes(begin, begin + count) : PrefBytes()));
}

// A new handle of the stored bytes; null when the key holds no data.
Handle LoadNewHandle(const BCFString& key)
{
    std::optional<PrefBytes> bytes = LoadBytes(key, 0);
    if (!bytes)
        return nullptr;
    Handle h = nullptr;
    // Empty data also gets a handle here, which lets callers tell it from the null that means no
    // data. The new handle belongs to the caller.
    NewHandleOrThrow(h, int32_t(bytes->size()), true);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes->empty())
        std::memcpy(HandleBytes(h), bytes->data(), bytes->size());
    return h;
}

} // namespace

void BUPrefs::SaveString(const BCFString& key, const BCFString& value) { Save(key, PrefValue(value)); }

bool BUPrefs::LoadString(const BCFString& key, BCFString& value)
{
    std::optional<BCFString> text = LoadText(key);
    if (!text)
        return false;
    value = *text;
    return true;
}

void BUPrefs::SaveLStr255(const BCFString& key, const LStr255& value)
{
    Save(key, PrefValue(BCFString(value.ConstTextPtr())));
}

bool BUPrefs::LoadLStr255(const BCFString& key, LStr255& value)
{
    // Passing through Str255 reuses the Mac Roman conversion and the cut to 255 characters in
    // LoadStr255.
    Str255 bytes;
    if (!LoadStr255(key, bytes))
        return false;
    value.AssignBytes(bytes + 1, bytes[0]);
    return true;
}

bool BUPrefs::LoadStr255(const BCFString& key, Str255 value)
{
    std::optional<BCFString> text = LoadText(key);
    if (!text)
        return false;
    std::string roman = text->ToMacRoman();
    // value needs room for 256 bytes: the length, then up to 255 characters with no terminating
    // zero. A text of 300 Mac Roman characters stores 255 in value[0] and loses the last 45.
    size_t n = std::min<size_t>(roman.size(), 255);
    value[0] = uint8_t(n);
    std::memcpy(value + 1, roman.data(), n);
    return true;
}

bool BUPrefs::LoadCharFromString(const BCFString& key, char& value)
{
    std::optional<BCFString> text = LoadText(key);
    // An empty string is refused because there is no first character to take below.
    if (!text || !text->IsNotEmpty())
        return false;
    value = text->Left(1).ToMacRoman()[0];
    return true;
}

// Whether plain char is signed depends on the platform; going through int8_t stores the byte 0xFF
// as -1 on each of them.
void BUPrefs::SaveChar(const BCFString& key, char value) { Save(key, PrefValue(int64_t(int8_t(value)))); }
bool BUPrefs::LoadChar(const BCFString& key, char& value) { return LoadNumber(key, value); }
void BUPrefs::SaveShort(const BCFString& key, int16_t value) { Save(key, PrefValue(int64_t(value))); }
bool BUPrefs::LoadShort(const BCFString& key, int16_t& value) { return LoadNumber(key, value); }
void BUPrefs::SaveLong(const BCFString& key, int32_t value) { Save(key, PrefValue(int64_t(value))); }
bool BUPrefs::LoadLong(const BCFString& key, int32_t& value) { return LoadNumber(key, value); }
// The bits are stored as a signed number: 3000000000 is saved as -1294967296, and LoadULong casts
// it back. Reading such a key with LoadLongLong gives the negative number.
void BUPrefs::SaveULong(const BCFString& key, uint32_t value) { SaveLong(key, int32_t(value)); }

bool BUPrefs::LoadULong(const BCFString& key, uint32_t& value)
{
    int32_t bits = 0;
    if (!LoadLong(key, bits))
        return false;
    value = uint32_t(bits);
    return true;
}

void BUPrefs::SaveLongLong(const BCFString& key, int64_t value) { Save(key, PrefValue(value)); }
bool BUPrefs::LoadLongLong(const BCFString& key, int64_t& value) { return LoadNumber(key, value); }
void BUPrefs::SaveDouble(const BCFString& key, double value) { Save(key, PrefValue(value)); }
bool BUPrefs::LoadDouble(const BCFString& key, double& value) { return LoadNumber(key, value); }
void BUPrefs::SaveBoolean(const BCFString& key, bool value) { Save(key, PrefValue(value)); }

bool BUPrefs::LoadBoolean(const BCFString& key, bool& value)
{
    std::optional<PrefValue> stored = Load(key);
    // This tests whether the value is a boolean at all, not what it holds, so a stored false loads
    // successfully.
    if (!stored || !stored->GetBoolean())
        return false;
    value = *stored->GetBoolean();
    return true;
}

void BUPrefs::SaveRect(const BCFString& key, const Rect& value)
{
    uint8_t bytes[8];
    int16_t edges[4] = {value.top, value.left, value.bottom, value.right};
    for (int i = 0; i < 4; ++i)
    {
        // The high byte goes first whatever the machine's byte order: 258 becomes 1, 2 and -2
        // becomes 255, 254. The edges follow in the order top, left, bottom, right, which LoadRect
        // relies on.
        bytes[2 * i] = uint8_t(uint16_t(edges[i]) >> 8);
        bytes[2 * i + 1] = uint8_t(edges[i]);
    }
    SaveBytes(key, bytes, sizeof bytes);
}

bool BUPrefs::LoadRect(const BCFString& key, Rect& value)
{
    std::optional<PrefBytes> bytes = LoadBytes(key, 8);
    if (!bytes)
        return false;
    // Joins the bytes without a sign and converts last: 255, 254 gives 65534, which becomes -2 as
    // int16_t.
    auto edge = [&](int i) { return int16_t(uint16_t(((*bytes)[2 * i] << 8) | (*bytes)[2 * i + 1])); };
    value.top = edge(0);
    value.left = edge(1);
    value.bottom = edge(2);
    value.right = edge(3);
    return true;
}

void BUPrefs::SaveData(const BCFString& key, const void* bytes, int32_t count)
{
    // A negative count, or a null pointer with bytes to save, leaves the stored value alone; null
    // with count 0 saves empty data.
    if (count < 0 || (count > 0 && !bytes))
        return;
    SaveBytes(key, bytes, size_t(count));
}

bool BUPrefs::LoadData(const BCFString& key, void* buffer, int32_t count)
{
    if (count < 0 || (count > 0 && !buffer))
        return false;
    // With 10 bytes stored, a count of 4 copies the first 4, while a count of 12 fails and leaves
    // the buffer untouched.
    std::optional<PrefBytes> bytes = LoadBytes(key, size_t(count));
    if (!bytes)
        return false;
    if (count > 0)
        std::memcpy(buffer, bytes->data(), size_t(count));
    return true;
}

void BUPrefs::SaveHandle(const BCFString& key, Handle value)
{
    // A null handle saves nothing and does not remove what the key already holds.
    if (value)
        SaveBytes(key, HandleBytes(value), size_t(GetHandleSize(value)));
}

void BUPrefs::SaveStHandle(const BCFString& key, const StHandle& value) { SaveHandle(key, value.Get()); }
void BUPrefs::SaveHandleHolder(const BCFString& key, const StHandleHolder& value) { SaveHandle(key, value.Get()); }

bool BUPrefs::LoadHandle(const BCFString& key, Handle& value)
{
    // On success the caller owns the handle put in value; when the key holds no data, value keeps
    // its old one.
    Handle h = LoadNewHandle(key);
    if (!h)
        return false;
    value = h;
    return true;
}

bool BUPrefs::LoadHandleHolder(const BCFString& key, StHandleHolder& value)
{
    // Emptied first, so the holder is null after a failed load, whereas LoadStHandle below keeps
    // its old handle.
    value.Adopt(nullptr);
    value.Adopt(LoadNewHandle(key));
    return value.Get() != nullptr;
}

bool BUPrefs::LoadStHandle(const BCFString& key, StHandle& value)
{
    Handle h = LoadNewHandle(key);
    if (!h)
        return false;
    value.Adopt(h);
    return true;
}

void BUPrefs::SaveStringArray(const BCFString& key, const BVector<BCFString>& value)
{
    Save(key, StringArray(value));
}

void BUPrefs::SaveStringMutArray(const BCFString& key, const BVector<BCFStringMut>& value)
{
    Save(key, StringArray(value));
}

bool BUPrefs::LoadStringArray(const BCFString& key, BVector<BCFString>& value) { return LoadStrings(key, value); }

bool BUPrefs::LoadStringMutArray(const BCFString& key, BVector<BCFStringMut>& value)
{
    return LoadStrings(key, value);
}

void BUPrefs::SaveNums(const BCFString& key, const BVector<int16_t>& value)
{
    PrefArray items;
    items.reserve(size_t(value.GetCount()));
    for (int16_t n : value)
        items.emplace_back(int64_t(n));
    Save(key, PrefValue(std::move(items)));
}

bool BUPrefs::LoadNums(const BCFString& key, BVector<int16_t>& value)
{
    // The kinds are checked before value is cleared, so an array holding anything but numbers
    // leaves it unchanged.
    std::optional<PrefArray> items = LoadArrayOf(key, IsNumber);
    if (!items)
        return false;
    value.clear();
    for (const PrefValue& item : *items)
    {
        int16_t n = 0;
        item.GetNumber(n);
        value.Insert(n);
    }
    return true;
}

// Seconds above 2147483647 are stored as a negative number, as SaveULong does, so the key has to
// be read through LoadDate or LoadULong.
void BUPrefs::SaveDate(const BCFString& key, const BDate& value) { SaveULong(key, value.GetSeconds()); }

bool BUPrefs::LoadDate(const BCFString& key, BDate& value)
{
    uint32_t seconds = 0;
    if (!LoadULong(key, seconds))
        return false;
    value.SetSeconds(seconds);
    return true;
}

// The scale is divided out here and multiplied back in LoadPrice, so the stored number is the
// plain price and does not depend on kScale.
void BUPrefs::SavePrice(const BCFString& key, const BPrice& value) { SaveDouble(key, value.GetScaled() / BPrice::kScale); }

bool BUPrefs::LoadPrice(const BCFString& key, BPrice& value)
{
    double plain = 0;
    if (!LoadDouble(key, plain))
        return false;
    value.SetScaled(plain * BPrice::kScale);
    return true;
}

void BUPrefs::SaveValue(const BCFString& key, const PrefValue& value) { Save(key, value); }

void BUPrefs::SaveCFType(const BCFString& key, const vexil::PrefRef& value)
{
    // A null reference stands for no value, so saving it removes the key.
    if (value)
        Save(key, *value);
    else
        Store().Remove(key);
}

bool BUPrefs::CopyValue(const BCFString& key, vexil::PrefRef& value)
{
    std::optional<PrefValue> stored = Load(key);
    // value is replaced in either case and is null when the key is missing; CopyValueIfPresent
    // leaves it alone then.
    value = stored ? std::make_shared<const PrefValue>(std::move(*stored)) : nullptr;
    return value != nullptr;
}

bool BUPrefs::CopyValueIfPresent(const BCFString& key, vexil::PrefRef& value)
{
    std::optional<PrefValue> stored = Load(key);
    if (!stored)
        return false;
    value = std::make_shared<const PrefValue>(std::move(*stored));
    return true;
}

// No saving method calls this, so callers ask for it themselves; the answer is the store's own.
bool BUPrefs::Synchronize() { return Store().Synchronize(); }
