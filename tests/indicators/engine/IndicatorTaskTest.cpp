/*
 * Checks how an indicator calculates, on a task of its own or in the calling thread, and what it
 * tells its event target meanwhile. The tests feed a CIndicator with SetInputData or SetSpec, then
 * compare the change bits gathered by the recorder, the state and the result series. Start events
 * arrive during the call itself, while a task's result is posted and reaches the recorder only
 * once the target is pumped. The gate reached through the test spec steers and counts the runs, so
 * a test sets its flags before it hands over the input.
 */
#include "indicators/engine/CIndicator.h"

#include "foundation/EventTarget.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/TestIndicatorKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using vexil::test::CalcGate;
using vexil::test::TestIndicatorKind;

// Records the change bits of every 'IndC' that reaches the target.
class ChangeRecorder : public vexil::EventHandler
{
public:
    std::vector<uint32_t> bits;

    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (event.GetKind() != vexil::kEventIndicatorChanged)
            return vexil::kEventNotHandledErr;
        // An event without the parameter is recorded as 0, so it still shows up as an extra entry
        // when a test compares the whole list.
        bits.push_back(event.GetUInt32(vexil::kIndicatorEventChangeBits).value_or(0));
        return 0;
    }
};

class IndicatorTaskTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        target.InstallHandler(&recorder);
    }

    // Pumps the target until an event with these bits arrived (true) or a generous
    // bound ran out (false).
    bool WaitForBits(uint32_t wanted)
    {
        // At least 1 ms per round gives the task some ten seconds before the wait fails. Pumping
        // belongs in the loop, since a posted event is not delivered by waiting alone.
        for (int i = 0; i < 10000; ++i) {
            target.Pump();
            // The whole list is searched, so an event recorded before the call satisfies the wait
            // too. A test that waits for the same bits twice has to clear the list in between.
            for (uint32_t b : recorder.bits)
                if (b == wanted)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits for something the task thread changes, without pumping the target, so posted events
    // stay queued. The condition is evaluated once more after the loop, so it has to stay true
    // once it has become true.
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 10000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    }

    // Lines whose Close and Volume are the given values, a day apart.
    static CIndicatorData Series(const std::vector<double>& values)
    {
        CIndicatorData data;
        for (size_t i = 0; i < values.size(); ++i) {
            CQuoteLineRec line;
            line.date = 0xBDFE3B80u + uint32_t(i) * 86400;
            line.close = BPrice::FromDouble(values[i]);
            line.volume = BPrice::FromDouble(values[i]);
            data.series.GetLines().items.push_back(line);
        }
        // Comes after the loop because the valid range is to span the lines just added.
        data.SetWholeSeries(vexil::kPeriodicityDaily);
        return data;
    }

    static std::vector<double> Closes(const CIndicatorData& data)
    {
        std::vector<double> closes;
        for (int32_t i = 0; i < data.GetCount(); ++i)
            closes.push_back(data.series[i].close.GetDouble());
        return closes;
    }

    vexil::QueuedEventTarget target;
    ChangeRecorder recorder;
};

TEST_F(IndicatorTaskTest, TaskAnnouncesTheStartAtOnceAndTheResultByPost)
{
    CIndicator indicator(std::make_shared<TestIndicatorKind>(), true, nullptr, &target, true, false);
    indicator.SetInputData(Series({1, 2, 3}));
    // Nothing has been pumped yet, so the 6 can only have been delivered inside SetInputData. The
    // 10 needs WaitForBits.
    ASSERT_EQ(recorder.bits, std::vector<uint32_t>{6});
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_EQ(recorder.bits, (std::vector<uint32_t>{6, 10}));
    EXPECT_EQ(indicator.GetState(), vexil::kIndicatorComputed);
    EXPECT_EQ(Closes(indicator.GetResultData(-1)), (std::vector<double>{1, 2, 3}));
}

// Charts and templates are read with many indicators that are discarded before
// they calculate: their tasks must not cost a thread each.
TEST_F(IndicatorTaskTest, TaskThreadStartsWithTheFirstCalculation)
{
    // Linux keeps one entry per thread of the process in this directory, so the number of entries
    // is the number of threads.
    auto threads = [] {
        auto entries = std::filesystem::directory_iterator("/proc/self/task");
        return std::distance(begin(entries), end(entries));
    };
    const auto before = threads();
    std::vector<std::unique_ptr<CIndicator>> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(std::make_unique<CIndicator>(std::make_shared<TestIndicatorKind>(), true, nullptr, &target,
                                                    true, false));
    EXPECT_EQ(threads(), before);
    // The indicator already has its engine here, although the thread count has not moved.
    EXPECT_TRUE(idle.front()->HasEngine());

    idle.front()->SetInputData(Series({4, 5}));
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_EQ(Closes(idle.front()->GetResultData(-1)), (std::vector<double>{4, 5}));
    // Destroys one indicator whose task ran and nineteen whose task never started; both kinds have
    // to end cleanly while the target still exists.
    idle.clear();
}

