// The kinds from Price Volume Trend to Zig Zag as the factory builds them: defaults,
// colours, reference lines, plot records, parameter repair and the stored form.
#include "indicators/ComparisonIndicatorKinds.h"
#include "indicators/MomentumIndicatorKinds.h"
#include "indicators/RangeIndicatorKinds.h"

#include "foundation/BDataStream.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using KindDefaultsIIITest = vexil::test::TestEnvironment;

// Compares specifications built by the factory with a table of expected defaults, then changes
// single parameters to see what follows from them. The table drives the default test and the
// stream round trip, while the tests between them pick kinds by code for reference lines, plotted
// fields and validation. Each test has to register the kinds before making a specification, as the
// fixture is a plain alias that does not do it. Small helpers pack the codes and compare colours,
// so a failure names the kind concerned.
struct Rgb
{
    float red, green, blue;
};

// One kind's expected defaults. Members must stay in this order, because the table fills them by
// position.
struct KindRow
{
    // Four characters and the terminating null.
    char code[5];
    // The whole list is compared, so its length matters too; an empty list means the kind has no
    // calculation longs.
    std::vector<int32_t> longs;
    Rgb dark0, light0;
    // When false, the second line is not examined and the two colours below are left at zero.
    bool hasLine1;
    Rgb dark1, light1;
    int32_t scaleGroup;
    // The sum of the plotted field numbers: 48 is 16 + 32, and -30 is -2 - 4 - 8 - 16.
    int32_t mask;
    bool ownTask;
};

// The slot that selects the display differs between kinds. Stoc holds its 3 in the last long and
// TRIX in the third, and both expect mask 48, while the five-long rows with 1 in the third slot
// expect 16.
const KindRow kRows[] = {
    {"PVTr",
     {1, 0, 1, 9, 1},
     {0.1f, 0.3f, 0.7f},
     {0.8f, 0.1f, 0.5f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.5f, 0.2f, 0.8f},
     71,
     16,
     true},
    {"RelP", {3, 4, 4}, {0.0f, 0.0f, 1.0f}, {0.1f, 0.0f, 0.7f}, false, {}, {}, 70, 16, true},
    {"ROCh",
     {26, 0, 1, 9, 1},
     {0.1f, 0.3f, 0.7f},
     {0.0f, 0.7f, 0.6f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.3f, 0.3f, 0.6f},
     70,
     16,
     true},
    {"RSIn",
     {14, 0, 1, 9, 1},
     {0.3f, 0.6f, 0.7f},
     {0.6f, 0.1f, 0.1f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.3f, 0.3f, 0.6f},
     10,
     16,
     true},
    {"Sprd", {3, 1, 4}, {0.0f, 1.0f, 0.0f}, {0.1f, 0.8f, 0.2f}, false, {}, {}, 70, 16, true},
    {"StdD",
     {26, 4, 1, 9, 1},
     {0.0f, 0.0f, 1.0f},
     {0.0f, 0.0f, 1.0f},
     true,
     {1.0f, 0.0f, 0.0f},
     {0.6f, 0.2f, 0.2f},
     0,
     16,
     true},
    {"Stoc",
     {14, 3, 5, 1, 3},
     {0.0f, 0.0f, 1.0f},
     {0.1f, 0.65f, 0.5f},
     true,
     {1.0f, 0.0f, 0.0f},
     {0.9f, 0.3f, 0.35f},
     10,
     48,
     true},
    {"TRIN",
     {10, 0, 1, 9, 1},
     {0.3f, 0.1f, 0.8f},
     {0.1f, 0.5f, 0.6f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.8f, 0.1f, 0.6f},
     30,
     16,
     true},
    {"TRIX",
     {12, 0, 3, 9, 2},
     {0.1f, 0.3f, 0.7f},
     {0.1f, 0.1f, 0.9f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.8f, 0.2f, 0.6f},
     0,
     48,
     true},
    {"UpDn",
     {1, 1, 1, 9, 1},
     {0.1f, 0.1f, 0.8f},
     {0.1f, 0.2f, 0.6f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.8f, 0.1f, 0.6f},
     71,
     16,
     true},
    {"VolC",
     {10, 10, 1, 9, 1},
     {0.1f, 0.3f, 0.7f},
     {0.2f, 0.6f, 0.3f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.8f, 0.1f, 0.6f},
     0,
     16,
     true},
    {"Volu", {}, {0.16f, 0.26f, 0.55f}, {0.3f, 0.43f, 0.55f}, false, {}, {}, 110, -32, false},
    {"WmAD",
     {0, 0, 1, 9, 1},
     {0.1f, 0.3f, 0.7f},
     {0.2f, 0.4f, 0.7f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.7f, 0.3f, 0.4f},
     0,
     16,
     true},
    {"WilR",
     {26, 0, 1, 9, 1},
     {0.1f, 0.3f, 0.7f},
     {0.7f, 0.7f, 0.2f},
     true,
     {0.8f, 0.2f, 0.1f},
     {0.6f, 0.1f, 0.1f},
     10,
     16,
     true},
    {"WMFI", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.7f, 0.2f}, true, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.6f}, 0, -30, true},
    {"ZZag", {1, 2}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, false, {}, {}, 100, -16, true},
};

