/*
 * Rebuilds indicator specs, line studies and text items from clipboard bytes. Each public function
 * passes a reader to ReadBytes, which sets up the stream and turns stream errors and failed
 * allocations into null. Where the class depends on a stored code, the reader looks ahead for it,
 * rewinds and then reads the item from its start.
 */
#include "charts/ChartPasteParser.h"

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <cmath>
#include <limits>
#include <new>

namespace vexil {
namespace {

// Runs read over a read-only stream of the bytes; null when the bytes are too many
// for a stream or read throws.
template <class Read>
auto ReadBytes(const std::vector<uint8_t>& bytes, Read read) -> decltype(read(std::declval<BDataStream&>()))
{
    // The stream takes an int32 length, so a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int32_t>::max()))
        return nullptr;
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    try {
        return read(stream);
    } catch (const BException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// Sizes in points a text item may ask for; far beyond them a drawing stalls.
constexpr int32_t kMaxPastedSize = 1000;

// Runs after the item is read, because bytes of the right length can still hold NaN or infinite
// numbers and absurd sizes. Both size limits are inclusive, 0 and 1000.
bool IsSane(const CChartTextItem& item)
{
    return std::isfinite(item.price.GetScaled()) && std::isfinite(item.xOffset) && std::isfinite(item.yOffset) &&
           item.textSize >= 0 && item.textSize <= kMaxPastedSize && item.symbolSize >= 0 &&
           item.symbolSize <= kMaxPastedSize;
}

// One price that is not finite rejects the whole study.
bool IsSane(const CLineStudy& study)
{
    for (const BPrice& price : study.prices.items)
        if (!std::isfinite(price.GetScaled()))
            return false;
    return true;
}

} // namespace

std::shared_ptr<CIndicatorSpec> ParsePastedIndicatorSpec(const std::vector<uint8_t>& bytes, bool refresh)
{
    return ReadBytes(bytes, [refresh](BDataStream& stream) -> std::shared_ptr<CIndicatorSpec> {
        // The identity after version and id names the kind that reads the rest.
        stream.ReadLong();
        stream.ReadLong();
        CIndicatorIdentityRec identity;
        identity.StreamIn(stream);
        // An unregistered type code is refused before anything is created for it.
        if (GetIndicatorClassCode(identity.typeCode) == 0)
            return nullptr;
        std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
        if (spec == nullptr)
            return nullptr;
        // The look-ahead consumed the version, id and identity, which StreamIn expects to read
        // itself.
        stream.Rewind();
        spec->StreamIn(stream, false, refresh);
        return spec;
    });
}

std::shared_ptr<CLineStudy> ParsePastedLineStudy(const std::vector<uint8_t>& bytes, EventTarget* target)
{
    return ReadBytes(bytes, [target](BDataStream& stream) -> std::shared_ptr<CLineStudy> {
        stream.ReadLong();
        stream.ReadLong();
        // The type code is the third long; the rewind lets the factory's study read all three
        // again.
        const int32_t typeCode = stream.ReadLong();
        stream.Rewind();
        std::shared_ptr<CLineStudy> study = CreateLineStudy(typeCode, nullptr, &stream, target, false);
        return study != nullptr && IsSane(*study) ? study : nullptr;
    });
}

std::shared_ptr<CChartTextItem> ParsePastedTextItem(const std::vector<uint8_t>& bytes, EventTarget* target)
{
    return ReadBytes(bytes, [target](BDataStream& stream) -> std::shared_ptr<CChartTextItem> {
        // Text items have a single class, so no look-ahead is needed; a BException from the
        // constructor becomes null in ReadBytes.
        auto item = std::make_shared<CChartTextItem>(stream, target, false);
        return IsSane(*item) ? item : nullptr;
    });
}

} // namespace vexil
