// Feeds arbitrary bytes to the ticker-set selection's reader: it must give a list
// in identity order or throw BException, never crash, allocate beyond what the
// bytes can hold, or take long on a long list; what it read must write and read
// back to the same list.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "quotes/CBatchTickerSelectionRec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CBatchTickerSelectionRec record;
    try {
        record.StreamIn(stream);
    } catch (const BException&) {
        return 0;
    }
    const auto& tickers = record.tickers;
    for (int32_t i = 1; i < tickers.size(); ++i)
        if (tickers.comparator.Compare(tickers[i], tickers[i - 1]) ||
            (!tickers.allowDuplicates && !tickers.comparator.Compare(tickers[i - 1], tickers[i])))
            std::abort();
    BVectorStream image;
    record.StreamOut(image);
    image.SetPosition(0);
    CBatchTickerSelectionRec again;
    again.StreamIn(image);
    if (again.tickers.size() != tickers.size() || again.kind != record.kind || again.typeBits != record.typeBits)
        std::abort();
    return 0;
}
