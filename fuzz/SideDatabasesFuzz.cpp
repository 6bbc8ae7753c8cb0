// Feeds arbitrary bytes to the readers of the holidays, mappings, ticker-change
// and notes files (the first byte picks one): each must read a sorted list with
// one item per key, or throw BException, never crash or allocate beyond what the
// bytes can hold; what it read must write and read back to as many items.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

template <class T>
void CheckStrictOrder(const BVectorSorted<T>& list)
{
    for (int32_t i = 1; i < list.size(); ++i)
        if (!list.comparator.Compare(list[i - 1], list[i]))
            std::abort();
}

// Reads with read; when that succeeds, checks the list, writes it with write and
// reads it back, which must give the same count.
template <class List>
void ReadAndRoundTrip(BStream& stream, const std::function<void(BStream&, List&)>& read,
                      const std::function<void(BStream&, const List&)>& write,
                      const std::function<void(const List&)>& check)
{
    List list;
    try {
        read(stream, list);
    } catch (const BException&) {
        check(list);   // what a failed read kept must still be in order
        return;
    }
    check(list);
    BVectorStream image;
    write(image, list);
    image.SetPosition(0);
    List again;
    read(image, again);
    if (again.size() != list.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BDataStream stream;
    stream.SetReadOnlyBuffer(data + 1, int32_t(size - 1));
    switch (data[0] % 4) {
    case 0:
        ReadAndRoundTrip<CHolidaysDB::FileList>(
            stream, &CHolidaysDB::StreamInFiles, &CHolidaysDB::StreamOutFiles, [](const CHolidaysDB::FileList& files) {
                CheckStrictOrder(files);
                for (const CHolidaysDBRec& file : files)
                    CheckStrictOrder(file.holidays);
            });
        break;
    case 1:
        ReadAndRoundTrip<CTickerMappingDB::FileList>(
            stream, &CTickerMappingDB::StreamInFiles, &CTickerMappingDB::StreamOutFiles,
            [](const CTickerMappingDB::FileList& files) {
                CheckStrictOrder(files);
                for (const CTickerMappingDBRec& file : files)
                    CheckStrictOrder(file.mappings);
            });
        break;
    case 2: {
        BDate lastChange;
        ReadAndRoundTrip<CTickerChangeList>(
            stream,
            [&lastChange](BStream& s, CTickerChangeList& list) { CTickerChangesDB::StreamInRecords(s, list, lastChange); },
            [&lastChange](BStream& s, const CTickerChangeList& list) {
                CTickerChangesDB::StreamOutRecords(s, list, lastChange);
            },
            [](const CTickerChangeList& list) { CheckStrictOrder(list); });
        break;
    }
    default:
        ReadAndRoundTrip<CTickerNotesList>(stream, &CTickerNotesDB::StreamInRecords, &CTickerNotesDB::StreamOutRecords,
                                           [](const CTickerNotesList& list) { CheckStrictOrder(list); });
        break;
    }
    return 0;
}