int32_t CodeOf(const char* code)
{
    // Each character passes through uint8_t so that one above 127 is not sign-extended over its
    // neighbours, and the shifts are done unsigned. "ZZag" becomes 0x5A5A6167. The text must have
    // at least four characters, as no length is checked.
    return int32_t((uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                   (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3])));
}

std::shared_ptr<CIndicatorSpec> Make(const char* code, bool* ownTask = nullptr)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = CodeOf(code);
    // With a null source the factory builds the kind's defaults; the flag pointer may be null when
    // the caller does not need the answer.
    return CreateIndicatorSpec(identity, ownTask, nullptr);
}

void RegisterAll()
{
    // The kinds of the table are spread over these three groups, so leaving one out would make
    // Make return null for its codes.
    vexil::RegisterMomentumIndicatorKinds();
    vexil::RegisterRangeIndicatorKinds();
    vexil::RegisterComparisonIndicatorKinds();
}

void ExpectColour(const BRGBAColorRec& actual, const Rgb& expected, float alpha, const char* what)
{
    // Compares with a small tolerance for float rounding. Alpha comes separately, because the same
    // table colour is used at full and at half strength.
    EXPECT_FLOAT_EQ(actual.red, expected.red) << what;
    EXPECT_FLOAT_EQ(actual.green, expected.green) << what;
    EXPECT_FLOAT_EQ(actual.blue, expected.blue) << what;
    EXPECT_FLOAT_EQ(actual.alpha, alpha) << what;
}

void ExpectLine(const CIndicatorLineRec& line, const Rgb& dark, const Rgb& light, const char* code)
{
    ExpectColour(line.line.colors.dark, dark, 1.0f, code);
    ExpectColour(line.line.colors.light, light, 1.0f, code);
    // Drop lines share the line's colours but at alpha 0.5, so the table needs no entries of its
    // own for them.
    ExpectColour(line.dropLine.colors.dark, dark, 0.5f, code);
    ExpectColour(line.dropLine.colors.light, light, 0.5f, code);
}

double LevelOf(const CIndicatorPlotLinesRec& plot)
{
    // Here -1 stands for no horizontal line at all; it cannot be confused with the levels expected
    // below, which are 0, 20, 30 and 100.
    return plot.horzLines.GetCount() == 0 ? -1.0 : plot.horzLines[0].level.GetDouble();
}

TEST_F(KindDefaultsIIITest, FactoryBuildsEachKindWithItsDefaults)
{
    RegisterAll();
    for (const KindRow& row : kRows)
    {
        // Starts as the opposite of the expected value, so a flag left unwritten is noticed.
        bool ownTask = !row.ownTask;
        const std::shared_ptr<CIndicatorSpec> spec = Make(row.code, &ownTask);
        ASSERT_NE(spec, nullptr) << row.code;
        EXPECT_EQ(spec->GetTypeCode(), CodeOf(row.code));
        EXPECT_EQ(ownTask, row.ownTask) << row.code;
        EXPECT_EQ(spec->calcParams.longs.items, row.longs) << row.code;
        EXPECT_EQ(spec->GetScaleGroup(), row.scaleGroup) << row.code;
        EXPECT_EQ(spec->GetPlottedFieldMask(), row.mask) << row.code;
        ExpectLine(spec->lines[0], row.dark0, row.light0, row.code);
        // Kinds without a checked second line skip this, so their zero colours are never compared.
        if (row.hasLine1)
            ExpectLine(spec->lines[1], row.dark1, row.light1, row.code);
        // A clone has to keep the derived kind, which the type code reveals.
        EXPECT_EQ(spec->Clone()->GetTypeCode(), CodeOf(row.code));
    }
    // Volume and the facilitation classes draw heavy drop lines only.
    for (const char* code : {"Volu", "WMFI"})
    {
        const std::shared_ptr<CIndicatorSpec> spec = Make(code);
        EXPECT_EQ(spec->lines[0].lineShown, 0);
        EXPECT_EQ(spec->lines[0].dropLinesShown, 1);
        EXPECT_EQ(spec->lines[0].dropLine.width.GetDouble(), 2.0);
    }
    // Defaults held outside the longs are checked one by one here, since the table has no columns
    // for prices, texts and flags.
    EXPECT_EQ(Make("ZZag")->calcParams.prices[0].GetDouble(), 20.0);
    EXPECT_EQ(Make("StdD")->calcParams.prices[0].GetDouble(), 1.0);
    EXPECT_EQ(Make("TRIN")->calcParams.texts[0].ToUTF8(), "NYSE");
    EXPECT_EQ(Make("TRIN")->calcParams.flags[0], 1);
    EXPECT_EQ(Make("UpDn")->calcParams.flags[0], 1);
    EXPECT_EQ(Make("RelP")->calcParams.texts[0].ToUTF8(), "SPX");
}

