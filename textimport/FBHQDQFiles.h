#pragma once
// The whole of a DQ or HQ document in memory, as its records stand in the file:
// the header, then the record lists in file order. The header's counts are the
// sizes of the lists; StreamOut writes from the lists and sets the counts.

#include "containers/BVector.h"
#include "textimport/FBHQDQRecords.h"

class BStream;

namespace FB {

// Daily quotes of many tickers.
struct DQFile
{
    HQDQFileHeader header;
    BVector<dqTickersRec> tickers{1};
    BVector<HQDQqLineRec> lines{1};

    // Reads from the start of a document. A count that is negative or larger than
    // the bytes left throws kFileDamaged before anything is allocated; a file that
    // ends early throws the stream's read error.
    void StreamIn(BStream& stream);
    // Fails with -50 (a bad parameter) when a list holds more than 32,767 records.
    void StreamOut(BStream& stream);
};

// Quote histories with their quote-file records and Market Data field names.
struct HQFile
{
    HQDQFileHeader header;
    BVector<qFileRec> files{1};
    BVector<hqColHeadRec> columnHeads{1};
    BVector<HQDQqLineRec> lines{1};

    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream);
};

} // namespace FB
