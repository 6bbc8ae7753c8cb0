/*
 * Keeps named import settings sorted in memory and mirrors them in one file. GetDB makes the
 * instance and loads it on the first call; after that, queries copy data out under mLock, so
 * callers hold no references into the list. A change checks its arguments, alters mRecords or
 * mDefaultName and calls WriteFile, all under one hold of the lock, and broadcasts once the lock
 * is released. If the write fails, memory is read back from the file, the error goes to the caller
 * and no message is sent.
 */
#include "textimport/CUTISpecsDB.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSemaphoreLock.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ProcessSlot.h"
#include "quotes/SideDatabaseFiles.h"

namespace {

using SpecsDBSlot = vexil::ProcessSlot<CUTISpecsDB>;

// A name's byte count and the smallest settings record.
constexpr int32_t kMinEntrySize = 4 + kUTISettingsMinStreamSize;

[[noreturn]] void Fail(int32_t code)
{
    throw BException(code);
}

// Makes a search key for Find. Records compare by name alone, so the default settings in the key
// play no part.
CUTISpecsDBRec Named(const BCFString& name)
{
    CUTISpecsDBRec key;
    key.name = name;
    return key;
}

} // namespace

CUTISpecsDB& CUTISpecsDB::GetDB()
{
    CUTISpecsDB& db = SpecsDBSlot::GetOrMake([] { return std::make_unique<CUTISpecsDB>(); });
    // Only the first caller loads; a failure reaches it and is not retried.
    bool expected = false;
    if (db.mLoaded.compare_exchange_strong(expected, true))
        db.Load();
    return db;
}

// Taking the instance out of the slot lets a later GetDB make a new one, whose mLoaded is false
// again, so the file is read afresh.
void CUTISpecsDB::DeleteDB()
{
    SpecsDBSlot::Take().reset();
}

CUTISpecsDB::CUTISpecsDB() = default;
CUTISpecsDB::~CUTISpecsDB() = default;

std::filesystem::path CUTISpecsDB::GetFilePath()
{
    return GetDataFolders().utils / vexil::kUTISettingsFileName;
}

// The default name comes after the entries, so a reader has to get through all of them to reach
// it. StreamInDB depends on this order.
void CUTISpecsDB::StreamOutDB(BStream& stream, const BVectorSorted<CUTISpecsDBRec>& records,
                              const BCFString& defaultName)
{
    BFileHeader::WriteShort(stream, vexil::kUTISettingsFileType, 1);
    stream.WriteLong(records.GetCount());
    for (const CUTISpecsDBRec& entry : records.items)
    {
        entry.name.StreamOut(stream);
        entry.settings.StreamOut(stream);
    }
    defaultName.StreamOut(stream);
}

void CUTISpecsDB::StreamInDB(BStream& stream, BVectorSorted<CUTISpecsDBRec>& records, BCFStringMut& defaultName)
{
    BFileHeader::ReadShortChecked(stream, vexil::kUTISettingsFileType, 1);
    const int32_t count = stream.ReadLong();
    // The count is checked before the loop relies on it, against 128 bytes an entry: 4 for the
    // name's byte count and 124 for the smallest settings. A count of 10 thus stands for at least
    // 1280 bytes.
    stream.CheckCount(count, kMinEntrySize);
    for (int32_t i = 0; i < count; ++i)
    {
        CUTISpecsDBRec entry;
        entry.name.StreamIn(stream);
        entry.settings.StreamIn(stream);
        // Insert puts each entry in its sorted place, so the order in the file does not matter.
        records.Insert(entry);
    }
    // The name is read into a local first, so a failed read leaves the caller's defaultName as it
    // was.
    BCFString name;
    name.StreamIn(stream);
    defaultName = name;
}

void CUTISpecsDB::Load()
{
    StSemaphoreLock lock(mLock);
    // ReadFile adds to whatever the list holds and returns early when there is no file, so the
    // list must be emptied first.
    mRecords.items.clear();
    ReadFile();
}

// A file that is absent or cannot be opened gives no records and no error, but a failure while
// reading its contents is passed on. In that case mDefaultName keeps its earlier value, because it
// is set only after a complete read.
void CUTISpecsDB::ReadFile()
{
    const std::filesystem::path path = GetFilePath();
    // With an error code the test answers false for a path it cannot examine, where the other
    // overload would throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    BFile file(path);
    std::unique_ptr<StOpenForRead> open;
    try
    {
        open = std::make_unique<StOpenForRead>(file);
    }
    catch (const BException&)
    {
        return;   // an unreadable file counts as none
    }
    BCFStringMut defaultName;
    try
    {
        StreamInDB(file, mRecords, defaultName);
    }
    catch (BException& e)
    {
        file.AnnotateException(e, BFile::kKindFile, vexil::kFileOpReading);
        throw;
    }
    // A stored default without an entry of that name is dropped here.
    mDefaultName = Find(defaultName) >= 0 ? BCFStringMut(defaultName) : BCFStringMut();
}

