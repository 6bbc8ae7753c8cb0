/*
 * Keeps named files, each with its own list of items, in memory behind one lock and mirrors them
 * in a file on disk; the Kind parameter supplies the item type, validation, file name and error
 * codes. A change edits a copy of the whole list, saves it if asked, and only then moves it into
 * mFiles, so an exception on the way leaves the memory as it was. Lookups take the same lock and
 * hand out copies, never references. Change messages go out after the lock is released.
 */
#include "quotes/NamedListsDB.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/FileDamage.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSemaphoreLock.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/SideDatabaseFiles.h"

#include <system_error>
#include <utility>
#include <vector>

namespace vexil {

template <class Kind>
std::filesystem::path NamedListsDB<Kind>::GetFilePath()
{
    return GetDataFolders().utils / Kind::kFileName;
}

template <class Kind>
void NamedListsDB<Kind>::StreamOutFiles(BStream& stream, const FileList& files)
{
    // StreamInFiles reads exactly this order back: header, file count, then each file's name
    // followed by its items. A change here needs the same change there.
    BFileHeader::WriteShort(stream, Kind::kFileType, 1);
    stream.WriteLong(files.size());
    for (const File& file : files) {
        file.name.StreamOut(stream);
        Kind::StreamOutItems(Kind::Items(file), stream);
    }
}

template <class Kind>
void NamedListsDB<Kind>::StreamInFiles(BStream& stream, FileList& files)
{
    BFileHeader::ReadShortChecked(stream, Kind::kFileType, 1);
    const int32_t count = stream.ReadLong();
    // The count comes from the file, so both checks stand before the reserve that it sizes.
    CheckStoredRecordCount(stream, count);
    stream.CheckCount(count, Kind::kMinFileRecordSize);
    std::vector<File> read;
    // A negative count cast to size_t would be enormous; the loop below simply does not run for
    // one.
    if (count > 0)
        read.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        File& file = read.emplace_back();
        file.name.StreamIn(stream);
        Kind::StreamInItems(Kind::Items(file), stream);
    }
    // The caller's list is set only once every record has been read, so a failure midway leaves it
    // untouched.
    SetSortedFromFileOrder(files, std::move(read));
}

template <class Kind>
void NamedListsDB<Kind>::ReadDB()
{
    const std::filesystem::path path = GetFilePath();
    FileList files;
    std::error_code ec;
    // An absent file gives an empty database, not an error. symlink_status does not follow links,
    // so a link whose target is missing still counts as present and goes on to the open.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        BFile file(path);
        StOpenForRead open(file);
        try {
            StreamInFiles(file, files);
        } catch (BException& e) {
            // The exception is caught by reference and rethrown as the same object, so the stamp
            // travels with it.
            StampReadError(e, file);
            throw;
        }
    }
    // Taken only after the disk read, so lookups are not held up by it; a failed read never gets
    // here and mFiles keeps its old contents.
    StSemaphoreLock lock(mLock);
    mFiles = std::move(files);
}

template <class Kind>
void NamedListsDB<Kind>::WriteDB()
{
    StSemaphoreLock lock(mLock);
    Save(mFiles);
}

template <class Kind>
void NamedListsDB<Kind>::Fail(int32_t offset)
{
    // The kNamedList values are offsets, so the same failure carries a different code in each
    // database.
    BException::Throw(Kind::kCodeBase + offset);
}

template <class Kind>
int32_t NamedListsDB<Kind>::FindIndex(const FileList& files, const BCFString& name)
{
    // Only the name of the key is filled in, so the order of FileList must depend on the name
    // alone. The result is negative when there is no such file.
    File key;
    key.name = name;
    return files.FindItem(key);
}

template <class Kind>
int32_t NamedListsDB<Kind>::FindIndexOrFail(const FileList& files, const BCFString& name)
{
    const int32_t index = FindIndex(files, name);
    if (index < 0)
        Fail(kNamedListNotFound);
    return index;
}

