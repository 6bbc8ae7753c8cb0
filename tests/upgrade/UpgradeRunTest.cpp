// Headless upgrade runs over a hand-made old tree.

#include "download/CDialData.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BException.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "foundation/MPDuration.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "tests/upgrade/UpgradeFixture.h"
#include "textimport/CUTISpecsDB.h"
#include "upgrade/UpgradeDatabaseSteps.h"

namespace vexil::test {
namespace {

// Drives whole upgrades over a small old tree and compares the reports, the counts and the
// databases they fill; the last tests call the conversion helpers directly, with no run. Tests
// that need a finished run use Run, which waits for the end, applies the preference changes and
// drops the thread. The cancel and quit tests start the thread themselves because they must act
// while it still exists. This constant opens the report of a run that was not interrupted.
const std::string kComplete = "The upgrading process is complete.\r\r";

TEST_F(UpgradeTest, FirstRunConvertsEverything)
{
    MakeOldTree();
    // Six are the holidays, the mapping file, ACME, two formats and the preferences. BETA has no
    // lines and is not counted, though its ticker and note do arrive.
    EXPECT_EQ(Run(1), kComplete + "6 files were successfully upgraded.\r\rNo errors were encountered.\r\r");

    {
        QFileReadHandle acme(Ticker("ACME", 1));
        ASSERT_EQ(acme->lines.GetCount(), 2);
        EXPECT_EQ(acme->lines[1].date, kDay2);
        EXPECT_DOUBLE_EQ(acme->lines[1].close.GetScaled(), 1250000.0);
    }
    EXPECT_TRUE(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(Ticker("BETA", 1)));
    // The notes were written to disk once, at the end of the walk.
    CTickerNotesDB::DeleteTickerNotesDB();
    EXPECT_EQ(CTickerNotesDB::GetTickerNotesDB().GetNotes(Ticker("ACME", 1)).ToUTF8(), "Acme note");
    EXPECT_EQ(CTickerNotesDB::GetTickerNotesDB().GetNotes(Ticker("BETA", 1)).ToUTF8(), "Beta");

    const auto holidays = CHolidaysDB::GetHolidaysDB().GetHolidays(BCFString(kClassicHolidaysName));
    ASSERT_TRUE(holidays);
    ASSERT_EQ(holidays->items.size(), 2u);
    EXPECT_EQ(holidays->items[0].name.ToUTF8(), "Spring Day");
    const auto mappings = CTickerMappingDB::GetTickerMappingDB().GetMappings(BCFString("Broker"));
    ASSERT_TRUE(mappings);
    ASSERT_EQ(mappings->items.size(), 1u);
    EXPECT_EQ(mappings->items[0].GetText().ToUTF8(), "ACME.X\tACME\tS");

    CUTISpecsDB& specs = CUTISpecsDB::GetDB();
    ASSERT_TRUE(specs.ItemExists(BCFString("(Classic) Daily")));
    const CUTISettingsRec daily = specs.GetSettings(BCFString("(Classic) Daily"));
    EXPECT_EQ(daily.delimiter, 1);
    EXPECT_TRUE(daily.mapTickers);
    EXPECT_EQ(daily.mappingFileName.ToUTF8(), "Broker");
    // Index 4 is the volume entry, and 3 is the old volume setting that divides by 100.
    EXPECT_EQ(daily.adjustments.operations[4], 3);
    EXPECT_EQ(daily.numberFormat, 3);
    EXPECT_EQ(daily.holidayFileName.ToUTF8(), kClassicHolidaysName);
    EXPECT_TRUE(specs.ItemExists(BCFString("(Classic) Weekly")));

    EXPECT_TRUE(BDatePrefs::Get().intlDateOrdering);
    EXPECT_EQ(BPricePrefs::Get().decimalMarker, ',');
    EXPECT_EQ(BPricePrefs::Get().thousandsMarker, ' ');
    EXPECT_EQ(BPricePrefs::Get().currencySymbol, "EUR");
    EXPECT_FALSE(BPricePrefs::Get().currencyIsPrefixed);
    EXPECT_FALSE(CDialData::GetDialData().GetAccount().divideStockVolumes);
    char was = 0;
    EXPECT_TRUE(BUPrefs::LoadChar(BCFString(kWasUpgradedKey), was));
    EXPECT_EQ(was, 1);
}

TEST_F(UpgradeTest, SecondRunWithoutOverwriteSkips)
{
    MakeOldTree();
    Run(1);
    // Holidays, the mapping file, two quote files, two formats and the preferences.
    EXPECT_EQ(Run(0), kComplete + "No files were upgraded.\r\r7 files were skipped because they already exist in "
                                  "your Vexil database.\r\rNo errors were encountered.\r\r");
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{0, 7, 0}));
}

