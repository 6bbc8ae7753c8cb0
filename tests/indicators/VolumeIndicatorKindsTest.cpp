// The volume kinds: set-up, parameters, calculation and legends. Expected values are
// computed by hand from the small series below.
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/CChaikenOscillatorIndicatorSpec.h"
#include "indicators/CEaseOfMovementIndicatorSpec.h"
#include "indicators/CForceIndexIndicatorSpec.h"
#include "indicators/CMFIIndicatorSpec.h"
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"
#include "indicators/COBVIndicatorSpec.h"
#include "indicators/COpenInterestIndicatorSpec.h"
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"
#include "indicators/VolumeIndicatorKinds.h"

#include "foundation/BColorString.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeData;
using vexil::test::Prices;
using vexil::test::Units;

// The legend checks compare only the characters of the result, so this colour pair is just an
// argument the calls need.
const CChartDualRGBARec kVolumeTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

using VolumeIndicatorKindsTest = vexil::test::TestEnvironment;

// Rows of closes and volumes only.
CIndicatorData ClosesAndVolumes(const std::vector<double>& closes, const std::vector<double>& volumes)
{
    // Open, High, Low and open interest stay 0, so a kind tested with these rows gets its expected
    // values from Close and Volume alone.
    std::vector<Prices> rows;
    // The count comes from closes, so volumes must hold at least as many entries. Extra volumes
    // would be ignored.
    for (size_t i = 0; i < closes.size(); ++i)
        rows.push_back(Prices{0, 0, 0, closes[i], volumes[i], 0});
    return MakeData(rows);
}

// Each row takes a freshly built spec through its identity, default parameters and reference
// lines, and validates it last, because validation can rewrite the parameters that the earlier
// checks read.
TEST_F(VolumeIndicatorKindsTest, SetUpAndValidation)
{
    using AccumulationDistribution = CAccumulationDistributionIndicatorSpec;
    const struct
    {
        std::shared_ptr<CIndicatorSpec> spec;
        int32_t code;
        std::vector<int32_t> longs;
        int32_t scaleGroup;
        size_t plotHorzLines;
        // Compared only when plotHorzLines is not 0. The rows without a reference line carry a 0
        // that no check reads.
        double horzLevel;
        // Whether the first ValidateParams call on the defaults reports a change. In this table it
        // does for the kinds whose second long is 0, and does not for the oscillator, whose second
        // long is 3, or for open interest, which has no longs.
        bool validateChanges;
    } cases[] = {
        {std::make_shared<AccumulationDistribution>(), FourCharCode("AcDi"), {1, 0, 1, 14, 1}, 71, 1, 0, true},
        {std::make_shared<CChaikenOscillatorIndicatorSpec>(), FourCharCode("ChOs"), {10, 3, 1, 9, 1}, 71, 1, 0, false},
        {std::make_shared<CEaseOfMovementIndicatorSpec>(), FourCharCode("EOMv"), {14, 0, 1, 9, 1}, 0, 1, 0, true},
        {std::make_shared<CForceIndexIndicatorSpec>(), FourCharCode("Forc"), {2, 0, 1, 9, 1}, 71, 1, 0, true},
        {std::make_shared<CMFIIndicatorSpec>(), FourCharCode("MFIn"), {14, 0, 1, 9, 1}, 10, 1, 20, true},
        {std::make_shared<COBVIndicatorSpec>(), FourCharCode("OBVo"), {1, 0, 1, 14, 1}, 71, 1, 0, true},
        {std::make_shared<CPositiveVolumeIndexIndicatorSpec>(), FourCharCode("PVIn"), {1, 0, 1, 9, 1}, 0, 0, 0, true},
        {std::make_shared<CNegativeVolumeIndexIndicatorSpec>(), FourCharCode("NVIn"), {1, 0, 1, 9, 1}, 0, 0, 0, true},
        {std::make_shared<COpenInterestIndicatorSpec>(), FourCharCode("OInt"), {}, 120, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        CIndicatorSpec& spec = *c.spec;
        EXPECT_EQ(spec.GetTypeCode(), c.code);
        EXPECT_EQ(spec.identity.typeCode, c.code);
        EXPECT_EQ(spec.calcParams.longs.items, c.longs) << spec.GetName(false).ToUTF8();
        EXPECT_EQ(spec.GetScaleGroup(), c.scaleGroup);
        const CIndicatorPlotLinesRec plot = spec.GetDefaultHorzLines();
        // An assertion rather than an expectation: a wrong count ends the test here, before
        // horzLines[0] is read from a list that may be empty.
        ASSERT_EQ(plot.horzLines.items.size(), c.plotHorzLines);
        if (c.plotHorzLines)
        {
            EXPECT_EQ(plot.horzLines[0].level.Nearest(), Units(c.horzLevel));
        }
        EXPECT_EQ(spec.ValidateParams(), c.validateChanges);
        // The second call must find nothing left to change, so one pass has to bring the
        // parameters to a stable state.
        EXPECT_FALSE(spec.ValidateParams());
    }
    // The money flow's reference line is mirrored at 80, in the default grey.
    CMFIIndicatorSpec mfi;
    EXPECT_EQ(mfi.horzLines[0].mirrorMode, 1);
    EXPECT_EQ(mfi.horzLines[0].line.line.colors.dark, (BRGBAColorRec{0.4f, 0.4f, 0.4f, 1}));
    // Open interest: heavy drop lines only, zeros as gaps.
    COpenInterestIndicatorSpec openInterest;
    EXPECT_EQ(openInterest.lines[0].lineShown, 0);
    EXPECT_EQ(openInterest.lines[0].dropLinesShown, 1);
    EXPECT_EQ(openInterest.lines[0].dropLine.width.Nearest(), Units(2));
    // The magnitude 64 is the bit of the open interest field, the same one the Legends test reads
    // from this kind's output.
    EXPECT_EQ(openInterest.GetPlottedFieldMask(), -64);
    // Out-of-range parameters are clamped in one call.
    CChaikenOscillatorIndicatorSpec chaikin(0, 10000);
    // Together with the constructor's 0 and 10000 this puts three longs out of range before the
    // single call: 0 and -5 must rise to 1, and 10000 must drop to 9999.
    chaikin.calcParams.longs[3] = -5;
    EXPECT_TRUE(chaikin.ValidateParams());
    EXPECT_EQ(chaikin.calcParams.longs.items, (std::vector<int32_t>{1, 9999, 1, 1, 1}));
}

TEST_F(VolumeIndicatorKindsTest, TwoNewSpecsDifferOnlyInTheirIdsAndTheFactoryMakesEveryKind)
{
    CForceIndexIndicatorSpec a;
    CForceIndexIndicatorSpec b;
    EXPECT_NE(a.id, b.id);
    // Copying the id removes the one expected difference, so IsEqual then fails if construction
    // leaves anything else it compares different between two instances.
    b.id = a.id;
    EXPECT_TRUE(a.IsEqual(b));

    // Must run before the loop, which asks the factory for these kinds by type code alone.
    vexil::RegisterVolumeIndicatorKinds();
    for (int32_t code :
         {FourCharCode("AcDi"), FourCharCode("ChOs"), FourCharCode("EOMv"), FourCharCode("Forc"), FourCharCode("MFIn"),
          FourCharCode("OBVo"), FourCharCode("PVIn"), FourCharCode("NVIn"), FourCharCode("OInt")})
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = code;
        // Starts as false so that a true seen below can only have been written by the factory.
        bool ownTask = false;
        const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, &ownTask, nullptr);
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->GetTypeCode(), code);
        EXPECT_EQ(ownTask, code != FourCharCode("OInt"));
        // The second request passes no flag pointer and hands in the spec just made. The result
        // must still be of the same kind.
        EXPECT_EQ(CreateIndicatorSpec(identity, nullptr, spec.get())->GetTypeCode(), code);
    }
}