// Must be the last step of a change, after mRecords and mDefaultName have their new values. A
// throw from here also skips the caller's broadcast.
void CUTISpecsDB::WriteFile()
{
    try
    {
        vexil::SaveSideFile(GetDataFolders().utils, vexil::kUTISettingsFileName, vexil::kUTISettingsFileType,
                            [this](BStream& out) { StreamOutDB(out, mRecords, mDefaultName); });
    }
    catch (const BException&)
    {
        // Memory goes back to what the file last held; the write's error is the one reported.
        mRecords.items.clear();
        // ReadFile is called instead of Load because the lock is already held and Load would take
        // it again.
        ReadFile();
        throw;
    }
}

// Gives a negative number when there is no such entry. An index is good only until the next Insert
// or Remove, which can shift the items.
int32_t CUTISpecsDB::Find(const BCFString& name) const
{
    return mRecords.FindItem(Named(name));
}

void CUTISpecsDB::Broadcast(MessageT message)
{
    SendMessage(message, 0, nullptr);
}

bool CUTISpecsDB::ItemExists(const BCFString& name)
{
    StSemaphoreLock lock(mLock);
    return Find(name) >= 0;
}

// The result does not tell a missing entry from one saved with default settings; ItemExists does.
CUTISettingsRec CUTISpecsDB::GetSettings(const BCFString& name)
{
    StSemaphoreLock lock(mLock);
    const int32_t i = Find(name);
    return i >= 0 ? mRecords.items[size_t(i)].settings : CUTISettingsRec();
}

void CUTISpecsDB::GetNames(std::vector<std::unique_ptr<BCFStringMut>>& names)
{
    names.clear();
    StSemaphoreLock lock(mLock);
    for (const CUTISpecsDBRec& entry : mRecords.items)
        names.push_back(std::make_unique<BCFStringMut>(entry.name));
}

// The result follows the order of the names asked for and leaves out unknown ones: B, X, A without
// an entry X gives B, A.
void CUTISpecsDB::GetRecords(const std::vector<BCFString>& names, std::vector<CUTISpecsDBRec>& records)
{
    records.clear();
    StSemaphoreLock lock(mLock);
    for (const BCFString& name : names)
        if (const int32_t i = Find(name); i >= 0)
            records.push_back(mRecords.items[size_t(i)]);
}

void CUTISpecsDB::GetAllRecords(std::vector<CUTISpecsDBRec>& records)
{
    records.clear();
    StSemaphoreLock lock(mLock);
    records.assign(mRecords.items.begin(), mRecords.items.end());
}

void CUTISpecsDB::CheckName(const BCFString& name)
{
    // A name of blanks would list as no name.
    if (IsBlankText(name))
        Fail(vexil::kUTISpecsNameEmpty);
    if (name.GetLength() >= 32)
        Fail(vexil::kUTISpecsNameTooLong);
}

// The outputs replaced and didReplace are set before the write, so they mean something only when
// the call returns normally.
void CUTISpecsDB::AddSettings(const CUTISpecsDBRec& entry, bool allowReplace, CUTISpecsDBRec* replaced,
                              bool* didReplace)
{
    CheckName(entry.name);
    if (didReplace)
        *didReplace = false;
    {
        StSemaphoreLock lock(mLock);
        if (const int32_t i = Find(entry.name); i >= 0)
        {
            if (!allowReplace)
                Fail(vexil::kUTISpecsNameExists);
            // The old record has to be copied out before Remove drops it from the list.
            if (replaced)
                *replaced = mRecords.items[size_t(i)];
            if (didReplace)
                *didReplace = true;
            // Removing first keeps names unique, and the list takes over the new entry's spelling:
            // "daily" replaces "Daily".
            mRecords.Remove(i);
        }
        mRecords.Insert(entry);
        WriteFile();
    }
    // Sent outside the block above, so a listener can call back into this database, which takes
    // the lock again.
    Broadcast(vexil::kUTISpecsListChanged);
}

// Each entry is saved and announced on its own. If the second of three is refused, the first stays
// saved and the third is not tried. When a name occurs twice and replacing is allowed, the later
// entry wins and the earlier one lands in replaced.
void CUTISpecsDB::AddRecords(const std::vector<CUTISpecsDBRec>& entries, bool allowReplace,
                             std::vector<CUTISpecsDBRec>* replaced)
{
    if (replaced)
        replaced->clear();
    for (const CUTISpecsDBRec& entry : entries)
    {
        CUTISpecsDBRec old;
        bool didReplace = false;
        AddSettings(entry, allowReplace, &old, &didReplace);
        if (didReplace && replaced)
            replaced->push_back(old);
    }
}

