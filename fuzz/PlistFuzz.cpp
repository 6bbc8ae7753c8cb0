// Any bytes through the property-list reader; whatever it accepts must write
// and read back to an identical value.

#include "foundation/PlistCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<vexil::PrefValue> value =
        vexil::ReadPlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    std::optional<vexil::PrefValue> again = vexil::ReadPlist(vexil::WritePlist(*value));
    if (!again || !(*again == *value))
        std::abort();
    return 0;
}