template <class Kind>
bool NamedListsDB<Kind>::AddItemTo(FileList& files, const BCFString& name, const Item& item, bool replace, Item& old)
{
    ItemList& items = Kind::Items(files[FindIndexOrFail(files, name)]);
    // Both failures come before the first change to files, so a refused item leaves the list as it
    // was. AddItems relies on this when it carries on after a refusal. old is written only when an
    // item is replaced.
    const int32_t at = items.FindItem(item);
    if (at >= 0) {
        if (!replace)
            Fail(kNamedListItemExists);
        old = items[at];
        items.Remove(at);
    }
    items.Insert(item);
    return at >= 0;
}

template <class Kind>
void NamedListsDB<Kind>::Save(const FileList& files)
{
    // Writes the list it is given rather than mFiles, which lets a change be saved before it is
    // taken over.
    SaveSideFile(GetDataFolders().utils, Kind::kFileName, Kind::kFileType,
                 [&files](BStream& out) { StreamOutFiles(out, files); });
}

template <class Kind>
void NamedListsDB<Kind>::Broadcast(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        SendMessage(Kind::kMessage, 0, nullptr);
}

template <class Kind>
bool NamedListsDB<Kind>::HasFile(const BCFString& name)
{
    StSemaphoreLock lock(mLock);
    return FindIndex(mFiles, name) >= 0;
}

template <class Kind>
int32_t NamedListsDB<Kind>::FindFileIndex(const BCFString& name)
{
    StSemaphoreLock lock(mLock);
    // The lock is gone once this returns, so the index holds only until the next change to the
    // files.
    return FindIndexOrFail(mFiles, name);
}

template <class Kind>
bool NamedListsDB<Kind>::HasItem(const BCFString& name, const Item& key)
{
    StSemaphoreLock lock(mLock);
    const int32_t index = FindIndex(mFiles, name);
    return index >= 0 && Kind::Items(mFiles[index]).FindItem(key) >= 0;
}

template <class Kind>
std::unique_ptr<typename NamedListsDB<Kind>::ItemList> NamedListsDB<Kind>::GetItems(const BCFString& name)
{
    StSemaphoreLock lock(mLock);
    const int32_t index = FindIndex(mFiles, name);
    // Null means that there is no such file; a file without items gives an empty list.
    if (index < 0)
        return nullptr;
    return std::make_unique<ItemList>(Kind::Items(mFiles[index]));
}

template <class Kind>
void NamedListsDB<Kind>::GetItemPointers(const BCFString& name, std::vector<std::unique_ptr<Item>>& out)
{
    out.clear();
    StSemaphoreLock lock(mLock);
    const int32_t index = FindIndex(mFiles, name);
    if (index < 0)
        return;
    for (const Item& item : Kind::Items(mFiles[index]))
        out.push_back(std::make_unique<Item>(item));
}

template <class Kind>
void NamedListsDB<Kind>::GetFileNames(BVector<BCFStringMut>& out)
{
    out.clear();
    StSemaphoreLock lock(mLock);
    for (const File& file : mFiles)
        out.Insert(file.name);
}

template <class Kind>
void NamedListsDB<Kind>::GetFileNamePointers(std::vector<std::unique_ptr<BCFStringMut>>& out)
{
    out.clear();
    StSemaphoreLock lock(mLock);
    for (const File& file : mFiles)
        out.push_back(std::make_unique<BCFStringMut>(file.name));
}

template <class Kind>
void NamedListsDB<Kind>::GetFiles(const BVector<BCFStringMut>& names, BVector<File>& out)
{
    out.clear();
    StSemaphoreLock lock(mLock);
    // Unknown names are skipped, so out can be shorter than names and must not be matched to it by
    // position.
    for (const BCFStringMut& name : names)
        if (const int32_t index = FindIndex(mFiles, name); index >= 0)
            out.Insert(mFiles[index]);
}

template <class Kind>
template <class Change>
void NamedListsDB<Kind>::Transact(bool save, Change&& change)
{
    StSemaphoreLock lock(mLock);
    // change works on a copy, so it may throw after a partial edit without harm.
    FileList next = mFiles;
    change(next);
    // Saving comes before the move: if it throws, mFiles still holds the state from before the
    // change.
    if (save)
        Save(next);
    mFiles = std::move(next);
}

template <class Kind>
template <class T>
void NamedListsDB<Kind>::Report(const T& old, bool replaced, T* oldOut, bool* replacedOut)
{
    // Without a replacement the caller's old value is not written at all, so it means something
    // only when the flag is true.
    if (replaced && oldOut)
        *oldOut = old;
    if (replacedOut)
        *replacedOut = replaced;
}