TEST_F(IndicatorTaskTest, EmptyInputGivesAnEmptyValidResult)
{
    for (const bool withTask : {true, false}) {
        SCOPED_TRACE(withTask);
        recorder.bits.clear();
        CIndicator indicator(std::make_shared<TestIndicatorKind>(), withTask, nullptr, &target, true, false);
        indicator.SetInputData(CIndicatorData());
        // 14 is 6 | 10: start and result are announced in one event. It is there without pumping
        // even with a task, so empty input is settled inside SetInputData.
        EXPECT_EQ(recorder.bits, std::vector<uint32_t>{14});
        EXPECT_EQ(indicator.GetState(), vexil::kIndicatorComputed);
        const CIndicatorData result = indicator.GetResultData(-1);
        EXPECT_EQ(result.GetCount(), 0);
        EXPECT_EQ(result.first, 0);
        // First 0 and last -1 form the empty range, matching the count of 0.
        EXPECT_EQ(result.last, -1);
    }
}

TEST_F(IndicatorTaskTest, SpecReplacementsAnnounceOnlyWhatChanged)
{
    for (const bool withTask : {true, false}) {
        SCOPED_TRACE(withTask);
        auto spec = std::make_shared<TestIndicatorKind>();
        const std::shared_ptr<CalcGate> gate = spec->gate;
        {
            CIndicator indicator(spec, withTask, nullptr, &target, true, false);
            indicator.SetInputData(Series({4, 5}));
            // With a task the result has to be waited for; without one it must be complete as soon
            // as SetInputData returns.
            ASSERT_TRUE(withTask ? WaitForBits(10) : indicator.GetState() == vexil::kIndicatorComputed);
            recorder.bits.clear();

            // An equal clone counts as no change: SetSpec returns false and sends no event, even
            // though the object is a different one.
            EXPECT_FALSE(indicator.SetSpec(indicator.GetSpec()->Clone()));
            EXPECT_TRUE(recorder.bits.empty());

            std::shared_ptr<CIndicatorSpec> recoloured = indicator.GetSpec()->Clone();
            recoloured->lines[0].line.colors.dark = BRGBAColorRec{1, 0, 0, 1};
            EXPECT_TRUE(indicator.SetSpec(recoloured));
            EXPECT_EQ(recorder.bits, std::vector<uint32_t>{1});
            EXPECT_EQ(indicator.GetState(), vexil::kIndicatorComputed);
        }
        // The task has ended: any calculation the recolouring had started has run.
        EXPECT_EQ(gate->started, 1);
    }
}

// SetSpec validates the replacement and compares the validated values. The clone carries the 0,
// validation raises it to 1, and this differs from what the last run used, so a mere recolouring
// leads to a second run. The bits are 11 = 1 | 10, the recolouring's 1 joined with the result's
// 10.
TEST_F(IndicatorTaskTest, ValidationThatChangesTheCalculationRecalculates)
{
    auto spec = std::make_shared<TestIndicatorKind>();
    spec->calcParams.longs[vexil::kCalcLongSecond] = 0;   // out of range, never validated
    CIndicator indicator(spec, false, nullptr, &target, true, false);
    indicator.SetInputData(Series({4, 5}));
    recorder.bits.clear();

    std::shared_ptr<CIndicatorSpec> recoloured = indicator.GetSpec()->Clone();
    recoloured->lines[0].line.colors.dark = BRGBAColorRec{1, 0, 0, 1};
    EXPECT_TRUE(indicator.SetSpec(recoloured));
    EXPECT_EQ(recorder.bits, std::vector<uint32_t>{11});
    EXPECT_EQ(indicator.GetSpec()->calcParams.longs[vexil::kCalcLongSecond], 1);
    EXPECT_EQ(spec->gate->started, 2);
}

