/*
 * Runs whole DQ and HQ documents through the import queue and checks what reaches the quote
 * database, which merges were made and what the report says. A test first makes the quote files it
 * needs, then writes a hand-built document to disk, queues it with BuildImportJob and waits in
 * Finish for the completed entry. Merges are checked through the recording writer, stored lines by
 * opening the quote files afterwards.
 */
#include "tests/textimport/HQDQFixtures.h"
#include "tests/textimport/ImportFixture.h"

#include "textimport/HQDQImportJob.h"

#include <string>

namespace vexil::test {
namespace {

class DocumentJobTest : public ImportTest
{
protected:
    // A quote file with one line of close 9 on March 14.
    void MakeFile(const char* ticker, int16_t secType)
    {
        // The file is made by a writer of its own, not by the queue's recording one, so this merge
        // does not show up in Merges().
        UTIProcessorWriter writer;
        CQFileRec spec;
        spec.ticker = Ticker(ticker, secType);
        writer.CreateFile(spec);
        CQuoteLineVector lines{0};
        CQuoteLineRec line;
        line.date = kMarch14;
        line.close = BPrice::FromDouble(9);
        lines.Insert(line);
        writer.MergeLines(spec.ticker, lines, 0);
    }

    CUTICompletedJob ImportDocument(const std::vector<uint8_t>& bytes, const char* name)
    {
        const auto path = Environment().Root() / name;
        WriteBytes(path, bytes);
        // The recording queue has to be running before BuildImportJob queues the document, or the
        // merges would go unrecorded.
        Queue();
        return Finish(BuildImportJob(path, 0));
    }
};

TEST_F(DocumentJobTest, DQRunsMergeOncePerRunAndSkipUnknownTickersWithoutEntry)
{
    MakeFile("A", 1);
    MakeFile("B", 1);
    // The four lines form four runs, since a run ends where the ticker changes: A, B, C, then A
    // again. C has no quote file, so its run is neither merged nor reported as an error.
    const auto done = ImportDocument(DQDocument("Daily prices", {{"A", 1, 5}, {"B", 1, 5}, {"C", 1, 5}},
                                                {{1, kMarch13, 100000, 100000, 100000, 100000, 10, 0},
                                                 {2, kMarch13, 200000, 200000, 200000, 200000, 20, 0},
                                                 {3, kMarch13, 300000, 300000, 300000, 300000, 30, 0},
                                                 {1, kMarch14, 110000, 110000, 110000, 110000, 11, 0}}),
                                     "daily");
    EXPECT_EQ(done.result, kUTIResultCompleted);
    EXPECT_EQ(done.settingsName.ToUTF8(), "RadivOdovoz");
    EXPECT_TRUE(done.kind & kUTIJobDQDocument);
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"A", 1}, {"B", 1}, {"A", 1}}));
    const auto a = Lines("A");
    // March 13 was added in front of the line MakeFile stored; 110000 at 5 decimals is 1.1.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].close, 1.1);   // the existing March 14 line is replaced
    // rfind from position 0 can match only at the very start, so this checks how the report opens.
    EXPECT_EQ(done.report.ToUTF8().rfind("RadivOdovoz Import Report\n\n", 0), 0u) << done.report.ToUTF8();
    EXPECT_TRUE(Contains(done, "Description: Daily prices\n"));
    EXPECT_TRUE(Contains(done, "3 records were successfully imported.\n\nNo errors.\n\n"
                               "The following quote files were updated:\n\nA (Stock)\nB (Stock)\n"));
}

