// Feeds arbitrary bytes to the holiday text reader: it must give holidays in date
// order, each with a date and a name of at most 63 characters, never crash or read
// past the text.

#include "containers/BVector.h"
#include "fuzz/FuzzDataFolder.h"
#include "quotes/HolidayText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        vexil::fuzz::UsePrivateDataFolder();
        return true;
    }();
    (void)ready;
    BVector<char> text;
    text.items.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    const CHolidayList holidays = vexil::ReadHolidayText(text);
    for (int32_t i = 0; i < holidays.size(); ++i) {
        if (!holidays[i].IsValid() || (i > 0 && holidays[i] < holidays[i - 1]))
            std::abort();
    }
    return 0;
}
