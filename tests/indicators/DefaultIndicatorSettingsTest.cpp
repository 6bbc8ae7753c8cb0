// The default-setting lookups over a hand-filled preference source.
#include "indicators/engine/DefaultIndicatorSettings.h"

#include "foundation/BException.h"
#include "foundation/MacTypes.h"
#include "indicators/BasicIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the lookups that turn an item kind and an indicator identity into a default setting name,
// a saved spec or a ready indicator. SetUp fills a FakePrefs with one body name and one record for
// kMovA, then installs it with SetChartItemPrefsSource, and the lookups under test read from it.
// The record's one setting and the fixture's mSaved are the same object, so comparing pointers
// tells a setting handed out as it is from a separate one, and comparing periods shows whose
// values were used.
class FakePrefs : public vexil::ChartItemPrefsSource
{
public:
    std::map<int32_t, BCFString> itemNames;
    std::map<int32_t, CChartItemPrefsRec> records;
    std::vector<CChartItemPrefsRec> documentRecords;

    BCFString GetItemDefaultName(int32_t kind) const override
    {
        auto found = itemNames.find(kind);
        return found == itemNames.end() ? BCFString() : found->second;
    }
    const CChartItemPrefsRec* FindIndicatorRecord(int32_t typeCode) const override
    {
        auto found = records.find(typeCode);
        // Null stands for a code without a record; otherwise the pointer leads into the map and
        // lasts only as long as the entry does.
        return found == records.end() ? nullptr : &found->second;
    }
    const std::vector<CChartItemPrefsRec>& GetDocumentRecords() const override { return documentRecords; }
    BCFString GetLineStudyDefaultName(int32_t) const override { return BCFString(); }
    void ApplyIndicatorSetting(CIndicatorSpec& target, const CIndicatorSpec& saved) const override
    {
        target.lines = saved.lines;
    }
};

class DefaultIndicatorSettingsTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        vexil::RegisterBasicIndicatorKinds();
        // The period 50 lands in calcParams.longs[1] and differs from the 21 of a fresh spec, so
        // it shows which of the two a lookup used.
        mSaved = std::make_shared<CMovingAverageIndicatorSpec>(50, 2, 4);
        auto prefs = std::make_shared<FakePrefs>();
        prefs->itemNames[vexil::kChartItemBody] = BCFString("Dark");
        CChartItemPrefsRec& record = prefs->records[kMovA];
        record.identity = Identity(kMovA);
        record.defaultName = BCFString("Slow");
        record.settings.push_back(CChartItemPrefsSettingRec{BCFString("Slow"), mSaved});
        vexil::SetChartItemPrefsSource(prefs);
    }

    static CIndicatorIdentityRec Identity(int32_t code)
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = code;
        return identity;
    }

    static constexpr int32_t kMovA = FourCharCode("MovA");
    std::shared_ptr<CIndicatorSpec> mSaved;
};

TEST_F(DefaultIndicatorSettingsTest, DefaultSettingNames)
{
    const struct
    {
        int32_t kind;
        int32_t code;
        const char* expected;
    } cases[] = {
        {vexil::kChartItemBody, 0, "Dark"},
        {vexil::kChartItemIndicator, kMovA, "Slow"},
        {vexil::kChartItemIndicator, FourCharCode("Data"), ""},   // no record
        {5, kMovA, ""},                                           // no such item kind
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDefaultSettingName(c.kind, Identity(c.code)).ToUTF8(), c.expected) << c.kind;
}

TEST_F(DefaultIndicatorSettingsTest, SavedSettingIsHandedOutItself)
{
    EXPECT_EQ(GetIndicatorSetting(Identity(kMovA), BCFString("Slow"), true), mSaved);
    // Fast is not among the saved settings, so a new spec with the kind's own period comes back,
    // while the code Nope below gives null.
    const std::shared_ptr<CIndicatorSpec> fresh = GetIndicatorSetting(Identity(kMovA), BCFString("Fast"), true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, mSaved);
    EXPECT_EQ(fresh->calcParams.longs[1], 21);
    EXPECT_EQ(GetIndicatorSetting(Identity(FourCharCode("Nope")), BCFString(), true), nullptr);
}

TEST_F(DefaultIndicatorSettingsTest, DefaultIndicatorNeverSharesTheSavedSetting)
{
    const std::shared_ptr<CIndicator> indicator = CreateDefaultIndicator(Identity(kMovA), nullptr, false);
    const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec();
    EXPECT_NE(spec, mSaved);
    EXPECT_EQ(spec->calcParams.longs[1], 50);

    CMovingAverageIndicatorSpec edited(*spec);
    // The edit reaches the indicator through SetSpecCopy; if its spec were the saved object,
    // mSaved would change with it and the last check would find 5 instead of 50.
    edited.calcParams.longs[1] = 5;
    EXPECT_TRUE(indicator->SetSpecCopy(edited));
    EXPECT_EQ(mSaved->calcParams.longs[1], 50);
}

TEST_F(DefaultIndicatorSettingsTest, DefaultIndicatorOfUnlistedCodeThrows)
{
    try
    {
        CreateDefaultIndicator(Identity(FourCharCode("Nope")), nullptr, false);
        // FAIL returns from the test without throwing a BException, so the catch below cannot take
        // it for the expected error.
        FAIL() << "no exception";
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), vexil::kNullIndicatorSpecErr);
    }
}

} // namespace