TEST_F(DocumentJobTest, HQCreatesMissingFilesFromTheDocumentBeforeMerging)
{
    MakeFile("OLD", 1);
    std::vector<uint8_t> b;
    // The counts are 2 files, 3 lines and 1 column head, and must agree with the records put after
    // them.
    PutDocHeader(b, "vXLj", "History", 2, 3, 1);
    PutQFile(b, "NEWMD", "Breadth", 7, 0, 0, 31, 2);
    PutQFile(b, "OLD", "Old Co", 1, 5, 3, 63, 1);
    PutColumnHead(b, 1, {"Adv", "Dec", "Unch", "UpVol", "DnVol", "Total"});
    PutStoredLine(b, {1, kMarch13, 0, 0, 0, 1500, 0, 0});
    PutStoredLine(b, {1, kMarch14, 0, 0, 0, 1600, 0, 0});
    PutStoredLine(b, {2, kMarch14, 500000, 500000, 500000, 500000, 0, 0});
    const auto done = ImportDocument(b, "order.hq");
    EXPECT_EQ(done.result, kUTIResultCompleted);
    EXPECT_EQ(done.settingsName.ToUTF8(), "Historical Quotes");
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"NEWMD", 2}, {"OLD", 1}}));
    {
        QFileReadHandle file(Ticker("NEWMD", 7));
        EXPECT_EQ(file->spec.GetName().ToUTF8(), "Breadth");
        EXPECT_EQ(file->spec.GetFieldName(5).ToUTF8(), "Total");
        // The document stores 0 for both of NEWMD's decimal counts, but the new file's spec holds
        // 999 instead.
        EXPECT_EQ(file->spec.decimalPlaces, 999);
        ASSERT_EQ(file->lines.GetLines().items.size(), 2u);
        EXPECT_EQ(file->lines.GetLines().items[1].close, 1600.0);
    }
    // 500000 at 5 decimals is 5.0, which replaces the close of 9 stored for the same date.
    EXPECT_EQ(Lines("OLD")[0].close, 5.0);
    EXPECT_EQ(done.report.ToUTF8().rfind("Corvane Historical Quotes Import Report\n\n", 0), 0u);
    EXPECT_TRUE(Contains(done, "3 records were successfully imported.\n\nNo errors.\n\n"
                               "The following ticker was added to your database:\n\nNEWMD (Market Data)\n\n"
                               "The following quote files were updated:\n\nNEWMD (Market Data)\nOLD (Stock)\n"));
}

TEST_F(DocumentJobTest, CancelMidDocumentKeepsWhatWasMergedAndCountsOnlyThat)
{
    MakeFile("A", 1);
    MakeFile("B", 1);
    // The running job is still the first pending one; asking the queue avoids
    // sharing the id with the worker thread before it is known here.
    mWrites.beforeMerge = [&](const std::string& ticker) {
        // Called just before A's two lines are merged. The merge under way still completes, so
        // those lines are kept and counted, while B's run is not started.
        if (ticker == "A")
            Queue().CancelJob(Queue().GetFirstPendingJobID());
    };
    const auto path = Environment().Root() / "cancel.dq";
    WriteBytes(path, DQDocument("", {{"A", 1, 5}, {"B", 1, 5}},
                                {{1, kMarch13, 1, 1, 1, 1, 0, 0},
                                 {1, kMarch14, 1, 1, 1, 1, 0, 0},
                                 {2, kMarch13, 1, 1, 1, 1, 0, 0},
                                 {2, kMarch14, 1, 1, 1, 1, 0, 0}}));
    Queue();   // the recording queue, before the import makes a real one
    // The hook is read without a lock, so it has to be in place before the job is queued.
    const int32_t id = BuildImportJob(path, 0);
    const auto done = Finish(id);
    EXPECT_EQ(done.result, kUTIResultCancelled);
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"A", 2}}));
    EXPECT_TRUE(Contains(done, "User cancelled the import prior to completion.  Partial results follow:\n\n"
                               "2 records were successfully imported."));
}

TEST_F(DocumentJobTest, DamagedDocumentFailsWithoutWriting)
{
    // The only line names record 2, but the document has a single ticker.
    const auto done = ImportDocument(DQDocument("", {{"A", 1, 5}}, {{2, kMarch13, 1, 1, 1, 1, 0, 0}}), "bad.dq");
    EXPECT_EQ(done.result, kUTIResultFailed);
    EXPECT_TRUE(Contains(done, "bad.dq: The file is damaged; it was left as it is.\n\nYour quotes database was not "
                               "updated."));
    EXPECT_TRUE(Merges().empty());
}

} // namespace
} // namespace vexil::test
