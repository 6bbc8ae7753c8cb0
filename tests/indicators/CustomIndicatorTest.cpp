// The custom-indicator kind: where formula output lines land, how the formula's
// inputs and line names are taken over, syntax checks and document circles.
// Expected values are computed by hand from the small series below.
#include "indicators/CCustomIndicatorSpec.h"

#include "formula/FormulaDocuments.h"
#include "foundation/BColorString.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorLegends.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeData;
using vexil::test::Units;

const CChartDualRGBARec kCustomTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

// Five lines; line i: Open 9 + i, High 12 + i, Low 8 + i, Close 10 + i, Volume 100.
CIndicatorData Fixture()
{
    std::vector<vexil::test::Prices> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({9.0 + i, 12.0 + i, 8.0 + i, 10.0 + i, 100, 0});
    return MakeData(rows);
}

CCustomIndicatorSpec MakeSpec(const char* formula, const char* document = "Doc")
{
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(BCFString::FromUTF8(formula));
    spec.SetDocumentName(BCFString::FromUTF8(document));
    return spec;
}

// Formula texts of custom-indicator documents by upper-case name.
class FakeDocuments final : public vexil::FormulaDocumentReader
{
public:
    std::map<std::string, std::string> formulas;

    bool ReadFormulaTexts(const CCustomIndicatorFileRefRec& reference, BVector<BCFString>& out) override
    {
        const auto found = formulas.find(reference.name.ToUTF8());
        if (reference.kind != vexil::kFormulaRefCustomIndicator || found == formulas.end())
            return false;
        out.push_back(BCFString::FromUTF8(found->second));
        return true;
    }
};

class CustomIndicatorTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
        vexil::SetFormulaDocumentReader(&documents);
    }
    void TearDown() override
    {
        vexil::SetFormulaDocumentReader(nullptr);
        vexil::test::TestEnvironment::TearDown();
    }

    FakeDocuments documents;
};