TEST_F(UpgradeTest, OneExistingFormatSkipsOnlyItself)
{
    MakeOldTree();
    CUTISpecsDBRec existing;
    // The name carries the prefix the upgrade gives to converted formats, so it clashes with the
    // old Daily. Formats are counted singly: Daily is skipped, Weekly upgraded.
    existing.name = BCFStringMut(BCFString("(Classic) Daily"));
    CUTISpecsDB::GetDB().AddSettings(existing, true);
    Run(0, ~uint32_t(kUpgradeTextImportFormats));
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_TRUE(CUTISpecsDB::GetDB().ItemExists(BCFString("(Classic) Weekly")));
}

TEST_F(UpgradeTest, DamagedQuoteFileLeavesTheCurrentOne)
{
    MakeOldTree();
    CQuoteLineRec line;
    line.date = kFixtureToday;
    line.close = BPrice::FromDouble(7);
    CreateCurrentQuoteFile("ACME", &line);

    ClassicBytes damaged = OldQuoteFile("ACME", 1, {{kDay1, 1234}});
    damaged.b[62] = 0x40;   // far more lines than the file holds
    WriteBytes(QuoteFolder() / "A" / "ACME", damaged.b);
    const std::string report = Run(1, ~uint32_t(kUpgradeQuoteFiles));

    // The same error is built by hand so the expected report takes its wording from
    // GetErrorMessage; subjectName supplies the file name in front.
    BException expected(kFileDamaged, kFileOpReading, 0, kFileSystemDomain);
    expected.subjectName = BCFString("ACME");
    EXPECT_NE(report.find("ACME: The file is damaged"), std::string::npos) << report;
    EXPECT_EQ(report, kComplete + "No files were upgraded.\r\r1 file was skipped because of an error during the "
                                  "upgrade attempt:\r\r" +
                          GetErrorMessage(expected).ToUTF8() + "\r\r");
    // The one line left is the line written above, so the failed conversion kept the current file
    // even with overwrite on.
    QFileReadHandle acme(Ticker("ACME", 1));
    ASSERT_EQ(acme->lines.GetCount(), 1);
    EXPECT_EQ(acme->lines[0].date, kFixtureToday);
}

TEST_F(UpgradeTest, CancelDuringQuoteFiles)
{
    MakeOldTree();
    CUpgradeRequestRec request;
    request.classicApplication = mApp;
    // Held at ACME, the first quote file, begun after the holidays and the mapping.
    Thread().SetFileObserver(mGate.HoldAt(3));
    // The observer must be set before this call, or the task could pass the third file without
    // stopping.
    Thread().StartUpgrade(request);
    ASSERT_TRUE(WaitFor([&] { return mGate.Held(); }));
    EXPECT_EQ(Thread().GetStage(), int32_t(kUpgradeQuoteFiles));
    // Cancel comes before Release: the task is still held inside ACME, so the request is surely
    // there when it goes on.
    Thread().Cancel();
    mGate.Release();
    ASSERT_TRUE(WaitFor([&] { return Thread().GetState() == kUpgradeStateFinished; }));
    const std::string report = Thread().GetReport().ToUTF8();
    EXPECT_EQ(report.rfind("The upgrading process was partially completed.  A user-cancel was detected.\r\r", 0), 0u)
        << report;
    EXPECT_NE(report.find("skipped because the user cancelled prior to completion.\r\r"), std::string::npos);
    EXPECT_EQ(report.find("No errors"), std::string::npos);
    // Notes are saved at the end of the walk, which this cancelled run does not reach, so there is
    // no notes file even though ACME has a note.
    EXPECT_FALSE(std::filesystem::exists(CTickerNotesDB::GetFilePath()));
    // The task waits for the next run.
    EXPECT_TRUE(Thread().IsRunning());
}

TEST_F(UpgradeTest, QuitEndsWithoutReport)
{
    MakeOldTree();
    CUpgradeRequestRec request;
    request.classicApplication = mApp;
    Thread().StartUpgrade(request);
    Thread().Quit();
    // Quit ends the task itself, so the wait is for IsRunning to turn false; after Cancel the task
    // stays alive. The state still becomes finished, with an empty report.
    ASSERT_TRUE(WaitFor([&] { return !Thread().IsRunning(); }));
    EXPECT_EQ(Thread().GetState(), kUpgradeStateFinished);
    EXPECT_EQ(Thread().GetReport().ToUTF8(), "");
}

