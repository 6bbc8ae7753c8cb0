#pragma once
// Filling the counted text fields of the maker's documents.

#include "textimport/FBHQDQRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <string_view>

namespace vexil {

// The Mac Roman text as a length byte and its characters; a text longer than the
// field leaves the field empty (false), since a cut ticker or name would name
// another security.
template <std::size_t Size>
bool StoreStrField(std::array<uint8_t, Size>& field, std::string_view macRoman)
{
    constexpr std::size_t N = Size - 1;
    field.fill(0);
    if (macRoman.size() > N)
        return false;
    field[0] = uint8_t(macRoman.size());
    std::copy(macRoman.begin(), macRoman.end(), field.begin() + 1);
    return true;
}

// The first N characters of the text (a column head may be cut).
template <std::size_t Size>
void StoreStrFieldCut(std::array<uint8_t, Size>& field, std::string_view macRoman)
{
    (void)StoreStrField(field, macRoman.substr(0, Size - 1));
}

} // namespace vexil
