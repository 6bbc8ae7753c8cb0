#include "quotes/QuotesDatabase.h"

#include "quotes/AppendedQuoteFiles.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBEvents.h"

#include <exception>

void CreateQuotesDatabase()
{
    QFileReadCache::GetQFileReadCache();
    CVadovuRurozeDB::GetVadovuRurozeDB();
    QuotesDBEvents::GetQuotesDBEvents();
    // First of all the writer does: an append changes only a file whose count
    // fields cover what the index lists.
    CQuotesDBProcessor::RepairCountFieldsBehindIndex(nullptr);
    CTickerChangesDB::GetTickerChangesDB();
    CTickerNotesDB::GetTickerNotesDB();
}

void DisposeQuotesDatabase()
{
    // The writer goes first: it carries out what is still queued with the parts below.
    CQuotesDBProcessor::DisposeQuotesDBProcessor();
    vexil::NewQuoteFiles::Dispose();
    vexil::AppendedQuoteFiles::Dispose();
    QFileReadCache::DisposeQFileReadCache();
    // A failed last write of the VadovuRuroze is reported, but the rest still ends.
    std::exception_ptr failure;
    try {
        CVadovuRurozeDB::DeleteVadovuRurozeDB();
    } catch (...) {
        failure = std::current_exception();
    }
    QuotesDBEvents::DisposeQuotesDBEvents();
    CTickerChangesDB::DeleteTickerChangesDB();
    CTickerNotesDB::DeleteTickerNotesDB();
    if (failure)
        std::rethrow_exception(failure);
}
