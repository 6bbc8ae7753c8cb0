#pragma once
// Text from fuzz bytes for readers of typed or pasted text.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexil::fuzz {

// The first byte chooses the reading of the rest: odd, UTF-16 units (little end
// first), so every unit reaches the reader; even, one unit per byte. At most
// maxUnits units.
inline std::u16string TextUnits(const uint8_t* data, size_t size, size_t maxUnits)
{
    std::u16string units;
    if (size == 0)
        return units;
    if (data[0] & 1) {
        for (size_t i = 1; i + 1 < size && units.size() < maxUnits; i += 2)
            units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size && units.size() < maxUnits; ++i)
            units.push_back(char16_t(data[i]));
    }
    return units;
}

} // namespace vexil::fuzz