TEST_F(IndicatorTaskTest, NewInputDuringACalculationRestartsIt)
{
    auto spec = std::make_shared<TestIndicatorKind>();
    const std::shared_ptr<CalcGate> gate = spec->gate;
    gate->hold = true;
    CIndicator indicator(spec, true, nullptr, &target, true, false);
    indicator.SetInputData(Series({1, 1}));
    // The second input must arrive inside a run. Without this wait the task might not have begun,
    // and there would be no calculation to interrupt.
    ASSERT_TRUE(WaitUntil([&] { return gate->started == 1; }));
    indicator.SetInputData(Series({7, 8, 9}));
    // The gate still holds, so a second start is possible only if the first run was abandoned
    // rather than finished.
    ASSERT_TRUE(WaitUntil([&] { return gate->started == 2; }));
    gate->hold = false;
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_EQ(gate->unwound, 1);
    EXPECT_EQ(Closes(indicator.GetResultData(-1)), (std::vector<double>{7, 8, 9}));
}

// The gate is never released, so the destructor itself has to cancel the held run. The count of
// unwound runs is read right after the block without waiting, which holds only if the destructor
// returns after the task has left the calculation.
TEST_F(IndicatorTaskTest, DestroyingDuringACalculationWaitsForTheTask)
{
    auto spec = std::make_shared<TestIndicatorKind>();
    const std::shared_ptr<CalcGate> gate = spec->gate;
    gate->hold = true;
    {
        CIndicator indicator(spec, true, nullptr, &target, true, false);
        indicator.SetInputData(Series({1}));
        ASSERT_TRUE(WaitUntil([&] { return gate->started == 1; }));
    }
    EXPECT_EQ(gate->unwound, 1);
}

TEST_F(IndicatorTaskTest, FailedCalculationLeavesTheTaskServing)
{
    auto spec = std::make_shared<TestIndicatorKind>();
    const std::shared_ptr<CalcGate> gate = spec->gate;
    gate->throwOnce = true;
    CIndicator indicator(spec, true, nullptr, &target, true, false);
    indicator.SetInputData(Series({1, 2}));
    // The flag is cleared when the failure is raised, so both conditions together mean that the
    // run has begun and has thrown.
    ASSERT_TRUE(WaitUntil([&] { return gate->started == 1 && !gate->throwOnce; }));
    ASSERT_TRUE(WaitUntil([&] { return indicator.GetState() == vexil::kIndicatorNotComputed; }));
    target.Pump();
    // A failed run posts no result event: after pumping, only the start's 6 is recorded.
    EXPECT_EQ(recorder.bits, std::vector<uint32_t>{6});

    indicator.SetInputData(Series({3}));
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_EQ(Closes(indicator.GetResultData(-1)), std::vector<double>{3});
}

TEST_F(IndicatorTaskTest, SideResultsComeBackFromThePrivateCopy)
{
    auto given = std::make_shared<TestIndicatorKind>();
    CIndicator indicator(given, true, nullptr, &target, true, false);
    indicator.SetInputData(Series({2, 4}));
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_TRUE(given->docData.longs.empty());
    EXPECT_TRUE(given->calcData.empty());
    const std::shared_ptr<CIndicatorSpec> current = indicator.GetSpec();
    EXPECT_EQ(current->id, given->id);
    EXPECT_EQ(current->docData.longs.items, std::vector<int32_t>{1});
    EXPECT_EQ(Closes(indicator.GetData(0)), (std::vector<double>{2, 4}));
    // The run left one side series, at index 0. Index 1 lies past it and -5 is negative; both give
    // an empty series instead of an error.
    EXPECT_EQ(indicator.GetData(1).GetCount(), 0);
    EXPECT_EQ(indicator.GetData(-5).GetCount(), 0);
}

// A recalculation hands its side results to the installed spec: a reader holding that
// spec keeps it as it was, and a spec no one else holds takes them where it lies.
TEST_F(IndicatorTaskTest, ARecalculationLeavesASpecAReaderHoldsAsItWas)
{
    CIndicator indicator(std::make_shared<TestIndicatorKind>(), false, nullptr, nullptr, true, false);
    indicator.SetInputData(Series({2, 4}));
    const std::shared_ptr<CIndicatorSpec> held = indicator.GetSpec();
    // Makes the second run in the calling thread. The run number in docData goes from 1 to 2 in a
    // new spec, because held still owns the old one.
    indicator.Invalidate();
    EXPECT_EQ(held->docData.longs.items, std::vector<int32_t>{1});
    ASSERT_EQ(held->calcData.size(), 1u);
    EXPECT_EQ(indicator.GetSpec()->docData.longs.items, std::vector<int32_t>{2});
    EXPECT_NE(indicator.GetSpec(), held);

    // Kept as a raw pointer on purpose: a shared_ptr here would count as a reader and force the
    // next run to make another copy.
    const CIndicatorSpec* const installed = indicator.GetSpec().get();
    indicator.SetInputData(Series({6, 8, 10}));
    EXPECT_EQ(indicator.GetSpec().get(), installed) << "no one held it: no new copy";
    EXPECT_EQ(indicator.GetSpec()->docData.longs.items, std::vector<int32_t>{3});
    EXPECT_EQ(Closes(indicator.GetData(0)), (std::vector<double>{6, 8, 10}));
    EXPECT_EQ(held->docData.longs.items, std::vector<int32_t>{1});
    EXPECT_EQ(held->calcData[0].GetCount(), 2);
}