// Each line adds ((Close - Low) - (High - Close)) / (High - Low) x Volume to a running total. The
// last line of the first series gives (7.5 - 2.5) / 10 x 40 = 20, which takes -100 to -80.
TEST_F(VolumeIndicatorKindsTest, AccumulationDistribution)
{
    // High, Low, Close, Volume.
    const CIndicatorData single = MakeData({{0, 12, 8, 12, 100, 0},     // close at the high: +100
                                            {0, 10, 10, 10, 50, 0},     // no range: nothing
                                            {0, 14, 10, 10, 200, 0},    // close at the low: -200
                                            {0, 14, 10, 12, 80, 0},     // middle: nothing
                                            {0, 14, 10, 0, 80, 0},      // no close: carried
                                            {0, 10, 0, 7.5, 40, 0}});   // Low 0 taken as 0: +20
    const CIndicatorData wide = MakeData({{0, 10, 8, 9, 100, 0},
                                          {0, 12, 9, 11, 0, 0},
                                          {0, 11, 7, 10, 200, 0},      // (3 - 2) / 5 x 150 / 3
                                          {0, 13, 10, 13, 300, 0}});   // 6 / 6 x 250 / 3
    const struct
    {
        const CIndicatorData* input;
        int32_t period;
        std::vector<double> close;
        int32_t first;
    } cases[] = {
        {&single, 1, {100, 100, -100, -100, -100, -80}, 0},
        {&single, 0, {100, 100, -100, -100, -100, -80}, 0},   // a period below 1 works as 1
        {&wide, 3, {0, 0, 10, 10 + 250.0 / 3}, 2},
    };
    for (const auto& c : cases)
    {
        CAccumulationDistributionIndicatorSpec spec(c.period);
        const CIndicatorData output = spec.Calculate(*c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.period;
        EXPECT_EQ(output.first, c.first);
        // The running total can be exactly 0, so a 0 in the output has to count as a value.
        EXPECT_EQ(output.zeroIsMissing, 0);
    }
    CAccumulationDistributionIndicatorSpec tooLong(5);
    EXPECT_FALSE(tooLong.Calculate(wide, nullptr).IsValidRange());
}

// The expected values rest on symmetry instead of worked figures: equal periods must cancel to 0,
// and exchanged periods must give mirrored results.
TEST_F(VolumeIndicatorKindsTest, ChaikinOscillator)
{
    const CIndicatorData input = MakeData({{0, 12, 8, 12, 100, 0},
                                           {0, 10, 10, 10, 50, 0},
                                           {0, 14, 10, 10, 200, 0},
                                           {0, 14, 10, 12, 80, 0},
                                           {0, 10, 0, 7.5, 40, 0}});
    CChaikenOscillatorIndicatorSpec equal(3, 3);
    const CIndicatorData flat = equal.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(flat, 16), Units({0, 0, 0, 0, 0}));
    EXPECT_EQ(flat.first, 2);

    // Swapping the periods reverses the sign; both start max - 1 lines in.
    CChaikenOscillatorIndicatorSpec usual(3, 2);
    CChaikenOscillatorIndicatorSpec swapped(2, 3);
    const CIndicatorData a = usual.Calculate(input, nullptr);
    const CIndicatorData b = swapped.Calculate(input, nullptr);
    EXPECT_EQ(a.first, 2);
    EXPECT_EQ(b.first, 2);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(a.series[i].close.Nearest(), (-b.series[i].close).Nearest()) << i;
    // Two outputs of nothing but zeros would also pass the mirror check above, so one line inside
    // the range must differ from 0.
    EXPECT_NE(a.series[3].close.Nearest(), 0);
    EXPECT_EQ(a.series[1].close.Nearest(), 0);   // before the start
}