void CUTISpecsDB::RemoveSettings(const BCFString& name)
{
    {
        StSemaphoreLock lock(mLock);
        const int32_t i = Find(name);
        if (i < 0)
            Fail(vexil::kUTISpecsNoChange);
        // The default is forgotten along with its entry, so a single write stores both changes.
        if (name.IsEqual(mDefaultName, false))
            mDefaultName = BCFStringMut();
        mRecords.Remove(i);
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsListChanged);
}

void CUTISpecsDB::RemoveSettingsList(const std::vector<BCFString>& names)
{
    {
        StSemaphoreLock lock(mLock);
        int32_t removed = 0;
        for (const BCFString& name : names)
        {
            // Looked up anew for each name, because every removal shifts the items behind it. A
            // name listed twice is not found the second time and is passed over.
            const int32_t i = Find(name);
            if (i < 0)
                continue;
            if (name.IsEqual(mDefaultName, false))
                mDefaultName = BCFStringMut();
            mRecords.Remove(i);
            ++removed;
        }
        // Unknown names are tolerated as long as one was removed. With none removed nothing has
        // changed, so there is nothing to write or announce.
        if (removed == 0)
            Fail(vexil::kUTISpecsNoChange);
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsListChanged);
}

void CUTISpecsDB::DuplicateSettings(const BCFString& sourceName, const BCFString& newName)
{
    // This test respects case, so "Daily" to "daily" gets past it, but the search for the new name
    // then finds the source itself and reports that the name exists.
    if (sourceName.IsEqual(newName, true))
        Fail(vexil::kUTISpecsNoChange);
    CheckName(newName);
    {
        StSemaphoreLock lock(mLock);
        const int32_t source = Find(sourceName);
        if (source < 0)
            Fail(vexil::kUTISpecsNoChange);
        if (Find(newName) >= 0)
            Fail(vexil::kUTISpecsNameExists);
        // A separate copy is needed, since its name changes while the source entry stays as it is.
        CUTISpecsDBRec copy = mRecords.items[size_t(source)];
        copy.name = newName;
        mRecords.Insert(copy);
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsListChanged);
}

void CUTISpecsDB::RenameSettings(const BCFString& oldName, const BCFString& newName, bool allowReplace,
                                 CUTISpecsDBRec* replaced, bool* didReplace)
{
    if (oldName.IsEqual(newName, true))
        Fail(vexil::kUTISpecsNoChange);
    CheckName(newName);
    if (didReplace)
        *didReplace = false;
    {
        StSemaphoreLock lock(mLock);
        // Checked before the target is touched, so a missing source cannot cost the entry it would
        // have replaced.
        if (Find(oldName) < 0)
            Fail(vexil::kUTISpecsNoChange);
        const int32_t existing = Find(newName);
        // When only the case changes, the entry found under the new name is the one being renamed,
        // so "daily" to "Daily" is no clash.
        if (existing >= 0 && !oldName.IsEqual(newName, false))
        {
            if (!allowReplace)
                Fail(vexil::kUTISpecsNameExists);
            if (replaced)
                *replaced = mRecords.items[size_t(existing)];
            if (didReplace)
                *didReplace = true;
            mRecords.Remove(existing);
        }
        // Removing the replaced entry may have moved the source: with the source at 3 and the
        // other at 1, it is now at 2.
        const int32_t i = Find(oldName);
        CUTISpecsDBRec copy = mRecords.items[size_t(i)];
        // The name is the sort key, so the entry is taken out and inserted again instead of being
        // renamed in place.
        mRecords.Remove(i);
        copy.name = newName;
        mRecords.Insert(copy);
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsListChanged);
}

void CUTISpecsDB::ReplaceSettings(const CUTISpecsDBRec& entry, CUTISpecsDBRec* old)
{
    {
        StSemaphoreLock lock(mLock);
        const int32_t i = Find(entry.name);
        if (i < 0)
            Fail(vexil::kUTISpecsNoChange);
        // Only the settings are compared, so an entry whose name differs just in case is refused
        // too when its settings are equal.
        if (mRecords.items[size_t(i)].settings == entry.settings)
            Fail(vexil::kUTISpecsNoChange);
        if (old)
            *old = mRecords.items[size_t(i)];
        mRecords.Remove(i);
        mRecords.Insert(entry);
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsRecordChanged);
}

// This query can change mDefaultName. The forgotten default reaches the file only with the next
// change that is written.
BCFString CUTISpecsDB::GetDefaultName()
{
    StSemaphoreLock lock(mLock);
    if (mDefaultName.GetLength() > 0 && Find(mDefaultName) >= 0)
        return mDefaultName;
    mDefaultName = BCFStringMut();
    return BCFString("");
}

// A name without an entry is stored and written as given, but the next GetDefaultName finds no
// match and forgets it.
void CUTISpecsDB::SetDefaultName(const BCFString& name)
{
    {
        StSemaphoreLock lock(mLock);
        if (name.IsEqual(mDefaultName, false))
            Fail(vexil::kUTISpecsNoChange);
        mDefaultName = name;
        WriteFile();
    }
    Broadcast(vexil::kUTISpecsListChanged);
}
