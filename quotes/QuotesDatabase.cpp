#include "quotes/QuotesDatabase.h"

#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBEvents.h"

#include <exception>

void CreateQuotesDatabase()
{
    QFileReadCache::GetQFileReadCache();
    CVadovuRurozeDB::GetVadovuRurozeDB();
    QuotesDBEvents::GetQuotesDBEvents();
}

void DisposeQuotesDatabase()
{
    QFileReadCache::DisposeQFileReadCache();
    // A failed last write of the VadovuRuroze is reported, but the rest still ends.
    std::exception_ptr failure;
    try {
        CVadovuRurozeDB::DeleteVadovuRurozeDB();
    } catch (...) {
        failure = std::current_exception();
    }
    QuotesDBEvents::DisposeQuotesDBEvents();
    if (failure)
        std::rethrow_exception(failure);
}
