/*
 * Tests the notes kept for each ticker: setting and appending text, the exact file format, the
 * handling of files that cannot be read, and the change event. The last two arguments of SetNotes
 * and AppendNotes ask for a save and for a notification, and each test turns on only what it
 * needs. After a failed read the database remembers the failure and leaves the file alone.
 * Recreating the context drops what is in memory, so that a later lookup shows what the file
 * holds.
 */
#include "quotes/CTickerNotesDB.h"

#include "foundation/EventTarget.h"
#include "foundation/FileDamage.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class TickerNotesTest : public QuoteDatabaseTest
{
protected:
    CTickerNotesDB& DB() { return CTickerNotesDB::GetTickerNotesDB(); }
    fs::path File() { return Quotes() / "TickerNotesDB"; }
    std::string NotesOf(const char* ticker, int16_t type) { return DB().GetNotes(Ticker(ticker, type)).ToUTF8(); }
};

TEST_F(TickerNotesTest, SetAndAppend)
{
    // The rows run in order on one record, each starting from the text the row before it left.
    struct Row
    {
        bool append;
        const char* text;
        const char* expected;
    } rows[] = {
        {true, "split 2:1", "split 2:1"},   // nothing before: just the appended text
        {true, "\rdiv", "split 2:1\rdiv"},  // no separator added
        {false, "fresh", "fresh"},
        {false, "", ""},                    // an empty text is stored; the record stays
    };
    for (const Row& row : rows) {
        if (row.append)
            DB().AppendNotes(Ticker("IBM", 1), row.text, false, false);
        else
            DB().SetNotes(Ticker("IBM", 1), row.text, false, false);
        EXPECT_EQ(NotesOf("IBM", 1), row.expected);
    }
    // Setting an empty text does not delete the record, so the count stays 1.
    EXPECT_EQ(DB().GetCount(), 1);
    EXPECT_EQ(NotesOf("IBM", 2), "");
    EXPECT_FALSE(fs::exists(File()));   // nothing asked to save
}

TEST_F(TickerNotesTest, WritesTheHandMadeFileAndReadsItBack)
{
    DB().SetNotes(Ticker("IBM", 1), "Hi", true, false);
    // Unlike the tickers, which fill fixed 18-byte fields, the text has a four-byte length and no
    // padding. The whole file is 43 bytes: 17 up to the note count and 26 for this note.
    std::vector<uint8_t> expected = {
        'V', 'X', 'L', 'a', 'V', 'X', 'L', 'n', 0, 0, 0, 1,   // header, version 1
        0,                                                    // duplicates flag
        0, 0, 0, 1,                                           // one note
    };
    PutPString(expected, "IBM", 18);   // ticker
    PutBE(expected, 1, 2);             // type: stock
    PutBE(expected, 2, 4);             // notes: 2 UTF-8 bytes
    expected.push_back('H');
    expected.push_back('i');
    EXPECT_EQ(ReadBytes(File()), expected);

    Environment().RecreateContext();
    EXPECT_EQ(NotesOf("IBM", 1), "Hi");
}

TEST_F(TickerNotesTest, ANewerFileIsNeverWrittenOver)
{
    const std::vector<uint8_t> newer = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'n', 0, 0, 3, 0x22, 0, 0, 0, 0, 0};
    WriteBytes(File(), newer);   // version 802: too new to read
    EXPECT_EQ(DB().GetCount(), 0);
    ASSERT_TRUE(DB().GetReadFailure().has_value());
    EXPECT_EQ(DB().GetReadFailure()->GetCode(), kFileFromNewerVersion);
    // This asks for a save, which must not reach the disk: the notes in the newer file were not
    // loaded and would be lost.
    DB().SetNotes(Ticker("IBM", 1), "Hi", true, false);
    EXPECT_EQ(ReadBytes(File()), newer);
    // A newer version is not damage, so the file is not moved aside under a %damaged name either.
    EXPECT_FALSE(fs::exists(Quotes() / "TickerNotesDB%damaged1"));
}

TEST_F(TickerNotesTest, AFileWeMayNotReadIsReportedNotSetAside)
{
    // Root is not bound by the mode bits, so the read would succeed and there would be no failure
    // to check.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    DB().SetNotes(Ticker("IBM", 1), "Hi", true, false);
    const std::vector<uint8_t> saved = ReadBytes(File());
    ASSERT_EQ(::chmod(File().c_str(), 0), 0);
    // Without a fresh context the notes would still be in memory and the unreadable file would not
    // be opened.
    Environment().RecreateContext();
    ASSERT_TRUE(DB().GetReadFailure().has_value());
    EXPECT_EQ(DB().GetReadFailure()->GetCode(), kPermErr);
    EXPECT_FALSE(IsDamageError(*DB().GetReadFailure()));
    EXPECT_EQ(DB().GetReadFailure()->GetSubjectName().ToUTF8(), File().string());
    DB().SetNotes(Ticker("AA", 1), "x", true, false);   // refused
    for (const fs::directory_entry& entry : fs::directory_iterator(Quotes()))
        EXPECT_EQ(entry.path().filename().string().find("TickerNotesDB%"), std::string::npos);

    // The mode must be restored first, since ReadBytes needs to open the file too.
    ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
    EXPECT_EQ(ReadBytes(File()), saved);
    // A new context also forgets the remembered failure, so the file is read normally once it is
    // accessible.
    Environment().RecreateContext();
    EXPECT_EQ(NotesOf("IBM", 1), "Hi");
}

class NotesReloader : public EventHandler
{
public:
    // Reads the notes from inside the handler, which shows that the new text is stored before the
    // event goes out and that a handler may call back into the database. Returning not handled
    // lets the event pass on to others.
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassVexil && event.GetKind() == kNotesChangedEventKind)
            seen = CTickerNotesDB::GetTickerNotesDB().GetNotes(MakeTickerIDFromText("IBM", 1)).ToUTF8();
        return kEventNotHandledErr;
    }
    std::string seen;
};

TEST_F(TickerNotesTest, NotifySendsTheChangeEventAfterTheLock)
{
    QueuedEventTarget target;
    NotesReloader reloader;
    target.InstallHandler(&reloader);
    DB().SetEventTarget(&target);
    DB().AppendNotes(Ticker("IBM", 1), "note", false, false);
    // The text did change here, but without the notify argument no event is sent.
    EXPECT_EQ(reloader.seen, "");
    DB().AppendNotes(Ticker("IBM", 1), "s", false, true);
    EXPECT_EQ(reloader.seen, "notes");
    // The target lives on this test's stack, so the database must let go of it before the test
    // returns.
    DB().SetEventTarget(nullptr);
}

} // namespace
} // namespace vexil::test
