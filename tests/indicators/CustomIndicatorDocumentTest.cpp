// The custom-indicator document as charts and formulas read it: by alias or by
// name, refreshing a spec from its document, and refusing other documents.
#include "indicators/CustomIndicatorDocument.h"

#include "formula/FormulaDocuments.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The document loader and formula reader are process-wide. They are registered before each test
// and cleared after it, so no later test reaches documents through them.
class CustomIndicatorDocumentTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
        vexil::RegisterFormulaDocuments();
    }
    void TearDown() override
    {
        vexil::SetCustomIndicatorDocumentLoader(nullptr);
        vexil::SetFormulaDocumentReader(nullptr);
        vexil::test::TestEnvironment::TearDown();
    }

    // Writes a real document into a subfolder, so that finding it by name requires a search below
    // the custom-indicator folder.
    fs::path SaveIndicator(const char* formula, const char* name = "Mine.custind")
    {
        const fs::path folder = GetDataFolders().customIndicators / "Sub";
        fs::create_directories(folder);
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString::FromUTF8(formula));
        spec.SetDocumentName(BCFString::FromUTF8(name));
        // 7 is a marker: finding it in a spec later shows that the input values were taken from
        // the document.
        spec.calcParams.prices[0] = BPrice::FromDouble(7);
        BFile file(folder, BCFString::FromUTF8(name));
        vexil::SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
        return folder / name;
    }
};

// Without an alias the document is found by name, ignoring case. The spec then takes formula,
// inputs and the name as spelled on disk, but gains no alias.
TEST_F(CustomIndicatorDocumentTest, ReadByNameLeavesTheReferenceEmpty)
{
    SaveIndicator("C + 1");
    CCustomIndicatorSpec spec;
    spec.SetDocumentName(BCFString("MINE.CUSTIND"));
    EXPECT_TRUE(vexil::ReadIndicatorFile(nullptr, spec));
    EXPECT_EQ(spec.GetFormulaText().ToUTF8(), "C + 1");
    EXPECT_EQ(spec.GetDocumentName().ToUTF8(), "Mine.custind");
    EXPECT_EQ(spec.calcParams.prices[0], 7.0);
    EXPECT_TRUE(spec.identity.fileRef.IsNull());

    // Formulas reach it by its name without the extension.
    BVector<BCFString> formulas(uint8_t(1));
    EXPECT_TRUE(vexil::GetFormulaDocumentReader().ReadFormulaTexts(
        CCustomIndicatorFileRefRec{vexil::kFormulaRefCustomIndicator, BCFString("mine")}, formulas));
    ASSERT_EQ(formulas.GetCount(), 1);
    EXPECT_EQ(formulas[0].ToUTF8(), "C + 1");
    // A reference is a bare name. A path is refused even though the document does lie in "Sub".
    EXPECT_FALSE(vexil::GetFormulaDocumentReader().ReadFormulaTexts(
        CCustomIndicatorFileRefRec{vexil::kFormulaRefCustomIndicator, BCFString("Sub/Mine")}, formulas));
}

// Unlike a full read, a refresh keeps the spec's own input values: 3 stays although the document
// holds 7. It also stores an alias, which later refreshes follow.
TEST_F(CustomIndicatorDocumentTest, RefreshTakesNameAndFormulaAndKeepsTheAlias)
{
    const fs::path path = SaveIndicator("C + 1");
    CCustomIndicatorSpec spec;
    spec.SetDocumentName(BCFString("mine.custind"));
    spec.SetFormulaText(BCFString("old"));
    spec.calcParams.prices[0] = BPrice::FromDouble(3);
    vexil::RefreshIndicatorSpec(spec);
    EXPECT_EQ(spec.GetFormulaText().ToUTF8(), "C + 1");
    EXPECT_EQ(spec.GetDocumentName().ToUTF8(), "Mine.custind");
    EXPECT_EQ(spec.calcParams.prices[0], 3.0);
    ASSERT_FALSE(spec.identity.fileRef.IsNull());
    EXPECT_EQ(GetAliasTargetPath(spec.identity.fileRef.Get()).ToUTF8(), path.string());

    // Edited and saved again: the spec follows its document through the alias,
    // even when the name it holds no longer matches.
    spec.SetDocumentName(BCFString("Shown Name"));
    CCustomIndicatorSpec edited;
    edited.SetFormulaText(BCFString("C + 2"));
    // Overwrites the same file with a document that was given no name, so the name expected below
    // can only come from the file itself.
    BFile file(path);
    vexil::SaveCustomIndicatorDocument(file, edited, CCustomIndicatorWindowStateRec());
    vexil::RefreshIndicatorSpec(spec);
    EXPECT_EQ(spec.GetFormulaText().ToUTF8(), "C + 2");
    EXPECT_EQ(spec.GetDocumentName().ToUTF8(), "Mine.custind");
    EXPECT_EQ(spec.calcParams.prices[0], 3.0);
}

