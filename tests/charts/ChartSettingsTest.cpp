// The named chart item settings: what a new item opens, lookups, and the "Chart
// Settings" file (byte-exact empty file, round trip of every table, refusals).
#include "charts/CChartItemPrefs.h"
#include "charts/LineStudyKinds.h"
#include "foundation/AlertSeam.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ChartTestSupport.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace vexil::test {
namespace {

// The fixture installs the chart item settings source on top of the common chart set-up, and the
// tests then work through the static CChartItemPrefs calls and the settings file on disk. Saved
// settings live in the environment's context, so a test that must prove something came from the
// file recreates the context, registers the chart kinds again and reads the file back. File
// content is compared as raw bytes, which lets a test fix the layout, damage one byte or cut the
// file short.
class ChartSettingsTest : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        InstallChartItemPrefsSource();
    }

    static Bytes FileBytes()
    {
        // A file that cannot be opened yields an empty vector here and no error, so a missing file
        // shows up as a byte mismatch in the caller.
        std::ifstream in(GetChartSettingsFilePath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFileBytes(const Bytes& bytes)
    {
        // Truncating matters when the new bytes are fewer than the old ones. The stream closes
        // when the function returns, so a read straight afterwards sees the whole content.
        std::ofstream out(GetChartSettingsFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST_F(ChartSettingsTest, ShowInspectorDefaultsAndToggles)
{
    // The expected starting flag for each kind and code. A text item and a moving average start
    // with the inspector shown, while price bars, volume, a trend line, the body and the axes do
    // not.
    const struct
    {
        int32_t kind;
        const char* code;
        bool shown;
    } cases[] = {
        {kChartItemIndicator, "MovA", true},  {kChartItemIndicator, "Bars", false},
        {kChartItemIndicator, "Cand", false}, {kChartItemIndicator, "Clos", false},
        {kChartItemIndicator, "OInt", false}, {kChartItemIndicator, "Volu", false},
        {kChartItemLineStudy, "TrdL", false}, {kChartItemText, "----", true},
        {kChartItemBody, "----", false},      {kChartItemXAxis, "----", false},
        {kChartItemYAxis, "----", false},     {kChartItemPaneHead, "----", false},
    };
    for (const auto& c : cases)
    {
        // FourCharCode takes a reference to a char[5], but the table holds plain pointers. The
        // cast holds only because each code here is four characters plus the terminator; a shorter
        // literal would be read past its end.
        const char(&code)[5] = *reinterpret_cast<const char(*)[5]>(c.code);
        const CIndicatorIdentityRec identity = IdentityOf(FourCharCode(code));
        EXPECT_EQ(CChartItemPrefs::GetShowInspectorFlag(c.kind, identity), c.shown) << c.kind << " " << c.code;
        CChartItemPrefs::ToggleShowInspectorFlag(c.kind, identity);
        // For these four kinds a toggle has no effect and the flag stays false. For the other
        // kinds it flips, so "MovA" goes from true to false and "Bars" from false to true.
        const bool single = c.kind == kChartItemBody || c.kind == kChartItemXAxis || c.kind == kChartItemYAxis ||
                            c.kind == kChartItemPaneHead;
        EXPECT_EQ(CChartItemPrefs::GetShowInspectorFlag(c.kind, identity), single ? false : !c.shown)
            << c.kind << " " << c.code;
    }
}

TEST_F(ChartSettingsTest, EmptyFileByteForByte)
{
    WriteChartSettingsFile();
    // The blank identity is streamed by its own class, so this test pins the layout around it and
    // not the identity's inner bytes.
    const Bytes identity = Written([](BStream& s) { CIndicatorIdentityRec().StreamOut(s); });
    ByteWriter expected;
    // The header is 12 bytes, two four-character codes and version 1. The three zeros after it are
    // the counts of three empty tables.
    expected.Code("VXLa").Code("VXLg").I32(1).I32(0).I32(0).I32(0);
    // These five records are present even when nothing was saved, each with a blank identity, 80
    // zero bytes and an empty name between zero integers.
    for (int record = 0; record < 5; ++record)
        expected.Append(identity).I32(0).Zeros(80).Text("").I32(0);
    EXPECT_EQ(FileBytes(), expected.bytes);
}

TEST_F(ChartSettingsTest, EveryTableRoundTrips)
{
    // A document indicator's identity needs its document on disk.
    const std::filesystem::path document = GetDataFolders().customIndicators / "Swing";
    {
        BVectorStream header;
        BFileHeader::WriteKeepingFingerprint(header, FourCharCode("VXLf"), 1);
        const Bytes bytes = BytesOf(header);
        // The stream is a temporary that closes at the end of this statement, so the document is
        // complete on disk before the alias to it is made below.
        std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
    }
    CIndicatorIdentityRec documentIdentity = IdentityOf(FourCharCode("CstI"));
    documentIdentity.folderSelector = kFolderCustomIndicator;
    documentIdentity.fileRef = BFile(document).NewAliasHandle();

    // The spec stays in a local after saving, because the object read back later is a different
    // one and has to be compared by value.
    auto slow = std::make_shared<CMovingAverageIndicatorSpec>(50, 2, 4);
    CChartItemPrefs::SaveIndicatorSetting(IdentityOf(FourCharCode("MovA")), BCFString("Slow"), slow);
    CChartItemPrefs::SetDefaultSettingName(kChartItemIndicator, IdentityOf(FourCharCode("MovA")), BCFString("Slow"));
    // No setting called "Wide" is ever saved. The default name is kept on its own and must survive
    // the file without a setting behind it.
    CChartItemPrefs::SetDefaultSettingName(kChartItemIndicator, documentIdentity, BCFString("Wide"));
    CChartItemPrefs::ToggleShowInspectorFlag(kChartItemIndicator, documentIdentity);
    auto trend = std::make_shared<CTrendLineStudy>(nullptr);
    // One field is set in each saved object, so the checks after reading have a particular value
    // to look for in each table.
    trend->prices[1] = BPrice::FromDouble(42);
    CChartItemPrefs::SaveLineStudySetting(IdentityOf(kTrendLine), BCFString("Steep"), trend);
    auto sell = std::make_shared<CChartTextItem>(nullptr);
    sell->text = BCFString("SELL");
    CChartItemPrefs::SaveTextItemSetting(BCFString("Sell"), sell);
    auto dark = std::make_shared<CChartSpecsRec>();
    dark->background = BRGBAColorRec{0, 0, 0, 1};
    CChartItemPrefs::SaveChartSpecsSetting(BCFString("Dark"), dark);
    auto weekly = std::make_shared<CChartXAxisRec>();
    weekly->periodicity = 2;
    CChartItemPrefs::SaveXAxisSetting(BCFString("Weekly"), weekly);
    auto logAxis = std::make_shared<CChartYAxisRecSpecs>();
    logAxis->logScale = 1;
    CChartItemPrefs::SaveYAxisSpecsSetting(BCFString("Log"), logAxis);
    auto left = std::make_shared<CChartPaneHeadRec>();
    left->alignment = 3;
    CChartItemPrefs::SavePaneHeadSetting(BCFString("Left"), left);
    // Kinds that are not told apart by a code, such as the x axis, are addressed with a blank
    // identity.
    CChartItemPrefs::SetDefaultSettingName(kChartItemXAxis, CIndicatorIdentityRec(), BCFString("Weekly"));
    WriteChartSettingsFile();
    const Bytes written = FileBytes();

    // This drops the settings held in memory, so whatever the checks below find was read from the
    // file. The kinds and the settings source belong to the old context and are set up again
    // before the read.
    Environment().RecreateContext();
    RegisterChartTestKinds();
    InstallChartItemPrefsSource();
    ReadChartSettingsFile();

    const auto indicators = CChartItemPrefs::GetIndicatorSettings(IdentityOf(FourCharCode("MovA")));
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_TRUE(indicators[0].spec->IsEqual(*slow));
    EXPECT_EQ(GetDefaultSettingName(kChartItemIndicator, IdentityOf(FourCharCode("MovA"))).ToUTF8(), "Slow");
    // The lookup ignores case and returns the very object in the list, not a copy, which is why
    // pointers are compared.
    EXPECT_EQ(GetIndicatorSetting(IdentityOf(FourCharCode("MovA")), BCFString("slow"), false), indicators[0].spec);
    EXPECT_EQ(GetDefaultSettingName(kChartItemIndicator, documentIdentity).ToUTF8(), "Wide");
    EXPECT_FALSE(CChartItemPrefs::GetShowInspectorFlag(kChartItemIndicator, documentIdentity));
    EXPECT_TRUE(CChartItemPrefs::GetLineStudySetting(kTrendLine, BCFString("Steep"))->IsEqual(*trend));
    EXPECT_EQ(CChartItemPrefs::GetTextItemSetting(BCFString("Sell"))->text.ToUTF8(), "SELL");
    EXPECT_TRUE(CChartItemPrefs::GetChartSpecsSetting(BCFString("Dark"))->IsEqual(*dark));
    EXPECT_EQ(CChartItemPrefs::GetXAxisSetting(BCFString("Weekly"))->periodicity, 2);
    EXPECT_EQ(GetDefaultSettingName(kChartItemXAxis, CIndicatorIdentityRec()).ToUTF8(), "Weekly");
    EXPECT_EQ(CChartItemPrefs::GetYAxisSpecsSetting(BCFString("Log"))->logScale, 1);
    EXPECT_EQ(CChartItemPrefs::GetPaneHeadSetting(BCFString("Left"))->alignment, 3);

    // Writing the tables just read must give the same bytes again, which also catches a changed
    // order or a field that the checks above do not look at.
    WriteChartSettingsFile();
    EXPECT_EQ(FileBytes(), written);
}

TEST_F(ChartSettingsTest, SettingsAreSharedNamedIgnoringCaseAndDefaultsOtherwise)
{
    auto first = std::make_shared<CChartTextItem>(nullptr);
    CChartItemPrefs::SaveTextItemSetting(BCFString("Buy Big"), first);
    // Saving under a name that differs only in case replaces the setting and takes the new
    // spelling, so one entry is left and it holds the second object.
    auto second = std::make_shared<CChartTextItem>(nullptr);
    CChartItemPrefs::SaveTextItemSetting(BCFString("BUY BIG"), second);
    const auto names = CChartItemPrefs::GetSettingNames(kChartItemText, CIndicatorIdentityRec());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToUTF8(), "BUY BIG");
    EXPECT_EQ(CChartItemPrefs::GetTextItemSetting(BCFString("buy big")), second);

    CChartItemPrefs::SetDefaultSettingName(kChartItemText, CIndicatorIdentityRec(), BCFString("Buy Big"));
    // Deleting also ignores case. It removes the setting but leaves the default name pointing at
    // it, and a lookup of the missing text setting then gives a standard item reading "BUY".
    CChartItemPrefs::DeleteSetting(kChartItemText, CIndicatorIdentityRec(), BCFString("buy BIG"));
    EXPECT_TRUE(CChartItemPrefs::GetSettingNames(kChartItemText, CIndicatorIdentityRec()).empty());
    EXPECT_EQ(GetDefaultSettingName(kChartItemText, CIndicatorIdentityRec()).ToUTF8(), "Buy Big");
    EXPECT_EQ(CChartItemPrefs::GetTextItemSetting(BCFString("Buy Big"))->text.ToUTF8(), "BUY");
    // The code ends in a small l, so it is not the trend line's "TrdL". An unknown line study kind
    // gives null, where a missing text setting gives a default item.
    EXPECT_EQ(CChartItemPrefs::GetLineStudySetting(FourCharCode("Trdl"), BCFString("x")), nullptr);
}

// With writes failing as on a full disk, a saved setting that cannot reach the file
// is told once a session; the file keeps its old content.
TEST_F(ChartSettingsTest, AFailedWriteIsToldOnceAndTheFileKept)
{
    CChartItemPrefs::SaveTextItemSetting(BCFString("Kept"), std::make_shared<CChartTextItem>(nullptr));
    // Saving a setting already writes the file, so there is real content here to compare with
    // after the failures.
    const Bytes before = FileBytes();
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    // Going over the file size limit raises this signal, which ends the process by default. With
    // it ignored, the write fails with an error that the code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back afterwards without special rights.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    testing::internal::CaptureStdout();
    // Both saves fail, yet a single alert is expected, since the message is given once a session.
    for (const char* name : {"A", "B"})
        CChartItemPrefs::SaveTextItemSetting(BCFString(name), std::make_shared<CChartTextItem>(nullptr));
    ::setrlimit(RLIMIT_FSIZE, &old);
    testing::internal::GetCapturedStdout();
    // The seam holds a pointer to a local object, so it must be cleared before the test returns.
    SetAlertSeam(nullptr);
    ASSERT_EQ(alerts.GetAlerts().size(), 1u);
    EXPECT_EQ(alerts.GetAlerts()[0].message.ToUTF8(), "The Chart Settings could not be saved.");
    // The file is longer than the 16 bytes allowed, so even a partial write over it would show
    // here.
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(ChartSettingsTest, AShorterFileKeepsNoOldTailAndOtherFilesAreIgnored)
{
    for (const char* name : {"A", "B", "C", "D"})
        CChartItemPrefs::SaveTextItemSetting(BCFString(name), std::make_shared<CChartTextItem>(nullptr));
    const size_t longer = FileBytes().size();
    for (const char* name : {"A", "B", "C"})
        CChartItemPrefs::DeleteSetting(kChartItemText, CIndicatorIdentityRec(), BCFString(name));
    WriteChartSettingsFile();
    // Three of the four items are gone. Had the file been overwritten without being shortened, its
    // size would not have dropped.
    ASSERT_LT(FileBytes().size(), longer);

    Bytes foreign = FileBytes();
    foreign[7] = 'x';   // type 'VXLx'
    WriteFileBytes(foreign);
    Environment().RecreateContext();
    RegisterChartTestKinds();
    ReadChartSettingsFile();
    EXPECT_TRUE(CChartItemPrefs::GetSettingNames(kChartItemText, CIndicatorIdentityRec()).empty());

    // Only the type byte is put back. The one remaining item, "D", now loads, so that byte alone
    // made the file be ignored.
    foreign[7] = 'g';
    WriteFileBytes(foreign);
    ReadChartSettingsFile();
    EXPECT_EQ(CChartItemPrefs::GetSettingNames(kChartItemText, CIndicatorIdentityRec()).size(), 1u);

    // Cut inside the text item's record (after the header and three empty tables).
    WriteFileBytes(Bytes(foreign.begin(), foreign.begin() + 12 + 12 + 200));
    // "D" is still in memory from the read before, so without a new context the final check could
    // not tell what the cut file gave.
    Environment().RecreateContext();
    RegisterChartTestKinds();
    ReadChartSettingsFile();
    EXPECT_TRUE(CChartItemPrefs::GetSettingNames(kChartItemText, CIndicatorIdentityRec()).empty());
}

} // namespace
} // namespace vexil::test
