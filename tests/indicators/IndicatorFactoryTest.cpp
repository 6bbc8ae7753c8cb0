// The kind table: registered codes, unlisted codes, copies and stream reads.
#include "indicators/engine/IndicatorFactory.h"

#include "foundation/BColorString.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/MacTypes.h"
#include "indicators/BasicIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a four-character type code is turned into a specification or a whole indicator. The
// kinds are registered before each test body, because the lookups depend on that table. One path
// builds defaults from a code, another copies a source specification, and a third reads one from a
// stream. The tests also pin the failure behaviour: a null result from the direct path and an
// exception from the stream path.
class IndicatorFactoryTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        vexil::RegisterBasicIndicatorKinds();
    }

    // Sets the type code alone; the other identity members stay as the default constructor leaves
    // them.
    static CIndicatorIdentityRec Identity(int32_t code)
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = code;
        return identity;
    }
};

TEST_F(IndicatorFactoryTest, RegisteredCodesBuildTheirKind)
{
    const struct
    {
        int32_t code;
        bool ownTask;
    } cases[] = {{FourCharCode("MovA"), true}, {FourCharCode("Data"), true}};
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected answer, so a factory that never wrote the flag
        // would fail the check below.
        bool ownTask = !c.ownTask;
        const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(Identity(c.code), &ownTask, nullptr);
        // Must be fatal, since the next lines dereference the pointer.
        ASSERT_NE(spec, nullptr) << c.code;
        EXPECT_EQ(spec->GetTypeCode(), c.code);
        EXPECT_EQ(spec->identity.typeCode, c.code);
        EXPECT_EQ(ownTask, c.ownTask);
        EXPECT_EQ(GetIndicatorClassCode(c.code), c.code);
    }
}

TEST_F(IndicatorFactoryTest, UnlistedCodesGiveNothing)
{
    // Menu commands, zero, and a registered code in another case.
    for (int32_t code : {int32_t(FourCharCode("CIBs")), int32_t(FourCharCode("TSBs")), int32_t(0),
                         int32_t(FourCharCode("MOVA")), int32_t(FourCharCode("mova"))})
    {
        // Starts false, so the check below shows that the flag is set to true even when no
        // specification is returned.
        bool ownTask = false;
        EXPECT_EQ(CreateIndicatorSpec(Identity(code), &ownTask, nullptr), nullptr) << code;
        EXPECT_TRUE(ownTask);
        EXPECT_EQ(GetIndicatorClassCode(code), 0);
    }
}

TEST_F(IndicatorFactoryTest, CopyFromSourceKeepsEveryMemberAndRunsNoSetUp)
{
    CMovingAverageIndicatorSpec source(7, 3, 2);
    // A shift changed after construction, so that equality also covers a value that did not come
    // from the constructor arguments.
    source.shifts[0].barShift = 4;
    const std::shared_ptr<CIndicatorSpec> copy =
        CreateIndicatorSpec(Identity(CMovingAverageIndicatorSpec::kTypeCode), nullptr, &source);
    ASSERT_NE(copy, nullptr);
    // The cast succeeds only if the object really is the derived kind and not a copy cut down to
    // the base class.
    EXPECT_NE(dynamic_cast<CMovingAverageIndicatorSpec*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->IsEqual(source)); // the id included
    // The third constructor argument is stored first: (7, 3, 2) becomes {2, 7, 3}.
    EXPECT_EQ(copy->calcParams.longs.items, (std::vector<int32_t>{2, 7, 3}));
}

TEST_F(IndicatorFactoryTest, CopyOfAnotherKindsDataCanBeCalculated)
{
    // A bare base spec has none of the lists a moving average indexes.
    CIndicatorSpec bare;
    const std::shared_ptr<CIndicatorSpec> copy =
        CreateIndicatorSpec(Identity(CMovingAverageIndicatorSpec::kTypeCode), nullptr, &bare);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lines.GetCount(), 1);
    EXPECT_EQ(copy->calcParams.longs.GetCount(), 3);
    EXPECT_EQ(copy->shifts.GetCount(), 1);
    EXPECT_FALSE(copy->GetLegendText(BRGBAColorRec{0, 0, 0, 1}, CChartDualRGBARec(), false).IsEmpty());
}

TEST_F(IndicatorFactoryTest, StreamWithUnlistedCodeThrowsBeforeReading)
{
    const std::vector<uint8_t> bytes(64, 0);
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    try
    {
        CreateIndicatorFromStream(Identity(FourCharCode("Nope")), stream, nullptr, false, false);
        // Ends the test here, so the position check below runs only after the expected exception.
        FAIL() << "no exception";
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), vexil::kNullIndicatorSpecErr);
    }
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST_F(IndicatorFactoryTest, StreamReadsTheStoredSpecification)
{
    CMovingAverageIndicatorSpec stored(9, 2, 1);
    std::vector<uint8_t> bytes(20000, 0);
    BDataStream out;
    out.SetBuffer(bytes.data(), int32_t(bytes.size()));
    stored.StreamOut(out);
    BDataStream in;
    // The reader gets just the bytes written, not the whole 20000-byte buffer, so the zero padding
    // is out of its reach.
    in.SetReadOnlyBuffer(bytes.data(), out.GetPosition());
    const std::shared_ptr<CIndicator> indicator = CreateIndicatorFromStream(
        Identity(CMovingAverageIndicatorSpec::kTypeCode), in, nullptr, false, true);
    EXPECT_TRUE(indicator->HasEngine());
    // Equal positions show that reading consumed exactly what writing produced.
    EXPECT_EQ(in.GetPosition(), out.GetPosition());
    EXPECT_TRUE(indicator->GetSpec()->IsEqual(stored));
}

} // namespace
