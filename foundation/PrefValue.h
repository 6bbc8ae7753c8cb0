#pragma once
// The one preference value type: a string, an integer, a real, a boolean,
// bytes, a date, an array or a dictionary, as a property list holds them.

#include "foundation/BCFString.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace vexil {

class PrefValue;
struct PrefEntry;

// A moment in whole seconds since 1970-01-01 00:00:00 UTC; a property list
// holds years 0000..9999 only, so moments outside are written clamped.
struct PrefDate
{
    int64_t unixSeconds = 0;
    bool operator==(const PrefDate&) const = default;
};

using PrefBytes = std::vector<uint8_t>;
using PrefArray = std::vector<PrefValue>;
// Sorted by key code units (case-sensitive), each key once.
using PrefDictionary = std::vector<PrefEntry>;

// A shared, immutable value; null stands for "no value".
using PrefRef = std::shared_ptr<const PrefValue>;

class PrefValue
{
public:
    // The alternatives, in the order of the variant below.
    enum class Kind : uint8_t { String, Integer, Real, Boolean, Data, Date, Array, Dictionary };

    // An empty dictionary.
    PrefValue();
    PrefValue(const BCFString& text);
    PrefValue(const char* macRoman);
    PrefValue(int64_t number);
    PrefValue(int32_t number);
    PrefValue(double number);
    PrefValue(bool flag);
    PrefValue(PrefBytes bytes);
    PrefValue(PrefDate date);
    PrefValue(PrefArray items);
    PrefValue(PrefDictionary entries);

    Kind GetKind() const { return Kind(mValue.index()); }
    bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Real; }

    // The held alternative, or nullptr when the value is of another kind.
    const BCFString* GetString() const { return std::get_if<BCFString>(&mValue); }
    const bool* GetBoolean() const { return std::get_if<bool>(&mValue); }
    const PrefBytes* GetData() const { return std::get_if<PrefBytes>(&mValue); }
    const PrefDate* GetDate() const { return std::get_if<PrefDate>(&mValue); }
    const PrefArray* GetArray() const { return std::get_if<PrefArray>(&mValue); }
    const PrefDictionary* GetDictionary() const { return std::get_if<PrefDictionary>(&mValue); }

    // A number read as the given width. Integers narrow by keeping the low bits
    // (two's complement); reals truncate toward zero and saturate at the width's
    // limits (NaN gives 0). False, with out unchanged, for a value that is no number.
    bool GetNumber(char& out) const;
    bool GetNumber(int16_t& out) const;
    bool GetNumber(int32_t& out) const;
    bool GetNumber(int64_t& out) const;
    bool GetNumber(double& out) const;

    // Dictionary access; Find gives nullptr when absent or when this is no dictionary.
    const PrefValue* Find(const BCFString& key) const;
    // Sets key to value (a non-dictionary first becomes an empty dictionary).
    // Returns false when the key already held an identical value.
    bool Set(const BCFString& key, PrefValue value);
    // Removes key; returns whether it was present.
    bool Remove(const BCFString& key);

    // Identical kind and contents: strings case-sensitively, reals bit for bit.
    bool operator==(const PrefValue& other) const;
    bool operator!=(const PrefValue& other) const { return !(*this == other); }

private:
    std::variant<BCFString, int64_t, double, bool, PrefBytes, PrefDate, PrefArray, PrefDictionary> mValue;
};

struct PrefEntry
{
    BCFString key;
    PrefValue value;
};

// Code-unit order of two keys: negative, 0 or positive.
int ComparePrefKeys(std::u16string_view a, std::u16string_view b);

} // namespace vexil