TEST_F(CustomIndicatorDocumentTest, OtherTypesAndNewerVersionsChangeNothing)
{
    const fs::path path = SaveIndicator("C + 1");
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed before the loop below overwrites the same path.
    in.close();
    // One pair stands for a document of another type, the other for one with a version too new to
    // read.
    for (const auto& [type, version] : {std::pair{"VXLs", 1}, std::pair{"VXLf", 802}}) {
        std::vector<char> changed = bytes;
        // The type code takes bytes 4 to 7 and the version bytes 10 and 11, high byte first: 802
        // becomes 3 and 34.
        std::copy(type, type + 4, changed.begin() + 4);
        changed[10] = char(version >> 8);
        changed[11] = char(version);
        // The temporary stream is destroyed at the end of this statement, so the bytes are on file
        // before the reads below.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(changed.data(), std::streamsize(changed.size()));
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("old"));
        spec.SetDocumentName(BCFString("Mine.custind"));
        // Tries the file through an alias; the refresh that follows has only the name. Neither may
        // alter the spec or leave an alias in it.
        EXPECT_FALSE(vexil::ReadIndicatorFile(BFile(path).NewAliasHandle().Get(), spec));
        vexil::RefreshIndicatorSpec(spec);
        EXPECT_EQ(spec.GetFormulaText().ToUTF8(), "old") << type << version;
        EXPECT_TRUE(spec.identity.fileRef.IsNull());
    }
}

TEST_F(CustomIndicatorDocumentTest, WindowStateKeepsThePasswordAsAVerifier)
{
    CCustomIndicatorWindowStateRec state;
    state.lockFlag = 1;
    state.selectionEnd = 5;
    state.password.Set(BCFString("Secret"));
    BVectorStream s;
    state.StreamOut(s);
    // The written bytes must not contain the password as plain text.
    EXPECT_EQ(std::string(s.GetData().items.begin(), s.GetData().items.end()).find("Secret"), std::string::npos);
    // Writing left the position at the end; reading has to start from the beginning.
    s.SetPosition(0);
    CCustomIndicatorWindowStateRec read;
    read.StreamIn(s);
    EXPECT_EQ(read.lockFlag, 1);
    EXPECT_EQ(read.selectionEnd, 5u);
    // Verification ignores case: "secret" matches the "Secret" that was set.
    EXPECT_TRUE(read.password.Verify(BCFString("secret")));
}

// Only rules whose type selects a custom formula contribute. The long exit has type 13, so its
// text is left out, while the short exit with type 1 counts. The unset short entry adds nothing,
// which leaves two texts, entry before exit.
TEST_F(CustomIndicatorDocumentTest, FormulasReadTheCustomRulesOfATradingSystem)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("C > O");
    rec.ExitLongType = 13;
    rec.ExitLongFormula = BCFString("unused");
    rec.ExitShortType = 1;
    rec.ExitShortFormula = BCFString("C < O");
    BFile file(GetDataFolders().tradingSystems, BCFString("Swing.tradingsystem"));
    vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
    BVector<BCFString> formulas(uint8_t(1));
    ASSERT_TRUE(vexil::GetFormulaDocumentReader().ReadFormulaTexts(
        CCustomIndicatorFileRefRec{vexil::kFormulaRefTradingSystem, BCFString("SWING")}, formulas));
    ASSERT_EQ(formulas.GetCount(), 2);
    EXPECT_EQ(formulas[0].ToUTF8(), "C > O");
    EXPECT_EQ(formulas[1].ToUTF8(), "C < O");
}

} // namespace