TEST_F(CustomIndicatorTest, OutputLinesLandFromVolumeUpward)
{
    struct Case
    {
        const char* formula;
        int32_t mask;
        std::vector<int32_t> drawnFields;              // lines n - 1 down to 0
        std::vector<std::string> lineNames;            // lines 0 up to n - 1
        std::map<int16_t, std::vector<double>> fields;  // field bit -> plain values
        const char* valueText;                         // of bar 0, two decimals
    };
    const Case cases[] = {
        {"C", 32, {32}, {"Doc"}, {{32, {10, 11, 12, 13, 14}}, {16, {0, 0, 0, 0, 0}}}, "10.00"},
        {"# Hi := High; # Lo := Low; (Hi + Lo) / 2",
         56,
         {8, 16, 32},
         {"Doc", "Lo", "Hi"},
         {{8, {12, 13, 14, 15, 16}}, {16, {8, 9, 10, 11, 12}}, {32, {10, 11, 12, 13, 14}}, {4, {0, 0, 0, 0, 0}}},
         "12.00  8.00  10.00"},
        {"#W1 := 1; #W2 := 2; #W3 := 3; #W4 := 4; 5", 62, {2, 4, 8, 16, 32}, {"Doc", "W4", "W3", "W2", "W1"},
         {{2, {1, 1, 1, 1, 1}}, {32, {5, 5, 5, 5, 5}}}, "1.00  2.00  3.00  4.00  5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        CCustomIndicatorSpec spec = MakeSpec(c.formula);
        const CIndicatorData output = spec.Calculate(Fixture(), nullptr);
        EXPECT_EQ(spec.GetPlottedFieldMask(), c.mask);
        EXPECT_EQ(spec.GetDefaultHorzLines().fieldBits.items, c.drawnFields);
        for (size_t i = 0; i < c.lineNames.size(); ++i)
            EXPECT_EQ(spec.docData.texts[int32_t(5 + i)].ToUTF8(), c.lineNames[i]);
        for (const auto& [bit, values] : c.fields)
            EXPECT_EQ(FieldUnits(output, bit), Units(values)) << "field " << bit;
        EXPECT_EQ(spec.GetValueText(0, output, kOpaqueBlack, kCustomTextColors, 2).GetText().ToUTF8(), c.valueText);
    }
    // The last output line is drawn by line 0, yellow on a dark background.
    EXPECT_EQ(GetLineColorAt(CCustomIndicatorSpec(), 0, kOpaqueBlack), (BRGBAColorRec{0.8f, 0.8f, 0.0f, 1.0f}));
}

// A plotted line whose values overflow holds them as every formula stores them:
// the division-by-zero value with its sign for an infinity, 0 for not a number.
TEST_F(CustomIndicatorTest, OverflowingLinesHoldTheDivisionByZeroValueAndNaNAsZero)
{
    CCustomIndicatorSpec spec = MakeSpec("# Up := Power(10,300) * Power(10,300); # Down := -Power(10,300) * "
                                         "Power(10,300); Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300)");
    const CIndicatorData output = spec.Calculate(Fixture(), nullptr);
    ASSERT_EQ(output.GetCount(), 5);
    for (int32_t i = 0; i < output.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(output.series[i].GetField(8).GetScaled(), BPrice::kDivideByZero);
        EXPECT_EQ(output.series[i].GetField(16).GetScaled(), -BPrice::kDivideByZero);
        EXPECT_EQ(output.series[i].GetField(32).GetScaled(), 0.0);
    }
}

TEST_F(CustomIndicatorTest, InputsFollowTheFormulaAndKeepChangedValues)
{
    // Closes 1..25: the 20-bar sum at bar 24 is 6 + ... + 25, at bar 19 it is 1 + ... + 20.
    std::vector<vexil::test::Prices> rows;
    for (int i = 1; i <= 25; ++i)
        rows.push_back({0, 0, 0, double(i), 0, 0});
    CCustomIndicatorSpec spec = MakeSpec("Len : 10; Sum(C, Len)");
    spec.calcParams.prices[0] = BPrice::FromDouble(20);
    spec.docData.longs[0] = 1;
    const CIndicatorData output = spec.Calculate(MakeData(rows), nullptr);
    const std::vector<double> volume = FieldUnits(output, 32);
    EXPECT_EQ(volume[18], 0);
    EXPECT_EQ(volume[19], Units(210));
    EXPECT_EQ(volume[24], Units(310));
    EXPECT_EQ(spec.docData.longs[0], 1);
    EXPECT_EQ(spec.docData.texts[0].ToUTF8(), "Len");
    EXPECT_EQ(spec.calcParams.prices[0].Nearest(), Units(20));

    // A chart calculates on a copy; the settled input values come back with the
    // count, so a constant the formula just gained keeps its formula value.
    CCustomIndicatorSpec shown = MakeSpec("Len : 10; Sum(C, Len)");
    const std::shared_ptr<CIndicatorSpec> copy = shown.Clone();
    copy->Calculate(MakeData(rows), nullptr);
    shown.ApplyCalculatedValues(*copy);
    EXPECT_EQ(shown.docData.longs[0], 1);
    EXPECT_EQ(shown.calcParams.prices[0].Nearest(), Units(10));

    // Without the constant the input drops out at the next calculation.
    spec.SetFormulaText(BCFString("Sum(C, 3)"));
    spec.Calculate(MakeData(rows), nullptr);
    EXPECT_EQ(spec.docData.longs[0], 0);
}

TEST_F(CustomIndicatorTest, RecalculationFollowsAChangedInputOrFormula)
{
    // Closes 1..25: the last 20-bar sum is 310, the last 5-bar sum 21 + ... + 25 = 115.
    std::vector<vexil::test::Prices> rows;
    for (int i = 1; i <= 25; ++i)
        rows.push_back({0, 0, 0, double(i), 0, 0});
    const CIndicatorData input = MakeData(rows);
    CCustomIndicatorSpec spec = MakeSpec("Len : 10; Sum(C, Len)");
    spec.docData.longs[0] = 1;
    const struct
    {
        double length;
        const char* formula;
        double last;
    } steps[] = {{20, nullptr, 310}, {5, nullptr, 115}, {5, "Len : 10; Sum(C, Len) * 2", 230}, {20, nullptr, 620}};
    for (const auto& step : steps) {
        spec.calcParams.prices[0] = BPrice::FromDouble(step.length);
        if (step.formula)
            spec.SetFormulaText(BCFString::FromUTF8(step.formula));
        const std::shared_ptr<CIndicatorSpec> copy = spec.Clone();
        EXPECT_EQ(FieldUnits(spec.Calculate(input, nullptr), 32)[24], Units(step.last)) << step.length;
        EXPECT_EQ(FieldUnits(copy->Calculate(input, nullptr), 32)[24], Units(step.last)) << step.length;
    }
}

TEST_F(CustomIndicatorTest, DocumentConstructionAndLegends)
{
    const BPrice values[7] = {BPrice::FromDouble(14), BPrice::FromDouble(2.5), BPrice::FromDouble(1),
                              BPrice::FromDouble(1), BPrice::FromDouble(1), BPrice::FromDouble(1),
                              BPrice::FromDouble(1)};
    // More inputs than a custom indicator holds are cut to five.
    EXPECT_EQ(CCustomIndicatorSpec(nullptr, 7, values).docData.longs[0], 5);

    CCustomIndicatorSpec spec(nullptr, 2, values);
    EXPECT_EQ(spec.GetTypeCode(), spec.identity.typeCode);
    EXPECT_EQ(spec.identity.folderSelector, vexil::kFolderCustomIndicator);
    EXPECT_EQ(spec.GetName(true).ToUTF8(), "Custom Indicator Not Found");
    EXPECT_EQ(spec.GetName(false).ToUTF8(), "Custom Indicator File Not Found");
    EXPECT_TRUE(spec.GetParamsText(kOpaqueBlack, kCustomTextColors).IsEmpty());
    spec.docData.longs[1] = 1;
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kCustomTextColors).GetText().ToUTF8(), " 14  2.5");

    // A stored count beyond the lists held never indexes past them.
    spec.docData.longs[0] = 1000;
    spec.docData.longs[1] = -7;
    EXPECT_EQ(spec.GetPlottedFieldMask(), 32);
    EXPECT_EQ(spec.GetInputCount(), 5);

    // No document: an empty formula, zero output.
    const CIndicatorData output = spec.Calculate(Fixture(), nullptr);
    EXPECT_EQ(FieldUnits(output, 32), Units({0, 0, 0, 0, 0}));

    // The factory reads the document its identity names.
    CIndicatorIdentityRec identity;
    identity.typeCode = CCustomIndicatorSpec::kTypeCode;
    const auto made = std::dynamic_pointer_cast<CCustomIndicatorSpec>(CreateIndicatorSpec(identity, nullptr, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), CCustomIndicatorSpec::kTypeCode);
}

