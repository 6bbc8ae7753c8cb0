#pragma once
// The ticker-change log of the workspace: for every quote file that got a new
// identity, the identity it has now. Kept in the file "TickerChangesDB" of the
// "Quotes" folder and written after every recorded change (never while the log is
// empty). File form, all numbers big-endian:
//   0 short header ('VXLa', 'VXLx', version 1)   12 uint32 last change
//  16 int32 count N   20 N records of 44 bytes: uint32 when, old identity (18
//     ticker bytes, int16 type), new identity (18 bytes, int16 type).
// File errors never reach the callers; a file that could not be read whole is
// moved aside before the first write instead of being written over.

#include "containers/BVectorSorted.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>
#include <optional>

class BStream;

namespace vexil {
inline constexpr OSType kTickerChangesFileType = FourCharCode("VXLx");
inline constexpr const char* kTickerChangesFileName = "TickerChangesDB";
inline constexpr int32_t kTickerChangeSize = 44;
} // namespace vexil

// One recorded rename; records order and compare by the old identity alone, so the
// log holds one record per old identity.
struct QuotesDBTickerChangeRec
{
    BDate when;
    CTickerID oldTicker;
    CTickerID newTicker;

    // The 44-byte form: when, old identity, new identity.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    friend bool operator<(const QuotesDBTickerChangeRec& a, const QuotesDBTickerChangeRec& b)
    {
        return a.oldTicker < b.oldTicker;
    }
    friend bool operator==(const QuotesDBTickerChangeRec& a, const QuotesDBTickerChangeRec& b)
    {
        return a.oldTicker == b.oldTicker;
    }
};

template <>
struct vexil::StreamMinSize<QuotesDBTickerChangeRec>
{
    static constexpr int32_t value = vexil::kTickerChangeSize;
};

using CTickerChangeList = BVectorSorted<QuotesDBTickerChangeRec>;

class CTickerChangesDB
{
public:
    // The log of the current process context; the first call makes it and reads the
    // file (a missing or damaged file gives what could be read, without error).
    static CTickerChangesDB& GetTickerChangesDB();
    // At quit: ends the log; nothing when none exists.
    static void DeleteTickerChangesDB();

    CTickerChangesDB(const CTickerChangesDB&) = delete;
    CTickerChangesDB& operator=(const CTickerChangesDB&) = delete;

    // The identity recorded for old; the empty identity when none.
    CTickerID GetNewTicker(const CTickerID& oldTicker);
    // Empties out, then puts every record dated at or after date through out's own
    // Insert, in log order. out must not call back into the log.
    void GetChangesSince(BDate date, BVector<QuotesDBTickerChangeRec>& out);
    // The time of the newest recorded rename; 0 when none.
    BDate GetLastChange();
    // Records old -> new now: records that led to old lead to new instead, a record
    // of new as an old identity is dropped (a rename back), then the record is put
    // in (replacing one of the same old identity). Then writes the file.
    void RecordTickerChange(const CTickerID& oldTicker, const CTickerID& newTicker);

    // Replaces the log by the file's; an error ends the read and is kept (what was
    // read before it stays), and saves are refused until a read is clean.
    void ReadTickerChangesDB();
    // The error of the last read; nothing when it was clean or there was no file.
    std::optional<BException> GetReadFailure();
    // Saves the log atomically unless it is empty; every error is swallowed
    // and answers false, as does a file that did not read clean (left as it is).
    bool WriteTickerChangesDB();

    // The file of the current workspace.
    static std::filesystem::path GetFilePath();
    // The file form from the stream's position. Reading replaces records by the
    // complete records read (sorted, a later one of the same old identity winning),
    // refuses a count the bytes left cannot hold, and throws BException on a wrong
    // header or short data, after storing the complete records before the fault.
    static void StreamOutRecords(BStream& stream, const CTickerChangeList& records, BDate lastChange);
    static void StreamInRecords(BStream& stream, CTickerChangeList& records, BDate& lastChange);

private:
    CTickerChangesDB() = default;

    BMPSemaphore mLock{1, 1};
    CTickerChangeList mRecords;
    BDate mLastChange;
    std::optional<BException> mReadFailure;   // the file did not read clean: never written over
};
