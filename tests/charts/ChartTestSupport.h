#pragma once
// Shared set-up of the chart tests: a fresh process context with the price plot, the
// basic kinds and a test kind whose scale group is its calculation long 0; indicators
// without a task that calculate at once; quote series of closes; and a writer for
// hand-made big-endian fixtures.

#include "charts/CChartFile.h"
#include "foundation/BVectorStream.h"
#include "foundation/MacTypes.h"
#include "indicators/BasicIndicatorKinds.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vexil::test {

inline constexpr int32_t kTestKind = FourCharCode("Tst ");

// A kind that plots its input's Close on the scale group held in calculation long 0.
class ScaleGroupTestSpec : public CIndicatorSpec
{
public:
    ScaleGroupTestSpec()
    {
        identity.typeCode = kTestKind;
        calcParams.longs.push_back(0);
    }
    std::shared_ptr<CIndicatorSpec> Clone() const override { return std::make_shared<ScaleGroupTestSpec>(*this); }
    int32_t GetScaleGroup() const override { return calcParams.longs.empty() ? 0 : calcParams.longs[0]; }
    // The tickers of the calculation block are the extra tickers it reads.
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override
    {
        for (const CTickerID& ticker : calcParams.tickers)
            callback(ticker);
    }
    bool ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker) override
    {
        bool replaced = false;
        for (CTickerID& ticker : calcParams.tickers)
            if (ticker == oldTicker)
            {
                ticker = newTicker;
                replaced = true;
            }
        return replaced;
    }
};

inline void RegisterChartTestKinds()
{
    RegisterPricePlotKind();
    RegisterBasicIndicatorKinds();
    IndicatorKindEntry entry;
    entry.typeCode = kTestKind;
    entry.ownTask = false;
    entry.create = [](const CIndicatorIdentityRec&) { return std::make_shared<ScaleGroupTestSpec>(); };
    entry.copy = [](const CIndicatorSpec& source) {
        return std::make_shared<ScaleGroupTestSpec>(static_cast<const ScaleGroupTestSpec&>(source));
    };
    RegisterIndicatorKind(entry);
}

inline CIndicatorIdentityRec IdentityOf(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return identity;
}

// An indicator of the kind without a task, calculating as soon as it has input.
inline std::shared_ptr<CIndicator> MakeIndicator(int32_t code)
{
    return std::make_shared<CIndicator>(CreateIndicatorSpec(IdentityOf(code), nullptr, nullptr), false, nullptr,
                                        nullptr, true, false);
}

inline std::shared_ptr<CIndicator> MakeScaleGroupIndicator(int32_t group)
{
    auto spec = std::make_shared<ScaleGroupTestSpec>();
    spec->calcParams.longs[0] = group;
    return std::make_shared<CIndicator>(spec, false, nullptr, nullptr, true, false);
}

inline CTickerID Ticker(const char* text)
{
    CTickerID ticker;
    ticker.SetTickerBytes(MakeTickerSymbol(BCFString(text)));
    return ticker;
}

// Lines on consecutive days from 1 Jan 2001 (any date works: only the order counts),
// Close as given, the other prices equal to it.
inline CQuoteLineSeries SeriesOfCloses(const std::vector<double>& closes)
{
    CQuoteLineSeries series;
    uint32_t date = 3061065600u;
    for (double close : closes)
    {
        CQuoteLineRec line;
        line.date = date;
        line.open = line.high = line.low = line.close = BPrice::FromDouble(close);
        series.GetLines().items.push_back(line);
        date += 86400u;
    }
    return series;
}

inline CIndicatorData RangeOf(const CQuoteLineSeries& series)
{
    CIndicatorData range;
    range.Set(series, 0, series.GetCount() - 1, 1, 1);
    return range;
}

// Big-endian fields written out one by one, as a fixture lists them.
struct ByteWriter
{
    Bytes bytes;

    ByteWriter& U8(uint8_t v) { bytes.push_back(v); return *this; }
    ByteWriter& I16(int16_t v) { return U8(uint8_t(uint16_t(v) >> 8)).U8(uint8_t(v)); }
    ByteWriter& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    ByteWriter& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    ByteWriter& I32(int32_t v) { return U32(uint32_t(v)); }
    ByteWriter& Code(const char (&code)[5]) { return U32(uint32_t(FourCharCode(code))); }
    ByteWriter& U64(uint64_t v) { return U32(uint32_t(v >> 32)).U32(uint32_t(v)); }
    ByteWriter& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    ByteWriter& F64(double v) { return U64(std::bit_cast<uint64_t>(v)); }
    ByteWriter& Rgba(float r, float g, float b, float a) { return F32(r).F32(g).F32(b).F32(a); }
    ByteWriter& Grey(float level) { return Rgba(level, level, level, 1.0f); }
    ByteWriter& Zeros(int n) { bytes.insert(bytes.end(), size_t(n), 0); return *this; }
    // int32 byte count, then the bytes.
    ByteWriter& Text(const std::string& text)
    {
        I32(int32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteWriter& Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); return *this; }
};

// What an object writes.
template <class Write>
Bytes Written(Write write)
{
    BVectorStream stream;
    write(stream);
    return BytesOf(stream);
}

class ChartTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        RegisterChartTestKinds();
    }
};

} // namespace vexil::test