TEST_F(CustomIndicatorTest, CheckFormula)
{
    struct Case
    {
        const char* formula;
        int32_t code;
        int32_t start;
        int32_t end;
    };
    const Case cases[] = {
        {"C +", 420, 2, 2},
        {"", 1910, 0, -1},
        {"Len : 10; Sum(C, Len)", 0, -5, -5},   // positions untouched without an error
    };
    for (const Case& c : cases) {
        int32_t start = -5;
        int32_t end = -5;
        EXPECT_EQ(MakeSpec(c.formula).CheckFormula(&start, &end, true), c.code) << c.formula;
        EXPECT_EQ(start, c.start) << c.formula;
        EXPECT_EQ(end, c.end) << c.formula;
    }
}

TEST_F(CustomIndicatorTest, DocumentCircles)
{
    documents.formulas["A"] = "CustInd(\"B\")";
    documents.formulas["B"] = "C + FN(\"a\")";

    // The document is found by name and its formula taken over.
    CCustomIndicatorSpec a = MakeSpec("", "A");
    a.RefreshFromFile();
    EXPECT_EQ(a.GetFormulaText().ToUTF8(), "CustInd(\"B\")");
    EXPECT_EQ(a.CheckFormula(nullptr, nullptr, true), 1950);
    // While typing only the names are collected; nothing is opened.
    EXPECT_EQ(a.CheckFormula(nullptr, nullptr, false), 0);

    // A document that names itself but cannot be read beforehand is still
    // refused while it runs.
    const CIndicatorData fixture = Fixture();
    EXPECT_EQ(FieldUnits(MakeSpec("C + FN(\"Self\")", "Self.custind").Calculate(fixture, nullptr), 32),
              Units({0, 0, 0, 0, 0}));
    EXPECT_EQ(FieldUnits(MakeSpec("C + FN(\"Self\")", "Other").Calculate(fixture, nullptr), 32),
              Units({10, 11, 12, 13, 14}));
}

} // namespace