template <class Kind>
void NamedListsDB<Kind>::AddItem(const BCFString& name, const Item& item, bool replace, Item* oldOut,
                                 bool* replacedOut, bool save)
{
    Kind::Validate(item);
    // Set before anything in the transaction can throw, so a failed call does not leave a stale
    // true behind.
    if (replacedOut)
        *replacedOut = false;
    Item old;
    bool replaced = false;
    Transact(save, [&](FileList& files) { replaced = AddItemTo(files, name, item, replace, old); });
    Report(old, replaced, oldOut, replacedOut);
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::AddItems(const BCFString& name, const BVector<Item>& items, bool replace,
                                  BVector<Item>* replacedOut)
{
    if (replacedOut)
        replacedOut->clear();
    std::vector<Item> replaced;
    bool accepted = false;
    int32_t added = 0;
    {
        // Transact is not used here because whether to save depends on how many items went in.
        StSemaphoreLock lock(mLock);
        FileList next = mFiles;
        for (const Item& item : items) {
            try {
                Kind::Validate(item);
                // Set before the insertion, so an item refused as a duplicate still counts as
                // accepted. Of three items, one invalid, one already present without replace and
                // one new, accepted is true and added is 1.
                accepted = true;
                Item old;
                if (AddItemTo(next, name, item, replace, old))
                    replaced.push_back(old);
                ++added;
            } catch (const BException&) {
                // A refused item does not stop the others.
            }
        }
        // Reached when no item passes validation, and also when items is empty.
        if (!accepted)
            Fail(kNamedListNotFound);
        // With nothing added, next still equals mFiles; the Kind decides whether such a call
        // writes the file anyway.
        if (added > 0 || Kind::kSaveWhenOnlyAccepted)
            Save(next);
        mFiles = std::move(next);
    }
    if (replacedOut)
        for (const Item& old : replaced)
            replacedOut->Insert(old);
    // One message for each item added, so none when all were refused.
    Broadcast(added);
}

template <class Kind>
void NamedListsDB<Kind>::EditItem(const BCFString& name, const Item& oldItem, const Item& newItem, bool replace,
                                  Item* oldOut, bool* replacedOut)
{
    // An edit that changes nothing is refused before the lock is taken.
    if (Kind::IsSameItem(oldItem, newItem))
        Fail(kNamedListNotFound);
    Kind::Validate(newItem);
    if (replacedOut)
        *replacedOut = false;
    Item old;
    bool replaced = false;
    Transact(true, [&](FileList& files) {
        ItemList& list = Kind::Items(files[FindIndexOrFail(files, name)]);
        if (list.FindItem(oldItem) < 0)
            Fail(kNamedListNotFound);
        if (const int32_t taken = list.FindItem(newItem); taken >= 0) {
            if (!replace)
                Fail(kNamedListItemExists);
            old = list[taken];
            replaced = true;
            list.Remove(taken);
        }
        // Removed by value, since removing the taken item may have shifted the positions.
        list.RemoveItem(oldItem);
        list.Insert(newItem);
    });
    Report(old, replaced, oldOut, replacedOut);
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::RemoveItem(const BCFString& name, const Item& key)
{
    RemoveItems(name, BVector<Item>(std::vector<Item>{key}, 0));
}

template <class Kind>
void NamedListsDB<Kind>::RemoveItems(const BCFString& name, const BVector<Item>& keys)
{
    Transact(true, [&](FileList& files) {
        ItemList& list = Kind::Items(files[FindIndexOrFail(files, name)]);
        bool removed = false;
        // Keys that are not found are skipped: with one of three present, that one goes and the
        // call succeeds. It fails only when nothing was removed, which includes an empty list of
        // keys. Each key is searched afresh because a removal shifts the later positions.
        for (const Item& key : keys)
            if (const int32_t at = list.FindItem(key); at >= 0) {
                list.Remove(at);
                removed = true;
            }
        if (!removed)
            Fail(kNamedListNotFound);
    });
    // One message however many items went, unlike AddItems.
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::CheckFileName(const BCFString& name)
{
    // A name of blanks would list as no name.
    if (IsBlankText(name))
        Fail(kNamedListNameEmpty);
    // A name of exactly the maximum length is accepted.
    if (name.GetLength() > kMaxNamedListNameLength)
        Fail(kNamedListNameTooLong);
}

template <class Kind>
void NamedListsDB<Kind>::AddFile(const File& file, bool replace, File* oldOut, bool* replacedOut)
{
    CheckFileName(file.name);
    if (replacedOut)
        *replacedOut = false;
    File old;
    bool replaced = false;
    Transact(true, [&](FileList& files) {
        if (const int32_t at = files.FindItem(file); at >= 0) {
            if (!replace)
                Fail(kNamedListNameExists);
            // The whole list is replaced, items included; the two are not merged.
            old = files[at];
            replaced = true;
            files.Remove(at);
        }
        files.Insert(file);
    });
    Report(old, replaced, oldOut, replacedOut);
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::AddFiles(const BVector<File>& files, bool replace, BVector<File>* replacedOut)
{
    if (replacedOut)
        replacedOut->clear();
    for (const File& file : files) {
        File old;
        bool replaced = false;
        // Each file is a transaction of its own, with its own save and message. If the third one
        // fails, the first two stay stored and the exception ends the loop.
        AddFile(file, replace, &old, &replaced);
        if (replaced && replacedOut)
            replacedOut->Insert(old);
    }
}

template <class Kind>
void NamedListsDB<Kind>::RemoveFile(const BCFString& name)
{
    BVector<BCFStringMut> names;
    names.push_back(BCFStringMut(name));
    RemoveFiles(names);
}

template <class Kind>
void NamedListsDB<Kind>::RemoveFiles(const BVector<BCFStringMut>& names)
{
    Transact(true, [&](FileList& files) {
        bool removed = false;
        for (const BCFStringMut& name : names)
            if (const int32_t at = FindIndex(files, name); at >= 0) {
                files.Remove(at);
                removed = true;
            }
        // As with items, missing names are tolerated as long as at least one file was removed.
        if (!removed)
            Fail(kNamedListNotFound);
    });
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::DuplicateFile(const BCFString& oldName, const BCFString& newName)
{
    if (oldName.IsEqual(newName, true))
        Fail(kNamedListNotFound);
    CheckFileName(newName);
    Transact(true, [&](FileList& files) {
        // A copy by value, since it gets a new name while the original stays in the list. There is
        // no replace choice here: a taken name always fails.
        File copy = files[FindIndexOrFail(files, oldName)];
        if (FindIndex(files, newName) >= 0)
            Fail(kNamedListNameExists);
        copy.name = newName;
        files.Insert(copy);
    });
    Broadcast(1);
}

template <class Kind>
void NamedListsDB<Kind>::RenameFile(const BCFString& oldName, const BCFString& newName, bool replace, File* oldOut,
                                    bool* replacedOut)
{
    if (oldName.IsEqual(newName, true))
        Fail(kNamedListNotFound);
    CheckFileName(newName);
    if (replacedOut)
        *replacedOut = false;
    File old;
    bool replaced = false;
    Transact(true, [&](FileList& files) {
        // Called only for its failure: a missing old name is reported as such before the new name
        // is looked at.
        FindIndexOrFail(files, oldName);
        // A new name differing only in case finds the old list itself.
        if (const int32_t taken = FindIndex(files, newName); taken >= 0 && oldName != newName) {
            if (!replace)
                Fail(kNamedListNameExists);
            old = files[taken];
            replaced = true;
            files.Remove(taken);
        }
        // Looked up again because removing the taken file can shift it: with A, B, C and C renamed
        // to A, C moves from index 2 to 1.
        const int32_t at = FindIndexOrFail(files, oldName);
        File moved = files[at];
        // Taken out and inserted again rather than renamed in place, because the list is sorted by
        // name and searched in that order.
        files.Remove(at);
        moved.name = newName;
        files.Insert(moved);
    });
    Report(old, replaced, oldOut, replacedOut);
    Broadcast(1);
}

// The two databases built on the core.
template class NamedListsDB<HolidaysDBKind>;
// The member bodies are in this source file, so a further Kind needs its own instantiation here or
// its users will not link.
template class NamedListsDB<TickerMappingDBKind>;

} // namespace vexil