TEST_F(VolumeIndicatorKindsTest, EaseOfMovement)
{
    // Midpoints 9, 11, 11, 25, 26.
    const CIndicatorData input = MakeData({{0, 10, 8, 9, 100000, 0},
                                           {0, 12, 10, 11, 200000, 0},     // 2 / ((200000 / 1e5) / 2)
                                           {0, 12, 10, 11, 500000, 0},     // no move
                                           {0, 40, 10, 25, 10, 0},         // box rounds to 0: no value
                                           {0, 27, 25, 26, 400000, 0}});   // 1 / ((400000 / 1e5) / 2)
    CEaseOfMovementIndicatorSpec spec(1);
    const CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, 4), Units({0, 2, 0, 0, 0.5}));
    EXPECT_EQ(FieldUnits(output, 16), Units({0, 2, 0, 0, 0.5}));
    EXPECT_EQ(output.first, 1);
}

TEST_F(VolumeIndicatorKindsTest, ForceIndex)
{
    const CIndicatorData input = ClosesAndVolumes({10, 11, 0, 12, 10}, {100, 200, 300, 400, 500});
    const struct
    {
        bool sum;
        std::vector<double> close;
    } cases[] = {
        {false, {0, 200, 0, 0, -1000}},   // a zero Close on either day gives 0
        {true, {0, 200, 200, 200, -800}},
    };
    for (const auto& c : cases)
    {
        CForceIndexIndicatorSpec spec(1);
        // The flag turns the separate forces into a running total, so blank lines repeat 200 and
        // the last becomes 200 - 1000 = -800.
        spec.calcParams.flags[0] = c.sum;
        const CIndicatorData output = spec.Calculate(input, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.sum;
        EXPECT_EQ(output.first, 1);
    }
}

TEST_F(VolumeIndicatorKindsTest, MoneyFlowIndex)
{
    // Typical prices 10, 11, 12, 11, 11 (High = Low = Close), volume 100: positive flows
    // 1100, 1200, negative 1100 (fall), 1100 (no change). Averages with factor 1/2 seeded
    // on lines 1..2: positive 1150, 575, 287.5; negative 0, 550, 825.
    std::vector<Prices> rows;
    // Equal High, Low and Close make the typical price exactly tp, so the flows are simply tp x
    // 100.
    for (double tp : {10, 11, 12, 11, 11})
        rows.push_back(Prices{0, tp, tp, tp, 100, 0});
    CMFIIndicatorSpec spec(2);
    const CIndicatorData output = spec.Calculate(MakeData(rows), nullptr);
    EXPECT_EQ(FieldUnits(output, 16), Units({0, 0, 100, 100 - 100 / (1 + 575.0 / 550), 100 - 100 / (1 + 287.5 / 825)}));
    EXPECT_EQ(output.first, 2);
}

TEST_F(VolumeIndicatorKindsTest, OnBalanceVolume)
{
    const CIndicatorData daily = ClosesAndVolumes({10, 11, 11, 10, 0, 12}, {100, 200, 300, 400, 500, 600});
    const CIndicatorData spaced = ClosesAndVolumes({10, 11, 12, 13, 9}, {100, 0, 300, 600, 900});
    const struct
    {
        const CIndicatorData* input;
        int32_t distance;
        std::vector<double> close;
        int32_t first;
    } cases[] = {
        {&daily, 1, {0, 200, 200, -200, -200, -200}, 1},   // unchanged or zero closes repeat
        {&spaced, 3, {0, 0, 0, 450, -150}, 3},             // averages of non-zero volumes
    };
    for (const auto& c : cases)
    {
        COBVIndicatorSpec spec(c.distance);
        const CIndicatorData output = spec.Calculate(*c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.distance;
        EXPECT_EQ(output.first, c.first);
    }
}

// Both indexes start at 100 and move by the percentage change in Close, the positive one when
// volume rises and the negative one when it falls. In the first series volume drops from 100 to
// 90, so only the negative index takes the 10 percent gain. It then rises to 95, so only the
// positive index takes the 1 / 11.
TEST_F(VolumeIndicatorKindsTest, PositiveAndNegativeVolumeIndex)
{
    const CIndicatorData rising = ClosesAndVolumes({10, 11, 12}, {100, 90, 95});
    const CIndicatorData gap = ClosesAndVolumes({10, 11, 12, 13}, {100, 0, 90, 95});
    const struct
    {
        const CIndicatorData* input;
        std::vector<double> positive, negative;
    } cases[] = {
        {&rising, {0, 100, 100 + 100.0 / 11}, {0, 110, 110}},
        {&gap, {0, 100, 100, 100 + 100.0 / 12}, {0, 100, 100, 100}},   // a zero volume carries
    };
    for (const auto& c : cases)
    {
        CPositiveVolumeIndexIndicatorSpec positive;
        CNegativeVolumeIndexIndicatorSpec negative;
        const CIndicatorData p = positive.Calculate(*c.input, nullptr);
        const CIndicatorData n = negative.Calculate(*c.input, nullptr);
        EXPECT_EQ(FieldUnits(p, 16), Units(c.positive));
        EXPECT_EQ(FieldUnits(n, 16), Units(c.negative));
        EXPECT_EQ(p.first, 1);
        EXPECT_EQ(n.first, 1);
    }
    CPositiveVolumeIndexIndicatorSpec tooLong(3);
    EXPECT_FALSE(tooLong.Calculate(rising, nullptr).IsValidRange());
}

TEST_F(VolumeIndicatorKindsTest, Legends)
{
    CAccumulationDistributionIndicatorSpec ad;
    CChaikenOscillatorIndicatorSpec chaikin;
    CForceIndexIndicatorSpec force;
    CForceIndexIndicatorSpec summed;
    summed.calcParams.flags[0] = 1;
    CMFIIndicatorSpec mfiWithAverage;
    // With this long set to 3 the legend also shows the 9 held in longs[3]. The force index
    // carries the same 9 but leaves it out while its own longs[2] is 1.
    mfiWithAverage.calcParams.longs[2] = 3;
    COpenInterestIndicatorSpec openInterest;
    const struct
    {
        const CIndicatorSpec* spec;
        const char* legend;
    } cases[] = {
        {&ad, "A/D:  1"},        {&chaikin, "Chaikin Osc:  10,3"},  {&force, "FI:  2"},
        {&summed, "FI:  2 Sum"}, {&mfiWithAverage, "MFI:  14 : 9"}, {&openInterest, "OpenInt: |||"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.spec->GetLegendText(kOpaqueBlack, kVolumeTextColors, true).GetText().ToUTF8(), c.legend);

    const CIndicatorData input = MakeData({{0, 0, 0, 10, 0, 1234.5}});
    EXPECT_EQ(openInterest.GetValueText(0, input, kOpaqueBlack, kVolumeTextColors, 2).GetText().ToUTF8(), "1,234.50");
    // Index 1 lies just past the only line, and the text must be empty there.
    EXPECT_EQ(openInterest.GetValueText(1, input, kOpaqueBlack, kVolumeTextColors, 2).GetText().ToUTF8(), "");
    // The vector type is spelled out because a braced single number would also match the form of
    // Units that takes one value.
    EXPECT_EQ(FieldUnits(openInterest.Calculate(input, nullptr), 64), Units(std::vector<double>{1234.5}));
}

} // namespace
