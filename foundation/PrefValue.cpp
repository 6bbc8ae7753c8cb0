/*
 * Stores one preference value in a variant and implements number conversion, dictionary access and
 * comparison on it. Dictionaries are vectors sorted by key, so Find, Set and Remove share one
 * binary search, LowerBound, which works only while that order holds. Set is the one place that
 * inserts entries, and the dictionary constructor goes through it as well. Equality recurses
 * through nested arrays and dictionaries, and Set uses it to tell whether a value really changed.
 */
#include "foundation/PrefValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vexil {

namespace {

// Truncates toward zero and clamps to T's range; NaN gives 0.
template <class T>
T SaturateReal(double d)
{
    // NaN must be handled first, as it fails both comparisons below and converting it to an
    // integer is undefined.
    if (std::isnan(d))
        return 0;
    if (d <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // For int64_t the limit rounds up to 2^63 as a double, so >= catches 2^63 itself, and every
    // smaller double fits the cast.
    if (d >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(d);
}

// Reads either number kind as T and leaves out untouched for other kinds.
template <class T>
bool NarrowNumber(const std::variant<BCFString, int64_t, double, bool, PrefBytes, PrefDate, PrefArray,
                                     PrefDictionary>& v,
                  T& out)
{
    if (const int64_t* i = std::get_if<int64_t>(&v))
    {
        // Passing through unsigned types keeps the low bits: 300 read as int8_t gives 44, and 200
        // gives -56.
        out = T(std::make_unsigned_t<T>(uint64_t(*i)));
        return true;
    }
    if (const double* d = std::get_if<double>(&v))
    {
        out = SaturateReal<T>(*d);
        return true;
    }
    return false;
}

// The first entry whose key is not below key (const or not, as entries is).
template <class Entries>
auto LowerBound(Entries& entries, std::u16string_view key)
{
    return std::lower_bound(entries.begin(), entries.end(), key, [](const PrefEntry& e, std::u16string_view k) {
        return ComparePrefKeys(e.key.View(), k) < 0;
    });
}

} // namespace

int ComparePrefKeys(std::u16string_view a, std::u16string_view b)
{
    // Compares code units, not code points, so U+1F600, stored as D83D DE00, sorts before U+FF01.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

PrefValue::PrefValue() : mValue(PrefDictionary()) {}
PrefValue::PrefValue(const BCFString& text) : mValue(text) {}
PrefValue::PrefValue(const char* macRoman) : mValue(BCFString(macRoman)) {}
PrefValue::PrefValue(int64_t number) : mValue(number) {}
// Without this overload a plain int would convert equally well to int64_t, double or bool, and the
// call would be ambiguous.
PrefValue::PrefValue(int32_t number) : mValue(int64_t(number)) {}
PrefValue::PrefValue(double number) : mValue(number) {}
PrefValue::PrefValue(bool flag) : mValue(flag) {}
PrefValue::PrefValue(PrefBytes bytes) : mValue(std::move(bytes)) {}
PrefValue::PrefValue(PrefDate date) : mValue(date) {}
PrefValue::PrefValue(PrefArray items) : mValue(std::move(items)) {}
PrefValue::PrefValue(PrefDictionary entries) : mValue(std::in_place_type<PrefDictionary>)
{
    // Keep the sorted, unique-key invariant whatever order the caller used; a
    // later entry of the same key wins, as in a file.
    for (PrefEntry& e : entries)
        Set(e.key, std::move(e.value));
}

bool PrefValue::GetNumber(char& out) const
{
    // Read as int8_t so that reals saturate at -128 and 127 whether or not char is signed on the
    // platform.
    int8_t narrow = 0;
    if (!NarrowNumber(mValue, narrow))
        return false;
    out = char(narrow);
    return true;
}

bool PrefValue::GetNumber(int16_t& out) const { return NarrowNumber(mValue, out); }
bool PrefValue::GetNumber(int32_t& out) const { return NarrowNumber(mValue, out); }
bool PrefValue::GetNumber(int64_t& out) const { return NarrowNumber(mValue, out); }

bool PrefValue::GetNumber(double& out) const
{
    if (const int64_t* i = std::get_if<int64_t>(&mValue))
    {
        // Integers beyond 2^53 may be rounded here, as a double cannot hold them all.
        out = double(*i);
        return true;
    }
    if (const double* d = std::get_if<double>(&mValue))
    {
        out = *d;
        return true;
    }
    return false;
}

const PrefValue* PrefValue::Find(const BCFString& key) const
{
    const PrefDictionary* entries = GetDictionary();
    if (!entries)
        return nullptr;
    auto it = LowerBound(*entries, key.View());
    // LowerBound gives the place where the key would stand, so the entry there may hold a greater
    // key and has to be compared.
    if (it == entries->end() || ComparePrefKeys(it->key.View(), key.View()) != 0)
        return nullptr;
    return &it->value;
}

// The returned pointer of an earlier Find may dangle after this call, since inserting moves
// entries of the vector.
bool PrefValue::Set(const BCFString& key, PrefValue value)
{
    if (!GetDictionary())
        mValue = PrefDictionary();
    PrefDictionary& entries = std::get<PrefDictionary>(mValue);
    auto it = LowerBound(entries, key.View());
    if (it != entries.end() && ComparePrefKeys(it->key.View(), key.View()) == 0)
    {
        // Identity is by kind too: replacing integer 1 with real 1.0 counts as a change and
        // returns true.
        if (it->value == value)
            return false;
        it->value = std::move(value);
        return true;
    }
    // A null key is stored as the empty key it reads as.
    entries.insert(it, PrefEntry{key.IsNull() ? BCFString() : key, std::move(value)});
    return true;
}

bool PrefValue::Remove(const BCFString& key)
{
    PrefDictionary* entries = std::get_if<PrefDictionary>(&mValue);
    if (!entries)
        return false;
    auto it = LowerBound(*entries, key.View());
    if (it == entries->end() || ComparePrefKeys(it->key.View(), key.View()) != 0)
        return false;
    // Erasing closes the gap, so the remaining entries stay sorted.
    entries->erase(it);
    return true;
}

bool PrefValue::operator==(const PrefValue& other) const
{
    // Kinds must match before contents are compared, which also lets the cases below read other
    // with the same getter.
    if (mValue.index() != other.mValue.index())
        return false;
    switch (GetKind())
    {
    case Kind::String:
        return GetString()->View() == other.GetString()->View();
    case Kind::Integer:
        return std::get<int64_t>(mValue) == std::get<int64_t>(other.mValue);
    case Kind::Real:
    {
        double a = std::get<double>(mValue), b = std::get<double>(other.mValue);
        // Comparing bits makes a NaN equal to the same NaN, and keeps 0.0 and -0.0 apart.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    case Kind::Boolean:
        return *GetBoolean() == *other.GetBoolean();
    case Kind::Data:
        return *GetData() == *other.GetData();
    case Kind::Date:
        return *GetDate() == *other.GetDate();
    case Kind::Array:
        return *GetArray() == *other.GetArray();
    case Kind::Dictionary:
    {
        const PrefDictionary& a = *GetDictionary();
        const PrefDictionary& b = *other.GetDictionary();
        // Walking both in step is enough because each is sorted with unique keys; the
        // four-iterator form also returns false for different lengths.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PrefEntry& x, const PrefEntry& y) {
            return x.key.View() == y.key.View() && x.value == y.value;
        });
    }
    }
    return false;
}

} // namespace vexil
