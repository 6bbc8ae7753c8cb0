// The quote database closed from a static object's destructor, as a process that
// keeps it in a static closes it at exit: the last save of the index works.

#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace vexil::test {
namespace {

// Closes the quote database when static objects end.
struct ClosesAtExit
{
    ~ClosesAtExit()
    {
        try {
            DisposeQuotesDatabase();
        } catch (...) {
            std::_Exit(3);
        }
    }
};

void CloseAtExit()
{
    static ClosesAtExit closer;
}

class ExitSaveTest : public QuoteDatabaseTest
{
};

TEST_F(ExitSaveTest, TheIndexIsSavedWhenAStaticObjectClosesTheDatabaseAtExit)
{
    const CTickerID ticker = Ticker("ACME", 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CreateQuotesDatabase();
        CloseAtExit();
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        // A save now leaves this thread a write buffer kept for the next one.
        db.WriteVadovuRurozeDB();
        CVadovuRurozeRec record;
        record.InitFromTickerID(ticker);
        db.AddOrReplaceRecord(record);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    CVadovuRurozeList records;
    BFile file(CVadovuRurozeDB::GetVadovuRurozePath());
    StOpenForRead open(file);
    CVadovuRurozeDB::StreamInRecords(file, records);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.items[0].tickerID, ticker);
}

} // namespace
} // namespace vexil::test
