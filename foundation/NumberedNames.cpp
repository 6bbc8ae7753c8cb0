/*
 * Derives the next name of a series by taking the current name apart from its end: a number after
 * a blank, then the suffix, then the base. MakeNextName does the work, and the other two functions
 * only choose the suffix. The pieces also decide where an overlong result is shortened.
 */
#include "foundation/NumberedNames.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"

#include <algorithm>
#include <string>

namespace {

bool IsNameDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal text of digits + 1, leading zeros dropped; digits hold a non-zero value.
// Works on the text so that no length of number can overflow.
std::u16string Increment(std::u16string_view digits)
{
    // One digit is always left: "007" becomes "7" here and "8" in the end.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove_prefix(1);
    std::u16string out(digits);
    size_t i = out.size();
    // Carries through trailing nines: "199" becomes "200", while "99" turns to "00", leaves i at 0
    // and gets a leading 1 for "100".
    while (i > 0 && out[i - 1] == u'9')
        out[--i] = u'0';
    if (i == 0)
        out.insert(out.begin(), u'1');
    else
        ++out[i - 1];
    return out;
}

constexpr int32_t kCommonStringCopy = 110002;

} // namespace

void MakeNextName(BCFStringMut& name, const BCFString& suffix, int32_t maxLength)
{
    const std::u16string_view text = name.View();
    const size_t n = text.size();
    if (n == 0)
        return;

    size_t digits = 0;
    while (digits < n && IsNameDigit(text[n - 1 - digits]))
        ++digits;
    // Only digits after a blank are a number part: "2024" is a name, not a number.
    const bool numbered = digits > 0 && digits < n && text[n - 1 - digits] == u' ';
    const size_t r = numbered ? digits : 0;
    // The blank goes with the number. "Chart Copy 2" has 12 units, so beforeNumber is 10, and
    // taking off " Copy" leaves a baseLength of 5.
    const size_t beforeNumber = n - (numbered ? r + 1 : 0);

    const size_t s = size_t(suffix.GetLength());
    const bool hasSuffix = s > 0 && beforeNumber >= s &&
                           BCFString(std::u16string(text.substr(beforeNumber - s, s))).IsEqual(suffix, false);
    const size_t baseLength = beforeNumber - (hasSuffix ? s : 0);
    const std::u16string_view number = text.substr(n - r, r);
    // Also true for an empty number, so a name without one gets " 1" appended; "Untitled 0"
    // likewise becomes "Untitled 0 1".
    const bool zero = std::all_of(number.begin(), number.end(), [](char16_t c) { return c == u'0'; });

    std::u16string next(text);
    // A missing suffix comes before any counting: "Chart 2" becomes "Chart 2 Copy", not "Chart 3".
    if (s > 0 && !hasSuffix)
        next.append(suffix.View());
    else if (zero)
        next.append(u" 1");
    else
        next.replace(n - r, r, Increment(number));

    if (maxLength > 0 && next.size() > size_t(maxLength)) {
        // Cuts from the base so that suffix and number survive. With maxLength 10, "Chart Copy 3"
        // is 2 units too long and becomes "Cha Copy 3". Only when the whole base is not enough is
        // the end cut as well.
        const size_t cut = std::min(next.size() - size_t(maxLength), baseLength);
        next.erase(baseLength - cut, cut);
        if (next.size() > size_t(maxLength))
            next.resize(size_t(maxLength));
    }
    name = BCFString(std::move(next));
}

void MakeNumberedName(BCFStringMut& name, int32_t maxLength)
{
    MakeNextName(name, BCFString(), maxLength);
}

void MakeCopyName(BCFStringMut& name, int32_t maxLength)
{
    MakeNextName(name, BCFString(" ") + GetCommonString(kCommonStringCopy), maxLength);
}