TEST_F(KindDefaultsIIITest, ReferenceLinesAndPlotRecords)
{
    RegisterAll();
    // RSI at 30, the stochastic pair at 20, each mirrored; grey; level 0 for the oscillator.
    for (const auto& [code, level] : {std::pair{"RSIn", 30.0}, std::pair{"WilR", 20.0}, std::pair{"Stoc", 20.0}})
    {
        const std::shared_ptr<CIndicatorSpec> spec = Make(code);
        EXPECT_EQ(spec->horzLines[0].mirrorMode, 1) << code;
        EXPECT_EQ(spec->horzLines[0].level.GetDouble(), level) << code;
        EXPECT_FLOAT_EQ(spec->horzLines[0].line.line.colors.dark.red, 0.4f) << code;
        EXPECT_EQ(LevelOf(spec->GetDefaultHorzLines()), level) << code;
        // Switches the display type to 4. It sits in slot 4 for the stochastic and in slot 2 for
        // the other two, and the first letter tells them apart.
        spec->calcParams.longs[code[0] == 'S' ? 4 : 2] = 4;
        // The level is worked out from the current display type: RSIn goes from 30 to 0 here, and
        // its scale group from 10 to 0.
        EXPECT_EQ(LevelOf(spec->GetDefaultHorzLines()), 0.0) << code;
        EXPECT_EQ(spec->GetScaleGroup(), 0) << code;
    }
    // Horizontal line 0 of the zero-centred kinds takes line 0's colours.
    const std::shared_ptr<CIndicatorSpec> pvt = Make("PVTr");
    EXPECT_FLOAT_EQ(pvt->horzLines[0].line.line.colors.light.green, 0.1f);
    EXPECT_FLOAT_EQ(pvt->horzLines[0].line.dropLine.colors.light.alpha, 0.5f);
    EXPECT_EQ(LevelOf(Make("RelP")->GetDefaultHorzLines()), 100.0);
    EXPECT_EQ(LevelOf(Make("Sprd")->GetDefaultHorzLines()), 0.0);
    // This kind has no reference line, so the list itself must be empty; a line at level 0 would
    // be a different result.
    EXPECT_EQ(Make("StdD")->GetDefaultHorzLines().horzLines.GetCount(), 0);

    // Stochastics: display type 2 draws nothing; 5 keeps mask 64 without a line.
    const std::shared_ptr<CIndicatorSpec> stoc = Make("Stoc");
    // The mask and the field list are separate answers: type 3 gives 48 and the two fields 16 and
    // 32, while type 5 gives 64 with an empty list.
    const struct
    {
        int32_t display, mask;
        std::vector<int32_t> fields;
    } stocCases[] = {{1, 16, {16}}, {2, 0, {}}, {3, 48, {16, 32}}, {4, 64, {64}}, {5, 64, {}}, {6, 0, {}}};
    // One specification is reused for all the cases, so both answers must follow the long as it
    // stands now and not a value remembered from an earlier call.
    for (const auto& c : stocCases)
    {
        stoc->calcParams.longs[4] = c.display;
        EXPECT_EQ(stoc->GetPlottedFieldMask(), c.mask) << c.display;
        const CIndicatorPlotLinesRec plot = stoc->GetDefaultHorzLines();
        EXPECT_EQ(plot.fieldBits.items, c.fields) << c.display;
        // The reference line stays even for types 2 and 6, where no field is plotted.
        EXPECT_EQ(plot.horzLines.GetCount(), 1) << c.display;
    }
    const CIndicatorPlotLinesRec wmfi = Make("WMFI")->GetDefaultHorzLines();
    // The four fields add up to -30, the mask this kind has in the table.
    EXPECT_EQ(wmfi.fieldBits.items, (std::vector<int32_t>{-2, -4, -8, -16}));
    EXPECT_EQ(Make("ZZag")->GetDefaultHorzLines().fieldBits.items, std::vector<int32_t>{-16});
    EXPECT_EQ(Make("Volu")->GetDefaultHorzLines().fieldBits.items, std::vector<int32_t>{-32});
    // Scale groups that follow the display type.
    const std::shared_ptr<CIndicatorSpec> roc = Make("ROCh");
    roc->calcParams.longs[2] = 4;
    // Type 4 moves the kind from its default scale group 70 to 0 and its mask from 16 to 64.
    EXPECT_EQ(roc->GetScaleGroup(), 0);
    EXPECT_EQ(roc->GetPlottedFieldMask(), 64);
}

