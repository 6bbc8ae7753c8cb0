#pragma once
// The mutable form of BCFString, used to build texts.

#include "foundation/BCFString.h"

// A text changed in place. Copies into a BCFString are snapshots: a later edit
// of this string never shows in them.
class BCFStringMut : public BCFString
{
public:
    // Empty text. maxLength is accepted for the callers' sake; no limit is enforced.
    explicit BCFStringMut(CFIndex maxLength = 0);
    // A mutable copy of a text.
    BCFStringMut(const BCFString& text, CFIndex maxLength = 0);
    BCFStringMut(const BCFStringMut& other) = default;
    // 8-bit texts in Mac Roman (nullptr gives the empty text).
    BCFStringMut(const char* macRoman);
    BCFStringMut(ConstStr255Param macRoman);
    ~BCFStringMut() override = default;

    BCFStringMut& operator=(const BCFString& other);
    BCFStringMut& operator=(const BCFStringMut& other);
    // Holds the decimal text of the number.
    BCFStringMut& operator=(int32_t value);

    // Appends a, then each of b, c, d that is not nullptr.
    BCFStringMut& Append(const BCFString& a, const BCFString* b = nullptr, const BCFString* c = nullptr,
                         const BCFString* d = nullptr);
    // Append, then one carriage return (13).
    BCFStringMut& AppendLine(const BCFString& a, const BCFString* b = nullptr, const BCFString* c = nullptr,
                             const BCFString* d = nullptr);
    // Append, then two carriage returns.
    BCFStringMut& AppendParagraph(const BCFString& a, const BCFString* b = nullptr, const BCFString* c = nullptr,
                                  const BCFString* d = nullptr);
    // a when not nullptr; each of b, c, d that is not nullptr after a tab (9),
    // so a nullptr a still leaves a tab before b.
    BCFStringMut& AppendTabSeparated(const BCFString* a, const BCFString* b = nullptr, const BCFString* c = nullptr,
                                     const BCFString* d = nullptr);
    // One unit: the 8-bit code sign-extended to 16 bits (callers pass 7-bit codes).
    BCFStringMut& AppendChar(char c);
    // count UTF-16 units (nothing when count <= 0).
    BCFStringMut& AppendCharacters(const UniChar* chars, CFIndex count);
    // A length-prefixed Mac Roman string (nullptr appends nothing).
    BCFStringMut& AppendStr255(ConstStr255Param s);
    // Inserts width - length spaces at the front when the length is below width.
    BCFStringMut& PadLeft(int32_t width);
    // Inserts text at index (cut to 0..length).
    BCFStringMut& Insert(CFIndex index, const BCFString& text);
    BCFStringMut& Clear();
    // Deletes range (cut to the text).
    BCFStringMut& Delete(CFRange range);
    // Deletes the last n units (n cut to the length; nothing when n <= 0).
    BCFStringMut& DeleteRight(int32_t n);
    // Removes every space (U+0020) and no-break space (U+00A0).
    BCFStringMut& RemoveSpaces();
    // Replaces the first occurrence of find (case-sensitive); nothing when absent.
    BCFStringMut& Replace(const BCFString& find, const BCFString& with);
    // Removes every occurrence of one unit.
    BCFStringMut& RemoveCharacter(UniChar c);
    // Replaces count units from index (cut to the text); nothing when count <= 0.
    BCFStringMut& ReplaceRange(CFIndex index, CFIndex count, const BCFString& text);
    // Replaces range (cut to the text); nothing when its length <= 0.
    BCFStringMut& ReplaceCFRange(CFRange range, const BCFString& text);
    // Case mapping without a locale (full mapping: "ß" upper-cases to "SS").
    BCFStringMut& Uppercase();
    BCFStringMut& Lowercase();
    // Replaces the first "xx" with first, then the first "yy" of the result with second.
    BCFStringMut& ReplaceXXYY(const BCFString& first, const BCFString& second);

private:
    // The buffer, unshared, ready to change.
    std::u16string& Edit();
};
