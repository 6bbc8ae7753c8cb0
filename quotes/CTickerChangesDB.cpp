/*
 * Keeps a log that leads from each old ticker identity to the present one, and writes it to disk
 * after a rename is recorded. The first call of GetTickerChangesDB creates the log and reads its
 * file. One lock guards the records, the last change date and the read failure, which are replaced
 * together by a read and used together by a save.
 */
#include "quotes/CTickerChangesDB.h"

#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ProcessSlot.h"
#include "quotes/SideDatabaseFiles.h"

#include <algorithm>
#include <utility>
#include <vector>

void QuotesDBTickerChangeRec::StreamOut(BStream& stream) const
{
    // The order of the fields is the file format, so StreamIn must read them in this same order.
    when.StreamOut(stream);
    oldTicker.StreamOut(stream);
    newTicker.StreamOut(stream);
}

void QuotesDBTickerChangeRec::StreamIn(BStream& stream)
{
    when.StreamIn(stream);
    oldTicker.StreamIn(stream);
    newTicker.StreamIn(stream);
}

CTickerChangesDB& CTickerChangesDB::GetTickerChangesDB()
{
    return vexil::ProcessSlot<CTickerChangesDB>::GetOrMake([] {
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<CTickerChangesDB> db(new CTickerChangesDB);
        db->ReadTickerChangesDB();
        return db;
    });
}

void CTickerChangesDB::DeleteTickerChangesDB()
{
    vexil::ProcessSlot<CTickerChangesDB>::Take();
}

std::filesystem::path CTickerChangesDB::GetFilePath()
{
    return GetDataFolders().quotes / vexil::kTickerChangesFileName;
}

CTickerID CTickerChangesDB::GetNewTicker(const CTickerID& oldTicker)
{
    // Records compare by the old identity alone, so the other fields of the search key can stay at
    // their defaults.
    QuotesDBTickerChangeRec key;
    key.oldTicker = oldTicker;
    StSemaphoreLock lock(mLock);
    const int32_t index = mRecords.FindItem(key);
    return index < 0 ? CTickerID() : mRecords[index].newTicker;
}

void CTickerChangesDB::GetChangesSince(BDate date, BVector<QuotesDBTickerChangeRec>& out)
{
    out.clear();
    StSemaphoreLock lock(mLock);
    for (const QuotesDBTickerChangeRec& record : mRecords)
        if (record.when >= date)
            out.Insert(record);
}

BDate CTickerChangesDB::GetLastChange()
{
    StSemaphoreLock lock(mLock);
    return mLastChange;
}

void CTickerChangesDB::RecordTickerChange(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    {
        // This block ends before WriteTickerChangesDB is called, because that method takes the
        // same lock itself.
        StSemaphoreLock lock(mLock);
        // A ticker renamed twice maps straight to its latest identity.
        for (QuotesDBTickerChangeRec& record : mRecords)
            if (record.newTicker == oldTicker)
                record.newTicker = newTicker;
        // A rename back drops the earlier rename away from that identity.
        QuotesDBTickerChangeRec back;
        back.oldTicker = newTicker;
        // This must follow the loop. With A to B in the log, recording B to A first makes the
        // record A to A, and this removes it, leaving just B to A.
        mRecords.RemoveItem(back);
        QuotesDBTickerChangeRec record;
        record.when = BDate::Now();
        record.oldTicker = oldTicker;
        record.newTicker = newTicker;
        mRecords.Insert(record);
        mLastChange = record.when;
    }
    WriteTickerChangesDB();
}

void CTickerChangesDB::StreamOutRecords(BStream& stream, const CTickerChangeList& records, BDate lastChange)
{
    BFileHeader::WriteShort(stream, vexil::kTickerChangesFileType, 1);
    lastChange.StreamOut(stream);
    stream.WriteLong(records.size());
    for (const QuotesDBTickerChangeRec& record : records)
        record.StreamOut(stream);
}

void CTickerChangesDB::StreamInRecords(BStream& stream, CTickerChangeList& records, BDate& lastChange)
{
    BFileHeader::ReadShortChecked(stream, vexil::kTickerChangesFileType, 1);
    lastChange.StreamIn(stream);
    const int32_t count = stream.ReadLong();
    vexil::ReadSortedRecords(stream, count, records);
}

void CTickerChangesDB::ReadTickerChangesDB()
{
    StSemaphoreLock lock(mLock);
    // The file is read into locals, which the lambda fills by reference. They replace the members
    // even after a failed read, so the records read before the fault are kept.
    CTickerChangeList records;
    BDate lastChange;
    mReadFailure = vexil::ReadSideFile(GetFilePath(), [&](BStream& stream) {
        StreamInRecords(stream, records, lastChange);
    });
    mRecords = std::move(records);
    mLastChange = lastChange;
}

bool CTickerChangesDB::WriteTickerChangesDB()
{
    StSemaphoreLock lock(mLock);
    // An empty log leaves the file untouched, so false does not always mean an error.
    if (mRecords.empty())
        return false;
    // A failed write keeps the records in memory for the next one.
    return vexil::SaveQuotesFolderFile(vexil::kTickerChangesFileName, vexil::kTickerChangesFileType, mReadFailure,
                                [this](BStream& out) { StreamOutRecords(out, mRecords, mLastChange); });
}

std::optional<BException> CTickerChangesDB::GetReadFailure()
{
    StSemaphoreLock lock(mLock);
    return mReadFailure;
}
