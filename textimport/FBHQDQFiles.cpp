/*
 * Turns whole DQ and HQ documents into lists and back. Reading takes the header first, because its
 * counts size the lists that follow; writing goes the other way, setting the counts from the
 * lists. Both directions must keep the same list order, since nothing in between marks where one
 * list ends.
 */
#include "textimport/FBHQDQFiles.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"

#include <cstdint>
#include <limits>

namespace FB {
namespace {

constexpr int32_t kTooManyRecords = -50;

// Refuses a stored count that cannot be right before anything is allocated.
template <class T>
void ReadList(BStream& stream, int16_t count, BVector<T>& list)
{
    // The 64-bit product can't overflow. A throw here leaves the header and any earlier list
    // already replaced.
    if (count < 0 || int64_t(count) * vexil::StreamMinSize<T>::value > stream.GetBytesLeft())
        BException::Throw(vexil::kFileDamaged);
    // Clearing first makes resize build every record anew, so no old values survive.
    list.items.clear();
    list.items.resize(size_t(count));
    for (T& item : list.items)
        item.StreamIn(stream);
}

template <class T>
int16_t CountOf(const BVector<T>& list)
{
    if (list.items.size() > size_t(std::numeric_limits<int16_t>::max()))
        BException::Throw(kTooManyRecords);
    return int16_t(list.items.size());
}

template <class T>
void WriteList(BStream& stream, const BVector<T>& list)
{
    for (const T& item : list.items)
        item.StreamOut(stream);
}

} // namespace

void DQFile::StreamIn(BStream& stream)
{
    header.StreamIn(stream);
    ReadList(stream, header.recordCount, tickers);
    ReadList(stream, header.lineCount, lines);
}

void DQFile::StreamOut(BStream& stream)
{
    header.recordCount = CountOf(tickers);
    header.lineCount = CountOf(lines);
    // DQ documents carry no column heads, and StreamIn reads none.
    header.columnHeadCount = 0;
    header.StreamOut(stream);
    WriteList(stream, tickers);
    WriteList(stream, lines);
}

void HQFile::StreamIn(BStream& stream)
{
    header.StreamIn(stream);
    ReadList(stream, header.recordCount, files);
    ReadList(stream, header.columnHeadCount, columnHeads);
    ReadList(stream, header.lineCount, lines);
}

void HQFile::StreamOut(BStream& stream)
{
    // All three counts are checked before the first byte is written.
    header.recordCount = CountOf(files);
    header.columnHeadCount = CountOf(columnHeads);
    header.lineCount = CountOf(lines);
    header.StreamOut(stream);
    WriteList(stream, files);
    WriteList(stream, columnHeads);
    WriteList(stream, lines);
}

} // namespace FB
