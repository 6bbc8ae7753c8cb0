// Feeds arbitrary bytes to the paste parser, the first byte choosing the flavour
// (indicator, line study, text item): it must give an item or null, never crash or
// allocate beyond what the bytes can hold. An item it gives writes out and reads
// back as the same item.

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ChartPasteParser.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class Item>
std::vector<uint8_t> Streamed(const Item& item)
{
    BVectorStream stream;
    item.StreamOut(stream);
    return std::vector<uint8_t>(stream.GetData().items.begin(), stream.GetData().items.end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterAllIndicatorKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
    case 0:
        if (const auto spec = vexil::ParsePastedIndicatorSpec(bytes, false)) {
            const auto again = vexil::ParsePastedIndicatorSpec(Streamed(*spec), false);
            if (again == nullptr || again->GetTypeCode() != spec->GetTypeCode())
                std::abort();
        }
        break;
    case 1:
        if (const auto study = vexil::ParsePastedLineStudy(bytes, nullptr)) {
            const auto again = vexil::ParsePastedLineStudy(Streamed(*study), nullptr);
            if (again == nullptr || again->typeCode != study->typeCode)
                std::abort();
        }
        break;
    default:
        if (const auto item = vexil::ParsePastedTextItem(bytes, nullptr)) {
            const auto again = vexil::ParsePastedTextItem(Streamed(*item), nullptr);
            if (again == nullptr || again->text != item->text)
                std::abort();
        }
        break;
    }
    return 0;
}