TEST_F(UpgradeTest, ShortPreferencesFileIsAnError)
{
    MakeOldTree();
    std::vector<uint8_t> prefs = OldPreferences();
    // The format records start at 0x0E7E and lie 130 bytes apart, so both end well below 0x4000,
    // while the fields from 0x410E on are cut off.
    prefs.resize(0x4000);   // formats present, display fields missing
    WriteBytes(Prefs() / "Vexil™ Preferences", prefs);
    Run(1, ~uint32_t(kUpgradeTextImportFormats | kUpgradePreferences));
    // Formats and preferences fail separately on the one file, which makes two errors, not one per
    // format. Daily is not added although its bytes are present.
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{0, 0, 2}));
    EXPECT_FALSE(CUTISpecsDB::GetDB().ItemExists(BCFString("(Classic) Daily")));
}

TEST_F(UpgradeTest, NothingChosenStillReports)
{
    EXPECT_EQ(Run(1, 0x1FFF), kComplete + "No files were upgraded.\r\rNo errors were encountered.\r\r");
}

TEST(ClassicNumberFormat, Table)
{
    struct Row
    {
        int16_t comma, style, code;
        char decimal, thousands;
    };
    // The space goes with a decimal comma and the apostrophe with a decimal point: style 3 gives
    // an apostrophe at comma 0 but a point at comma 1, and style 2 at comma 0 falls to code 0.
    for (const Row& r : std::vector<Row>{{1, 2, 3, ',', ' '}, {1, 0, 2, ',', '.'}, {1, 3, 2, ',', '.'},
                                         {0, 3, 4, '.', '\''}, {0, 2, 0, '.', ','}})
    {
        EXPECT_EQ(ConvertClassicNumberFormat(r.comma, r.style), r.code);
        char decimal = 0, thousands = 0;
        GetClassicNumberMarkers(r.code, decimal, thousands);
        EXPECT_EQ(decimal, r.decimal);
        EXPECT_EQ(thousands, r.thousands);
    }
}

TEST(ClassicImportFormat, DelimitersAndColumns)
{
    // Old codes 0 to 3 drop by one, so 0 becomes -1 and 3 becomes 2. The larger 7 is held at 2
    // rather than becoming 6.
    for (const auto& [old, current] : std::vector<std::pair<int16_t, int16_t>>{{0, -1}, {1, 0}, {2, 1}, {3, 2}, {7, 2}})
    {
        std::vector<uint8_t> bytes = OldPreferences();
        Poke16(bytes, 0x0E7E + 50, old);
        std::string name;
        EXPECT_EQ(ClassicPreferences(bytes).ConvertFormat(0, name).delimiter, current) << old;
    }
    std::string name;
    const CUTISettingsRec weekly = ClassicPreferences(OldPreferences()).ConvertFormat(1, name);
    EXPECT_EQ(name, "Weekly");
    // Old 3 Ticker, 6 (ignored), 8 Date, 14 Open interest, 99 (unknown), then zeros.
    const std::array<int16_t, 12> fields{2, 0, 6, 12, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(weekly.fields, fields);
    EXPECT_FALSE(weekly.adjustFields);
    EXPECT_FALSE(weekly.mapTickers);
    // These values come from the head of the preferences, not from the format record, so both
    // formats share them. Old error code 2 becomes 1, while new-symbol code 3 stays 3.
    EXPECT_EQ(weekly.errorAction, 1);
    EXPECT_EQ(weekly.newSymbolAction, 3);
    EXPECT_EQ(weekly.existingDateAction, 1);
    EXPECT_TRUE(weekly.filterHolidays);
    EXPECT_FALSE(weekly.filterWeekends);
    EXPECT_EQ(weekly.dateFormat, 1);
    // Codes without a current column are ignored between the known ones (2, 7) as well as above
    // and below them.
    for (int16_t code : {7, 2, 15, -1})
        EXPECT_EQ(ConvertClassicColumnCode(code), kUTIFieldIgnore) << code;
}

TEST(UpgradeDestination, MirrorsAndStaysUnderItsRoot)
{
    ScopedTestEnvironment env;
    const auto oldRoot = env.Root() / "old";
    const auto newRoot = env.Root() / "new";
    std::filesystem::create_directories(oldRoot / "a" / "b");
    std::filesystem::create_directories(newRoot);
    EXPECT_EQ(MakeDestinationFolder(oldRoot, newRoot, oldRoot / "f"), newRoot);
    EXPECT_EQ(MakeDestinationFolder(oldRoot, newRoot, oldRoot / "a" / "b" / "f"), newRoot / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(newRoot / "a" / "b"));
    // In the new tree x now leads to the parent of newRoot, so following it for the old folder x
    // would put files outside the new root; the call throws instead.
    std::filesystem::create_directory_symlink(env.Root(), newRoot / "x");
    std::filesystem::create_directories(oldRoot / "x");
    EXPECT_THROW(MakeDestinationFolder(oldRoot, newRoot, oldRoot / "x" / "f"), BException);
    EXPECT_THROW(MakeDestinationFolder(oldRoot / "a" / "zz", newRoot, oldRoot / "f"), BException);
}

} // namespace
} // namespace vexil::test
