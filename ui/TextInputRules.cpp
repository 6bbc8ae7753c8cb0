/*
 * Decides which UTF-16 units reach a text control, from the counts and the filter in a
 * TextFilterState. Typed text is all or nothing: one refused unit or too little room drops the
 * whole input. A whole text loses just its refused units and is then cut to length. Nothing is
 * kept between calls, so the counts passed in must be current.
 */
#include "ui/TextInputRules.h"

#include "foundation/CharacterFilters.h"

namespace vexil {

bool PassesUnfiltered(UniChar unit, bool filterReturn)
{
    return filterReturn ? IsEditingKey(unit) : IsEditingOrEnterKey(unit);
}

std::optional<std::u16string> FilterTextInput(std::u16string_view text, const TextFilterState& state)
{
    if (state.filter == nullptr)
        return std::u16string(text);
    // A lone key that skips the filter adds nothing, yet the room check would still refuse it in a
    // text already over its maximum, so it bypasses that check.
    const bool singleKey = text.size() == 1 && PassesUnfiltered(text[0], state.filterReturn);
    if (!singleKey) {
        // With length 10, selected 3 and maximum 10, three added units fit (10 - 3 + 3 = 10) and a
        // fourth refuses the input.
        int64_t added = 0;
        for (UniChar unit : text)
            if (!PassesUnfiltered(unit, state.filterReturn))
                ++added;
        // 64-bit: an unlimited maximum is close to the int32 limit.
        if (int64_t(state.length) - state.selected + added > state.maximum)
            return std::nullopt;
    }
    std::u16string result(text);
    for (char16_t& unit : result) {
        if (PassesUnfiltered(unit, state.filterReturn))
            continue;
        if (state.noLineEnds && state.filterReturn && IsDialogKey(unit))
            return std::nullopt;
        const UniChar replaced = state.filter(unit);
        if (replaced == kFilterReject)
            return std::nullopt;
        unit = replaced;
    }
    return result;
}

bool ClassicKeyPasses(UniChar key, bool commandDown, const TextFilterState& state)
{
    if (commandDown || state.filter == nullptr || IsEditingOrEnterKey(key))
        return true;
    if (int64_t(state.length) - state.selected + 1 > state.maximum)
        return false;
    return state.filter(key) != kFilterReject;
}

bool IsDeletedLineEnd(UniChar unit)
{
    return IsDialogKey(unit) || unit == u'\n';
}

std::u16string FilterWholeText(std::u16string_view text, const TextFilterState& state)
{
    std::u16string result(text);
    if (state.filter == nullptr || result.empty())
        return result;
    // Walking from the end keeps the indices still to visit valid after an erase.
    for (size_t i = result.size(); i-- > 0;) {
        const UniChar unit = result[i];
        const UniChar replaced = state.noLineEnds && IsDeletedLineEnd(unit) ? kFilterReject : state.filter(unit);
        if (replaced == kFilterReject)
            result.erase(i, 1);
        else
            result[i] = replaced;
    }
    // Cast directly, a negative maximum would become a huge size and cut nothing.
    const size_t maximum = state.maximum < 0 ? 0 : size_t(state.maximum);
    if (result.size() > maximum)
        result.resize(maximum);
    return result;
}

} // namespace vexil