// A document kind: its run reads the document's name, as trading systems do, and
// hands it back with its side results.
class DocumentTestKind : public TestIndicatorKind
{
public:
    // Has to create this class: a copy made as the base kind would lose the ApplyCalculatedValues
    // override below.
    std::shared_ptr<CIndicatorSpec> Clone() const override { return std::make_shared<DocumentTestKind>(*this); }
    void ApplyCalculatedValues(const CIndicatorSpec& calculated) override
    {
        CIndicatorSpec::ApplyCalculatedValues(calculated);
        // Brings back the texts the run started with. This is what could overwrite a rename made
        // in the meantime.
        displayParams.texts = calculated.displayParams.texts;
    }
};

TEST_F(IndicatorTaskTest, RenameDuringACalculationOutlivesItsResult)
{
    auto spec = std::make_shared<DocumentTestKind>();
    spec->displayParams.texts.items = {BCFString("Dip Buyer")};
    const std::shared_ptr<CalcGate> gate = spec->gate;
    gate->hold = true;
    CIndicator indicator(spec, true, nullptr, &target, true, false);
    indicator.SetInputData(Series({1, 2}));
    // The run has to have taken its copy with the old name before the rename, or there would be no
    // stale name to bring back.
    ASSERT_TRUE(WaitUntil([&] { return gate->started == 1; }));

    // The document is renamed while its run goes on: the calculation is the same.
    std::shared_ptr<CIndicatorSpec> renamed = indicator.GetSpec()->Clone();
    renamed->displayParams.texts.items = {BCFString("Dip Buyer 2")};
    ASSERT_TRUE(indicator.SetSpec(renamed));
    gate->hold = false;
    ASSERT_TRUE(WaitForBits(10));
    EXPECT_EQ(gate->started, 1);
    const std::shared_ptr<CIndicatorSpec> current = indicator.GetSpec();
    // The finished run still carries "Dip Buyer", yet the newer name stays, while the run number
    // and the result are taken over.
    EXPECT_EQ(current->displayParams.texts.items, std::vector<BCFString>{BCFString("Dip Buyer 2")});
    EXPECT_EQ(current->docData.longs.items, std::vector<int32_t>{1});
    EXPECT_EQ(Closes(indicator.GetResultData(-1)), (std::vector<double>{1, 2}));
}

TEST_F(IndicatorTaskTest, ValueRangeOfGappedFieldsIsCachedUntilTheNextResult)
{
    auto spec = std::make_shared<TestIndicatorKind>();
    spec->mask = -32;   // Volume, zeros as gaps
    CIndicator indicator(spec, false, nullptr, nullptr, true, false);
    indicator.SetInputData(Series({0, 5, 3}));
    BPrice low, high;
    // The 0 of bar 0 is skipped as a gap, so 0, 5, 3 give 3 to 5.
    indicator.GetValueRange(0, vexil::kAllBarsBound, low, high);
    EXPECT_EQ(low, BPrice::FromDouble(3));
    EXPECT_EQ(high, BPrice::FromDouble(5));

    indicator.GetValueRange(0, 0, low, high);   // bar 0 holds only a gap
    // With no usable value the bounds come back inverted, low above high, and the range cached for
    // all bars must not be returned in their place.
    EXPECT_EQ(low, BPrice::FromDouble(1e16));
    EXPECT_EQ(high, BPrice::FromDouble(-1e16));

    // Replaces the result directly, without a calculation. A cache that survived this would still
    // answer 3 to 5 instead of 1 to 9.
    indicator.StoreResult(Series({9, 1}));
    indicator.GetValueRange(0, vexil::kAllBarsBound, low, high);
    EXPECT_EQ(low, BPrice::FromDouble(1));
    EXPECT_EQ(high, BPrice::FromDouble(9));
}

} // namespace
