#pragma once
// One content of a chart window: the navigator's text, the ticker it charts and
// its running id, which ties it to its stored chart state. Streamed as
// name, ticker, flag byte, int32 value, int32 id.

#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class BStream;

class CChartWindowContentRec
{
public:
    BCFString name;
    CTickerID ticker;
    uint8_t flag = 0;     // carried through files, read by nothing
    int32_t value = 0;    // carried through files, read by nothing
    int32_t id = -1;      // running content id; -1 for the empty record

    // The empty record: no name, no ticker, id -1.
    CChartWindowContentRec() = default;
    // A content named after the ticker's text, with a new running id.
    explicit CChartWindowContentRec(const CTickerID& ticker);

    bool IsEmpty() const { return id == -1 && ticker.IsEmpty(); }

    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Lists of contents order and find them by ticker; name and id take no part.
    friend bool operator<(const CChartWindowContentRec& a, const CChartWindowContentRec& b)
    {
        return a.ticker < b.ticker;
    }
    friend bool operator==(const CChartWindowContentRec& a, const CChartWindowContentRec& b)
    {
        return a.ticker == b.ticker;
    }
};

template <>
struct vexil::StreamMinSize<CChartWindowContentRec>
{
    static constexpr int32_t value = 4 + 20 + 1 + 4 + 4;
};

namespace vexil {

// The content ids, one counter for every chart window of the process. It starts
// at 1 and a new content takes the raised value, so the first id is 2.
int32_t TakeContentId();
// After a document is read: an id that is not below the counter raises it to
// id + 1, so new contents never take an id a stored chart state already has.
void RaiseContentIdCounter(int32_t storedId);
// The counter's value (the last id handed out or raised past).
int32_t PeekContentIdCounter();

} // namespace vexil
