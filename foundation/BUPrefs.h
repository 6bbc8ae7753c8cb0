#pragma once
// The gateway to the application's stored settings: typed saves and loads by
// key on the preferences store of the current process context. A load returns
// false and leaves its destination exactly as it was when the key is absent or
// holds a value of another kind (or too few bytes). Saves change memory only;
// Synchronize writes the file.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"
#include "foundation/PrefValue.h"

#include <cstdint>

template <class T> class BVector;
class BCFStringMut;
class BDate;
class BPrice;
class LStr255;
class StHandle;
struct Rect;

class BUPrefs
{
public:
    // Texts.
    static void SaveString(const BCFString& key, const BCFString& value);
    static bool LoadString(const BCFString& key, BCFString& value);
    // A length-prefixed Mac Roman text, stored as a text.
    static void SaveLStr255(const BCFString& key, const LStr255& value);
    // The stored text in Mac Roman, cut to 255 bytes.
    static bool LoadLStr255(const BCFString& key, LStr255& value);
    static bool LoadStr255(const BCFString& key, Str255 value);
    // The Mac Roman byte of the stored text's first character; an empty text counts as absent.
    static bool LoadCharFromString(const BCFString& key, char& value);

    // Numbers; a load converts a number stored at another width (see PrefValue::GetNumber).
    static void SaveChar(const BCFString& key, char value);
    static bool LoadChar(const BCFString& key, char& value);
    static void SaveShort(const BCFString& key, int16_t value);
    static bool LoadShort(const BCFString& key, int16_t& value);
    static void SaveLong(const BCFString& key, int32_t value);
    static bool LoadLong(const BCFString& key, int32_t& value);
    // Stored as the same 32 bits read as int32 (4294967295 is stored as -1).
    static void SaveULong(const BCFString& key, uint32_t value);
    static bool LoadULong(const BCFString& key, uint32_t& value);
    static void SaveLongLong(const BCFString& key, int64_t value);
    static bool LoadLongLong(const BCFString& key, int64_t& value);
    static void SaveDouble(const BCFString& key, double value);
    static bool LoadDouble(const BCFString& key, double& value);
    static void SaveBoolean(const BCFString& key, bool value);
    static bool LoadBoolean(const BCFString& key, bool& value);

    // 8 bytes of data: top, left, bottom, right, each int16 big-endian.
    static void SaveRect(const BCFString& key, const Rect& value);
    static bool LoadRect(const BCFString& key, Rect& value);
    // count bytes (nothing is stored for a negative count or null bytes with a positive count).
    static void SaveData(const BCFString& key, const void* bytes, int32_t count);
    // The first count bytes of the stored data; absent when it holds fewer.
    static bool LoadData(const BCFString& key, void* buffer, int32_t count);

    // A handle's bytes as data; nothing is stored for a null handle.
    static void SaveHandle(const BCFString& key, Handle value);
    static void SaveStHandle(const BCFString& key, const StHandle& value);
    static void SaveHandleHolder(const BCFString& key, const StHandleHolder& value);
    // A new handle of the stored bytes (the caller disposes it); throws
    // BException with the memory status when it cannot be allocated.
    static bool LoadHandle(const BCFString& key, Handle& value);
    // Frees what the holder holds, then holds the loaded handle (none when absent);
    // returns whether the holder holds a handle afterwards.
    static bool LoadHandleHolder(const BCFString& key, StHandleHolder& value);
    // When present, the StHandle takes the new handle and disposes its old one.
    static bool LoadStHandle(const BCFString& key, StHandle& value);

    // Lists, in vector order. A load empties the vector and adds every element
    // through the vector's Insert (so a vector without duplicates keeps one of
    // equal texts); an array with an element of another kind counts as absent.
    static void SaveStringArray(const BCFString& key, const BVector<BCFString>& value);
    static void SaveStringMutArray(const BCFString& key, const BVector<BCFStringMut>& value);
    static bool LoadStringArray(const BCFString& key, BVector<BCFString>& value);
    static bool LoadStringMutArray(const BCFString& key, BVector<BCFStringMut>& value);
    static void SaveNums(const BCFString& key, const BVector<int16_t>& value);
    static bool LoadNums(const BCFString& key, BVector<int16_t>& value);

    // A date as its 32 bits through SaveLong / LoadLong.
    static void SaveDate(const BCFString& key, const BDate& value);
    static bool LoadDate(const BCFString& key, BDate& value);
    // A price as its plain value (scaled value / 100000) through SaveDouble / LoadDouble.
    static void SavePrice(const BCFString& key, const BPrice& value);
    static bool LoadPrice(const BCFString& key, BPrice& value);

    // Any value; a null ref removes the key.
    static void SaveValue(const BCFString& key, const vexil::PrefValue& value);
    static void SaveCFType(const BCFString& key, const vexil::PrefRef& value);
    // The key's value, null when absent.
    static bool CopyValue(const BCFString& key, vexil::PrefRef& value);
    // As CopyValue, but value is written only when the key is present.
    static bool CopyValueIfPresent(const BCFString& key, vexil::PrefRef& value);

    // Writes the store's file when a value changed; false when the write failed.
    static bool Synchronize();
};
