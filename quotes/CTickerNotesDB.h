#pragma once
// The notes of the workspace: one free text per ticker, kept in the file
// "TickerNotesDB" of the "Quotes" folder, written when a caller asks (never while
// the list is empty). File form, all numbers big-endian:
//   short header ('VXLa', 'VXLn', version 1); duplicates flag byte (0); int32
//   count N; N x (identity: 18 ticker bytes, int16 type; notes: int32 UTF-8 byte
//   count, bytes).
// File errors never reach the callers; a file that could not be read whole is
// moved aside before the first write instead of being written over.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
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
class EventTarget;
inline constexpr OSType kTickerNotesFileType = FourCharCode("VXLn");
inline constexpr const char* kTickerNotesFileName = "TickerNotesDB";
// The kind of the event (class 'CRVN') that announces changed notes.
inline constexpr uint32_t kNotesChangedEventKind = FourCharCode("NDBE");
} // namespace vexil

// One ticker's notes; records order and compare by the identity alone.
struct QuotesDBTickerNotesRec
{
    CTickerID ticker;
    BCFString notes;

    // The identity's 20-byte form, then the notes as a counted UTF-8 text.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    friend bool operator<(const QuotesDBTickerNotesRec& a, const QuotesDBTickerNotesRec& b)
    {
        return a.ticker < b.ticker;
    }
    friend bool operator==(const QuotesDBTickerNotesRec& a, const QuotesDBTickerNotesRec& b)
    {
        return a.ticker == b.ticker;
    }
};

template <>
struct vexil::StreamMinSize<QuotesDBTickerNotesRec>
{
    static constexpr int32_t value = 24;
};

using CTickerNotesList = BVectorSorted<QuotesDBTickerNotesRec>;

class CTickerNotesDB
{
public:
    // The notes of the current process context; the first call makes them and reads
    // the file (a missing or damaged file gives what could be read, without error).
    static CTickerNotesDB& GetTickerNotesDB();
    // At quit: ends the notes without writing them; nothing when none exist.
    static void DeleteTickerNotesDB();

    CTickerNotesDB(const CTickerNotesDB&) = delete;
    CTickerNotesDB& operator=(const CTickerNotesDB&) = delete;

    // Where the change event goes (the application's target, installed at start-up;
    // a test's queue); nullptr sends nothing. The target must outlive its use here.
    void SetEventTarget(vexil::EventTarget* target);

    // The ticker's notes; empty when it has none.
    BCFString GetNotes(const CTickerID& ticker);
    // Stores text as the ticker's notes (an empty text too: the record stays). With
    // save, writes the file; with notify, sends the 'CRVN' 'NDBE' event (main
    // thread only). Both happen after the lock is released.
    void SetNotes(const CTickerID& ticker, const BCFString& text, bool save, bool notify);
    // The ticker's notes followed directly by text, stored as SetNotes does.
    void AppendNotes(const CTickerID& ticker, const BCFString& text, bool save, bool notify);
    // Number of tickers with a notes record.
    int32_t GetCount();

    // Replaces the notes by the file's; an error ends the read and is kept (what was
    // read before it stays), and saves are refused until a read is clean.
    void ReadTickerNotesDB();
    // The error of the last read; nothing when it was clean or there was no file.
    std::optional<BException> GetReadFailure();
    // Saves the notes atomically unless there are none; every error is swallowed
    // and answers false, as does a file that did not read clean (left as it is).
    bool WriteTickerNotesDB();

    // The file of the current workspace.
    static std::filesystem::path GetFilePath();
    // The file form from the stream's position. Reading replaces records by the
    // complete records read (sorted, a later one of the same identity winning),
    // refuses a count the bytes left cannot hold, and throws BException on a wrong
    // header or short data, after storing the complete records before the fault.
    static void StreamOutRecords(BStream& stream, const CTickerNotesList& records);
    static void StreamInRecords(BStream& stream, CTickerNotesList& records);

private:
    CTickerNotesDB() = default;

    void Store(const CTickerID& ticker, const BCFString& text);   // with the lock held
    void Announce(bool save, bool notify);

    BMPSemaphore mLock{1, 1};
    CTickerNotesList mRecords;
    std::optional<BException> mReadFailure;   // the file did not read clean: never written over
    vexil::EventTarget* mEventTarget = nullptr;
};