TEST_F(KindDefaultsIIITest, ValidationRepairsOneParameterPerCall)
{
    RegisterAll();
    const std::shared_ptr<CIndicatorSpec> pvt = Make("PVTr");
    // True means that a value was repaired and false that nothing was left to do. The default {1,
    // 0, 1, 9, 1} already needs one repair: its second long is raised from 0 to 1.
    EXPECT_TRUE(pvt->ValidateParams());
    EXPECT_EQ(pvt->calcParams.longs.items, (std::vector<int32_t>{1, 1, 1, 9, 1}));
    EXPECT_FALSE(pvt->ValidateParams());

    const std::shared_ptr<CIndicatorSpec> stdDev = Make("StdD");
    // Two bad values at once show that a call stops after its first repair: the first call mends
    // slot 0 and leaves slot 3 at 0, the second mends slot 3, and the third returns false.
    stdDev->calcParams.longs[0] = 0;
    stdDev->calcParams.longs[3] = 0;
    EXPECT_TRUE(stdDev->ValidateParams());
    EXPECT_EQ(stdDev->calcParams.longs[0], 1);
    EXPECT_EQ(stdDev->calcParams.longs[3], 0);
    EXPECT_TRUE(stdDev->ValidateParams());
    EXPECT_EQ(stdDev->calcParams.longs[3], 1);
    EXPECT_FALSE(stdDev->ValidateParams());

    const std::shared_ptr<CIndicatorSpec> stoc = Make("Stoc");
    // One above the upper limit, so it is brought down to 9999.
    stoc->calcParams.longs[2] = 10000;
    stoc->calcParams.longs[3] = 0; // the moving-average type is not clamped
    EXPECT_TRUE(stoc->ValidateParams());
    EXPECT_EQ(stoc->calcParams.longs[2], 9999);
    EXPECT_FALSE(stoc->ValidateParams());
    EXPECT_EQ(stoc->calcParams.longs[3], 0);

    for (const char* code : {"RelP", "Sprd", "Volu", "WmAD", "WMFI", "ZZag"})
    {
        // These kinds accept zero in every long. Volu and WMFI have no longs, so the loop below
        // changes nothing for them.
        const std::shared_ptr<CIndicatorSpec> spec = Make(code);
        for (int32_t& value : spec->calcParams.longs.items)
            value = 0;
        EXPECT_FALSE(spec->ValidateParams()) << code;
    }
}

TEST_F(KindDefaultsIIITest, SpecsSurviveTheStoredForm)
{
    RegisterAll();
    for (const KindRow& row : kRows)
    {
        const std::shared_ptr<CIndicatorSpec> stored = Make(row.code);
        // Each call repairs at most one value, so it is repeated until it reports none; what gets
        // stored then already satisfies validation.
        while (stored->ValidateParams())
        {}
        std::vector<uint8_t> bytes(60000, 0);
        BDataStream out;
        out.SetBuffer(bytes.data(), int32_t(bytes.size()));
        stored->StreamOut(out);
        BDataStream in;
        // Limited to the length written, so the unused rest of the buffer is not offered to the
        // reader.
        in.SetReadOnlyBuffer(bytes.data(), out.GetPosition());
        const std::shared_ptr<CIndicatorSpec> read = Make(row.code);
        // Overwrites the defaults with 7 while keeping the count. Otherwise a long that was never
        // read back could still match, because both specifications start from the same defaults.
        read->calcParams.longs.items.assign(read->calcParams.longs.GetCount(), 7);
        read->StreamIn(in, true, false);
        // Reading must end exactly where writing ended; a field missing on one side could
        // otherwise go unnoticed.
        EXPECT_EQ(in.GetPosition(), out.GetPosition()) << row.code;
        EXPECT_TRUE(read->IsEqual(*stored)) << row.code;
    }
}

} // namespace
