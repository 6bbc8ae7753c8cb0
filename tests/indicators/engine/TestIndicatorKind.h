#pragma once
// A test kind for the indicator engine: its result copies the input's Close and
// Volume; a shared gate can hold a calculation (polling its task) until released,
// count calculations and unwinds, and make one calculation throw.

#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace vexil::test {

inline constexpr int32_t kTestKindCode = FourCharCode("TstK");

struct CalcGate
{
    std::atomic<bool> hold{false};       // calculations wait (polling) while set
    std::atomic<int32_t> started{0};     // calculations begun
    std::atomic<int32_t> unwound{0};     // calculations ended by a task signal
    std::atomic<bool> throwOnce{false};  // the next calculation throws std::runtime_error
};

class TestIndicatorKind : public CIndicatorSpec
{
public:
    std::shared_ptr<CalcGate> gate = std::make_shared<CalcGate>();   // shared by copies
    int32_t mask = 16;

    TestIndicatorKind()
    {
        identity.typeCode = kTestKindCode;
        InitCommon();
        SetDefaults();
    }

    std::shared_ptr<CIndicatorSpec> Clone() const override { return std::make_shared<TestIndicatorKind>(*this); }
    int32_t GetTypeCode() const override { return kTestKindCode; }
    int32_t GetPlottedFieldMask() const override { return mask; }
    void SetDefaults() override { calcParams.longs.items = {14, 1, 1, 9, 1}; }
    bool ValidateParams() override { return ClampParams(); }

    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override
    {
        ++gate->started;
        try {
            PollTask(task);
            while (gate->hold) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                PollTask(task);
            }
        } catch (const BException&) {
            ++gate->unwound;
            throw;
        }
        if (gate->throwOnce.exchange(false))
            throw std::runtime_error("test kind failure");
        CIndicatorData out = MakeOutputSeries(input);
        auto& lines = out.series.GetLines().items;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].close = input.series[int32_t(i)].close;
            lines[i].volume = input.series[int32_t(i)].volume;
        }
        // Side results, as document kinds and multi-series kinds leave them.
        docData.longs.clear();
        docData.longs.push_back(gate->started);
        calcData.assign(1, out);
        return out;
    }
};

} // namespace vexil::test
