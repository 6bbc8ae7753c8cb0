#pragma once
// The maker's HQ and DQ quote documents as the program's own records: recognising
// a document, reading one whole into quote lines and quote-file specifications,
// and the conversions between the documents' integer lines and quote lines.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CTickerID.h"
#include "textimport/FBHQDQRecords.h"

#include <cstdint>
#include <string_view>

class BFile;

// One quote line of a DQ document with its ticker.
class CDQData
{
public:
    CTickerID ticker;
    CQuoteLineRec line;

    friend bool operator<(const CDQData& a, const CDQData& b) { return a.ticker < b.ticker; }
    friend bool operator==(const CDQData& a, const CDQData& b) { return a.ticker == b.ticker; }
};

// One quote line of an HQ document with the 1-based position of its quote file.
class CHQData
{
public:
    int32_t fileIndex = 0;
    CQuoteLineRec line;

    friend bool operator<(const CHQData& a, const CHQData& b) { return a.fileIndex < b.fileIndex; }
    friend bool operator==(const CHQData& a, const CHQData& b) { return a.fileIndex == b.fileIndex; }
};

// What a document holds, every record in file order (the vectors allow duplicates).
struct DQDocumentContents
{
    BCFString message{""};
    BVector<CDQData> quotes{1};
};

struct HQDocumentContents
{
    BCFString message{""};
    BVector<CQFileRec> files{1};
    BVector<CHQData> quotes{1};
};

// Read the whole file (open for reading) and convert it. A damaged document (short,
// a count that cannot be right, a line naming no record, decimals outside 0..9)
// throws kFileDamaged stamped with the file, and contents stay as they were.
void ReadDQDocument(DQDocumentContents& contents, BFile& file);
void ReadHQDocument(HQDocumentContents& contents, BFile& file);
// The same over a document's bytes (the damage error is not stamped).
void ReadDQDocument(DQDocumentContents& contents, std::string_view bytes);
void ReadHQDocument(HQDocumentContents& contents, std::string_view bytes);

// By the extension ("dq" / "hq", any case) or the type, else by the tag in the first
// 370 bytes. The file is closed; it is opened and closed again to look. Never throws.
bool IsDQDocument(BFile& file);
bool IsHQDocument(BFile& file);

// The line's date, prices / 10^decimals, volume and open interest as stored; the
// output's second word is not touched. decimals: 0..9.
void ConvertHQDQLineToQuoteLine(const FB::HQDQqLineRec& stored, int16_t decimals, CQuoteLineRec& line);
// A quote-file specification from a document's record: ticker and type, the name
// (kept when 1..49 characters), decimals 999; with fieldNames (a Market Data file's
// column head) six named fields and the record's column bits, else neither.
void ConvertHQDQFileRecToQFileRec(const FB::qFileRec& stored, CQFileRec& spec,
                                  const std::array<FB::StrField<15>, 6>* fieldNames);
// The makers' per-type settings: decimals of the stored prices (4 Index, 0 Market
// Data, else 5), display decimals (2 Mutual Fund and Index, 0 Market Data, else 3)
// and column bits (63 Stock, 17 Mutual Fund, 191 Futures, else 31).
int16_t GetHQDQDecimals(int16_t secType);
int16_t GetHQDQDisplayDecimals(int16_t secType);
int16_t GetHQDQColumnBits(int16_t secType);
// The stored line of a quote line: prices x 10^decimals truncated toward zero,
// volume and open interest whole (truncated). A value outside int32 throws
// kValueTooLarge rather than wrap; decimals outside 0..9 throw -50.
FB::HQDQqLineRec EncodeHQDQLine(const CQuoteLineRec& line, int16_t fileIndex, int16_t decimals);
