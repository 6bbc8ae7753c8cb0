/*
 * Keeps one notes text per ticker in a sorted list, loads it from a side file and saves it on
 * request. Changes go through Store with mLock held, then through Announce, which takes the lock
 * again itself for the save and for fetching the event target. The file is read once when the
 * object is first made, and the outcome of that read is kept because later saves depend on it.
 */
#include "quotes/CTickerNotesDB.h"

#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/EventTarget.h"
#include "foundation/StSemaphoreLock.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ProcessSlot.h"
#include "quotes/SideDatabaseFiles.h"

#include <utility>
#include <vector>

void QuotesDBTickerNotesRec::StreamOut(BStream& stream) const
{
    // The order here is the file layout, so StreamIn has to read the same two fields in the same
    // order.
    ticker.StreamOut(stream);
    notes.StreamOut(stream);
}

void QuotesDBTickerNotesRec::StreamIn(BStream& stream)
{
    ticker.StreamIn(stream);
    notes.StreamIn(stream);
}

CTickerNotesDB& CTickerNotesDB::GetTickerNotesDB()
{
    return vexil::ProcessSlot<CTickerNotesDB>::GetOrMake([] {
        // Plain new, since the constructor is private and std::make_unique could not reach it.
        std::unique_ptr<CTickerNotesDB> db(new CTickerNotesDB);
        db->ReadTickerNotesDB();
        return db;
    });
}

void CTickerNotesDB::DeleteTickerNotesDB()
{
    vexil::ProcessSlot<CTickerNotesDB>::Take();
}

std::filesystem::path CTickerNotesDB::GetFilePath()
{
    return GetDataFolders().quotes / vexil::kTickerNotesFileName;
}

void CTickerNotesDB::SetEventTarget(vexil::EventTarget* target)
{
    StSemaphoreLock lock(mLock);
    mEventTarget = target;
}

BCFString CTickerNotesDB::GetNotes(const CTickerID& ticker)
{
    QuotesDBTickerNotesRec key;
    key.ticker = ticker;
    StSemaphoreLock lock(mLock);
    const int32_t index = mRecords.FindItem(key);
    // The text is returned by value, so it stays usable after the lock is released and the record
    // changes.
    return index < 0 ? BCFString() : mRecords[index].notes;
}

void CTickerNotesDB::Store(const CTickerID& ticker, const BCFString& text)
{
    QuotesDBTickerNotesRec record;
    record.ticker = ticker;
    record.notes = text;
    mRecords.Insert(record);
}

void CTickerNotesDB::SetNotes(const CTickerID& ticker, const BCFString& text, bool save, bool notify)
{
    {
        StSemaphoreLock lock(mLock);
        // The inner block ends the lock before Announce, which takes the same lock again.
        Store(ticker, text);
    }
    Announce(save, notify);
}

void CTickerNotesDB::AppendNotes(const CTickerID& ticker, const BCFString& text, bool save, bool notify)
{
    {
        StSemaphoreLock lock(mLock);
        QuotesDBTickerNotesRec key;
        key.ticker = ticker;
        const int32_t index = mRecords.FindItem(key);
        // Lookup and store share one lock, so two appends at once cannot both start from the same
        // old text. Notes "ab" with text "c" become "abc"; no separator is added.
        Store(ticker, index < 0 ? text : mRecords[index].notes + text);
    }
    Announce(save, notify);
}

void CTickerNotesDB::Announce(bool save, bool notify)
{
    // Saving comes before the event, so a receiver that looks at the file finds the new state. The
    // result is ignored, and the event goes out even when nothing was written.
    if (save)
        WriteTickerNotesDB();
    if (!notify)
        return;
    vexil::EventTarget* target = nullptr;
    {
        StSemaphoreLock lock(mLock);
        // The pointer is copied under the lock but used after its release, so a handler can call
        // back into GetNotes or SetNotes without meeting a held lock.
        target = mEventTarget;
    }
    if (target) {
        vexil::Event event(vexil::kEventClassVexil, vexil::kNotesChangedEventKind);
        target->Send(event);
    }
}

int32_t CTickerNotesDB::GetCount()
{
    StSemaphoreLock lock(mLock);
    return mRecords.size();
}

void CTickerNotesDB::StreamOutRecords(BStream& stream, const CTickerNotesList& records)
{
    BFileHeader::WriteShort(stream, vexil::kTickerNotesFileType, 1);
    stream.WriteBytes(&records.allowDuplicates, 1);
    StreamOutItems(records.items, stream);
}

void CTickerNotesDB::StreamInRecords(BStream& stream, CTickerNotesList& records)
{
    BFileHeader::ReadShortChecked(stream, vexil::kTickerNotesFileType, 1);
    // The stored flag is not used: one ticker keeps one notes record whatever a
    // damaged file says.
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    const int32_t count = stream.ReadLong();
    vexil::ReadSortedRecords(stream, count, records);
}

void CTickerNotesDB::ReadTickerNotesDB()
{
    StSemaphoreLock lock(mLock);
    CTickerNotesList records;
    mReadFailure = vexil::ReadSideFile(GetFilePath(), [&records](BStream& stream) { StreamInRecords(stream, records); });
    // Done after a failed read too: records then holds what was read before the fault, and
    // mReadFailure tells later saves about it.
    mRecords = std::move(records);
}

bool CTickerNotesDB::WriteTickerNotesDB()
{
    StSemaphoreLock lock(mLock);
    if (mRecords.empty())
        return false;
    // A failed write keeps the records in memory for the next one.
    return vexil::SaveQuotesFolderFile(vexil::kTickerNotesFileName, vexil::kTickerNotesFileType, mReadFailure,
                                [this](BStream& out) { StreamOutRecords(out, mRecords); });
}

std::optional<BException> CTickerNotesDB::GetReadFailure()
{
    StSemaphoreLock lock(mLock);
    return mReadFailure;
}
