#pragma once
// The summary of one quote file that the VadovuRuroze keeps: identity, security
// name, newest, second-newest and oldest lines and the line count. Its file image is
// 248 bytes, every number big-endian:
//   0 identity (18 ticker bytes, int16 type)   20 name (length byte + 49)
//  70 two padding bytes   72 last line   128 previous line   184 first line
// 240 int32 count   244 four padding bytes.

#include "foundation/StreamMinSize.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class BCFString;
class BStream;

class CVadovuRurozeRec
{
public:
    static constexpr int32_t kStreamSize = 248;

    CTickerID tickerID;
    vexil::SecurityNameBytes name{};   // length byte + up to 49 Mac Roman bytes
    CQuoteLineRec lastLine;       // a cleared line when the file has none
    CQuoteLineRec previousLine;   // cleared when the file has fewer than two lines
    CQuoteLineRec firstLine;
    int32_t count = 0;            // lines in the quote file

    // Empty identity (type 0), empty name, cleared lines, count 0.
    CVadovuRurozeRec() = default;
    void Clear() { *this = CVadovuRurozeRec(); }
    // The identity, its ticker text as the name, cleared lines, count 0.
    void InitFromTickerID(const CTickerID& ticker);
    // The identity, the quote-file spec's name, cleared lines, count 0.
    void InitFromQuoteFileSpec(const CTickerID& ticker, const CQFileRec& spec);

    // The name as text (a stored length above 49 counts as 49).
    BCFString GetName() const;

    // The 248-byte image; padding is written as zeros and skipped when read.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Ordered and equal by identity alone.
    friend bool operator<(const CVadovuRurozeRec& a, const CVadovuRurozeRec& b) { return a.tickerID < b.tickerID; }
    friend bool operator==(const CVadovuRurozeRec& a, const CVadovuRurozeRec& b)
    {
        return a.tickerID == b.tickerID;
    }
};

template <>
struct vexil::StreamMinSize<CVadovuRurozeRec>
{
    static constexpr int32_t value = CVadovuRurozeRec::kStreamSize;
};
