// Feeds arbitrary bytes, as a preferences dictionary, to every typed load of the
// preferences: a value of the wrong kind or size must read as absent, never crash
// or write past the caller's buffer; a rectangle and a number list that load must
// save and load back the same.

#include "containers/BVector.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/Handles.h"
#include "foundation/LStr255.h"
#include "foundation/PlistCodec.h"
#include "foundation/StHandle.h"
#include "fuzz/FuzzDataFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Each loader is tried whatever the kind of the stored value, so for a given key most calls meet a
// value that isn't theirs. Results are dropped except for the handle, the rectangle and the number
// list; elsewhere only a crash or a sanitizer report shows a failure.
void LoadEveryWay(const BCFString& key)
{
    BCFString text;
    BUPrefs::LoadString(key, text);
    LStr255 lstr;
    BUPrefs::LoadLStr255(key, lstr);
    Str255 str;
    BUPrefs::LoadStr255(key, str);
    char c = 0;
    BUPrefs::LoadCharFromString(key, c);
    BUPrefs::LoadChar(key, c);
    int16_t s = 0;
    BUPrefs::LoadShort(key, s);
    int32_t l = 0;
    BUPrefs::LoadLong(key, l);
    uint32_t ul = 0;
    BUPrefs::LoadULong(key, ul);
    int64_t ll = 0;
    BUPrefs::LoadLongLong(key, ll);
    double d = 0;
    BUPrefs::LoadDouble(key, d);
    bool b = false;
    BUPrefs::LoadBoolean(key, b);
    // The loader is told the full 16 bytes, so a longer stored value tests that it keeps to that
    // limit.
    uint8_t buffer[16];
    BUPrefs::LoadData(key, buffer, int32_t(sizeof buffer));
    Handle handle = nullptr;
    // A handle that loads is the caller's to dispose of; otherwise a long run would leak one for
    // each such key.
    if (BUPrefs::LoadHandle(key, handle))
        DisposeHandle(handle);
    StHandleHolder holder;
    BUPrefs::LoadHandleHolder(key, holder);
    StHandle stHandle;
    BUPrefs::LoadStHandle(key, stHandle);
    BVector<BCFString> strings;
    BUPrefs::LoadStringArray(key, strings);
    BVector<BCFStringMut> mutableStrings;
    BUPrefs::LoadStringMutArray(key, mutableStrings);
    BDate date;
    BUPrefs::LoadDate(key, date);
    BPrice price;
    BUPrefs::LoadPrice(key, price);

    // Scratch key shared by both round trips below. An input entry of the same name is overwritten
    // too, at the latest by the null saved at the end.
    const BCFString copy("fuzz copy");
    Rect rect{};
    if (BUPrefs::LoadRect(key, rect)) {
        BUPrefs::SaveRect(copy, rect);
        Rect again{};
        if (!BUPrefs::LoadRect(copy, again) || again.top != rect.top || again.left != rect.left ||
            again.bottom != rect.bottom || again.right != rect.right)
            std::abort();
    }
    BVector<int16_t> nums;
    if (BUPrefs::LoadNums(key, nums)) {
        BUPrefs::SaveNums(copy, nums);
        BVector<int16_t> again;
        // Comparing the whole vectors catches a changed count or order as well as a changed
        // number.
        if (!BUPrefs::LoadNums(copy, again) || again.items != nums.items)
            std::abort();
    }
    BUPrefs::SaveCFType(copy, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs on the first input only, before any preference is touched; the folder then serves every
    // later input.
    static const bool ready = [] {
        vexil::fuzz::UsePrivateDataFolder();
        return true;
    }();
    (void)ready;
    const std::optional<vexil::PrefValue> value =
        vexil::ReadPlist(std::string_view(reinterpret_cast<const char*>(data), size));
    // A property list may also be a bare string, number or array, which has no keys to save under.
    if (!value || value->GetDictionary() == nullptr)
        return 0;
    // All entries are saved before the first load, so each loader runs with the whole dictionary
    // stored.
    for (const vexil::PrefEntry& entry : *value->GetDictionary())
        BUPrefs::SaveValue(entry.key, entry.value);
    for (const vexil::PrefEntry& entry : *value->GetDictionary()) {
        LoadEveryWay(entry.key);
        // Preferences outlive this call, so each key is reset to keep one input from affecting the
        // next.
        BUPrefs::SaveCFType(entry.key, nullptr);
    }
    return 0;
}
