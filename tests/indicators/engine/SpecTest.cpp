/*
 * Checks how indicator specs are compared, clamped, matched to a document and stored. Most tests
 * run a table of cases through one or two calls, building a fresh spec or a fresh copy per case so
 * that no change carries over. Equality and calculation difference are tested side by side because
 * they answer separate questions. The tests on documents write small files into the custom
 * indicator folder and refer to them through alias handles, which the last test also sends through
 * a stream and back.
 */
#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BVectorStream.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/TestIndicatorKind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using vexil::test::TestIndicatorKind;

class SpecTest : public vexil::test::TestEnvironment
{
protected:
    // A custom-indicator document with our long header in the "Custom Indicators" folder.
    StHandle MakeDocument(const char* name, uint8_t fingerprint)
    {
        const std::filesystem::path root = GetDataFolders().customIndicators;
        const std::filesystem::path file = root / name;
        const uint8_t header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'f', 0, 0, 0, 1,
                                    0, 0, 0, 0, 0, 0, 0, fingerprint};
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the alias is made from it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
        return StHandle(vexil::NewAliasRecordHandle(file, &root), false);
    }
};

TEST_F(SpecTest, EqualityAndCalculationChanges)
{
    struct Case
    {
        const char* name;
        std::function<void(TestIndicatorKind&)> change;
        bool equal;
        bool calcDiffers;
    };
    const BRGBAColorRec red{1, 0, 0, 1};
    // Line and display-type colours make specs unequal but leave the calculation alone. A changed
    // long, an added shift or a changed display-type value affects both results. Adornment
    // colours, the reserved flag and document data affect neither.
    const Case cases[] = {
        {"copy", [](TestIndicatorKind&) {}, true, false},
        {"line colour", [&](TestIndicatorKind& s) { s.lines[0].line.colors.dark = red; }, false, false},
        {"adornment colour", [&](TestIndicatorKind& s) { s.lines[1].line.adornmentColors.light = red; }, true,
         false},
        {"line reserved flag", [](TestIndicatorKind& s) { s.lines[0].reserved = 1; }, true, false},
        {"calculation long", [](TestIndicatorKind& s) { s.calcParams.longs[0] = 20; }, false, true},
        {"shift record", [](TestIndicatorKind& s) { s.shifts.push_back(CIndicatorShiftRec()); }, false, true},
        {"display-type line", [&](TestIndicatorKind& s) { s.displayTypes[0].line.line.colors.dark = red; }, false,
         false},
        {"display-type value", [](TestIndicatorKind& s) { s.displayTypes[0].value = BPrice::FromDouble(1.0); },
         false, true},
        {"document data", [](TestIndicatorKind& s) { s.docData.longs.push_back(1); }, true, false},
    };
    TestIndicatorKind source;
    // The display-type cases index entry 0, so the record must exist before the copies are taken.
    source.displayTypes.push_back(CIndicatorDisplayTypeRec());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copying keeps the id, which the "copy" case relies on to compare equal.
        TestIndicatorKind changed(source);
        c.change(changed);
        EXPECT_EQ(changed.IsEqual(source), c.equal);
        EXPECT_EQ(source.CalcParamsDiffer(changed), c.calcDiffers);
    }
    // A new spec of the same kind with the same parameters differs by its id alone.
    TestIndicatorKind other;
    // Without this the new spec would lack the display-type record, and more than its id would
    // differ.
    other.displayTypes = source.displayTypes;
    EXPECT_FALSE(other.IsEqual(source));
    EXPECT_FALSE(other.CalcParamsDiffer(source));
}

TEST_F(SpecTest, ClampParamsClampsEveryListedLong)
{
    struct Case
    {
        std::vector<int32_t> longs, expected;
        bool changed;
    };
    // The result says whether any entry was altered: 0 and -3 rise to 1, 20000 falls to 9999, and
    // 5 stays.
    const Case cases[] = {
        {{0, 20000, 5, -3}, {1, 9999, 5, 1}, true},
        {{14, 1, 1, 9}, {14, 1, 1, 9}, false},
        {{0}, {1}, true},   // a short list is clamped as far as it goes
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        CIndicatorSpec spec;
        spec.calcParams.longs.items = c.longs;
        EXPECT_EQ(spec.ClampParams(), c.changed);
        EXPECT_EQ(spec.calcParams.longs.items, c.expected);
    }
}

TEST_F(SpecTest, IdentityComparesTypeCodeAndDocument)
{
    const StHandle a = MakeDocument("A.vxlf", 1);
    const StHandle b = MakeDocument("B.vxlf", 2);
    struct Case
    {
        const char* name;
        CIndicatorIdentityRec x, y;
        bool same;
    };
    // Selectors 0 and 2 still match when neither side has a document, but a document on one side
    // only is a mismatch.
    const Case cases[] = {
        {"no documents, other selectors", {1, 0, {}}, {1, 2, {}}, true},
        {"other type codes", {1, 0, {}}, {2, 0, {}}, false},
        {"same document", {1, 1, a}, {1, 1, a}, true},
        {"different documents", {1, 1, a}, {1, 1, b}, false},
        {"one without a document", {1, 1, a}, {1, 1, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CIndicatorSpec::IsSameIdentity(c.x, c.y), c.same);
    }
    TestIndicatorKind spec;
    spec.identity.fileRef = a;
    // A null handle matches nothing here, even though the spec does hold a document.
    EXPECT_FALSE(spec.RefersToFile(nullptr));
    EXPECT_TRUE(spec.RefersToFile(a.Get()));
    EXPECT_FALSE(spec.RefersToFile(b.Get()));
}

TEST_F(SpecTest, DocumentReferenceIsStoredAgainstItsFolder)
{
    TestIndicatorKind spec;
    spec.identity.folderSelector = vexil::kFolderCustomIndicator;
    spec.identity.fileRef = MakeDocument("Mine.vxlf", 3);
    BVectorStream s;
    spec.StreamOut(s);
    s.Rewind();
    TestIndicatorKind read;
    // The first flag keeps the stored id; equality includes the id, so the comparison below would
    // fail without it.
    read.StreamIn(s, true, true);
    EXPECT_EQ(read.identity.folderSelector, vexil::kFolderCustomIndicator);
    EXPECT_TRUE(read.IsEqual(spec));
}

} // namespace
