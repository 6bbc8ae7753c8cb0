#pragma once
// What the holidays and the mappings databases share: a process-wide set of named
// lists (calendars, mapping files), each a sorted list of items, kept in one file
// of the "Utils" folder. Names compare ignoring case. Every change is made on a
// copy that replaces the lists only after the file has been saved atomically, so a
// failed save leaves both the file and the lists as they were. One lock guards the
// lists and the file; the broadcast of a change is sent after the lock is released,
// so listeners may call back into the database.
//
// Kind supplies: Item, File (a record with `name` and the sorted item list that
// Kind::Items returns), the file name and type, the broadcast message, the code
// base (name empty +0, name too long +1, name exists +2, absent or nothing to do
// +3, item exists +17), Validate, IsSameItem, StreamOutItems and StreamInItems.
// The members are defined, and instantiated for the two databases, in
// quotes/NamedListsDB.cpp.

#include "containers/BVectorSorted.h"
#include "foundation/BBroadcaster.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BMPSemaphore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class BStream;

namespace vexil {

// Offsets of the error codes from a database's code base.
inline constexpr int32_t kNamedListNameEmpty = 0;
inline constexpr int32_t kNamedListNameTooLong = 1;
inline constexpr int32_t kNamedListNameExists = 2;
inline constexpr int32_t kNamedListNotFound = 3;
inline constexpr int32_t kNamedListItemExists = 17;
// A list's name is 1 to 31 characters.
inline constexpr int32_t kMaxNamedListNameLength = 31;

template <class Kind>
class NamedListsDB : public BBroadcaster
{
public:
    using Item = typename Kind::Item;
    using File = typename Kind::File;
    using ItemList = BVectorSorted<Item>;
    using FileList = BVectorSorted<File>;

    // The file of the database in the data tree's "Utils" folder.
    static std::filesystem::path GetFilePath();
    // The file form from the stream's position: the short header, int32 F, then the
    // F list records. Reading checks the header (900001, 900002), refuses a count
    // the bytes left cannot hold, and puts every list and item in its place (a later
    // one of an equal name or key wins); bytes after the F records are ignored.
    static void StreamOutFiles(BStream& stream, const FileList& files);
    static void StreamInFiles(BStream& stream, FileList& files);

protected:
    NamedListsDB() = default;

    // Replaces the lists by the file's; no file gives no lists. A read error
    // passes to the caller and leaves the lists as they were.
    void ReadDB();
    // Saves the lists atomically; a failure throws and leaves the old file.
    void WriteDB();

    bool HasFile(const BCFString& name);
    // Index of the list in name order; throws base+3 when absent.
    int32_t FindFileIndex(const BCFString& name);
    // Whether the named list holds an item of key's key; false on any error.
    bool HasItem(const BCFString& name, const Item& key);
    // A copy of the named list's items (same flag and order); nullptr when absent.
    std::unique_ptr<ItemList> GetItems(const BCFString& name);
    // Empties out, then appends a new copy of every item of the list (none when absent).
    void GetItemPointers(const BCFString& name, std::vector<std::unique_ptr<Item>>& out);
    // Empties out, then puts every list's name through out's Insert, in name order.
    void GetFileNames(BVector<BCFStringMut>& out);
    void GetFileNamePointers(std::vector<std::unique_ptr<BCFStringMut>>& out);
    // Empties out, then puts a copy of each named list that exists through out's Insert.
    void GetFiles(const BVector<BCFStringMut>& names, BVector<File>& out);

    // Validates item (Kind::Validate) before anything else; base+3 when the list is
    // absent; when an item of its key exists: base+17 unless replace, otherwise it
    // is reported through oldOut and replacedOut (either may be nullptr) and
    // replaced. Saves only when save is set; broadcasts once either way.
    void AddItem(const BCFString& name, const Item& item, bool replace, Item* oldOut, bool* replacedOut, bool save);
    // Adds each item as AddItem does, swallowing the errors of single items, and
    // puts the replaced ones through replacedOut's Insert. base+3 when no item
    // passes validation (an empty list included). Saves once when an item was added
    // (or, with Kind::kSaveWhenOnlyAccepted, when one passed validation);
    // broadcasts once per item added.
    void AddItems(const BCFString& name, const BVector<Item>& items, bool replace, BVector<Item>* replacedOut);
    // base+3 when Kind::IsSameItem(oldItem, newItem) or oldItem's key is absent;
    // validates newItem; an item of newItem's key (oldItem itself included) gives
    // base+17 unless replace, otherwise it is reported and removed; then oldItem's
    // key is removed and newItem put in. Saves and broadcasts.
    void EditItem(const BCFString& name, const Item& oldItem, const Item& newItem, bool replace, Item* oldOut,
                  bool* replacedOut);
    // Removes the item of key's key: base+3 when absent. Saves and broadcasts.
    void RemoveItem(const BCFString& name, const Item& key);
    // Removes each listed key that exists; base+3 when none was removed. Saves and
    // broadcasts once.
    void RemoveItems(const BCFString& name, const BVector<Item>& keys);

    // base+0 for an empty name, base+1 for one of 32 characters or more.
    static void CheckFileName(const BCFString& name);
    // Checks the name; a list of that name (ignoring case) gives base+2 unless
    // replace, otherwise it is reported and replaced. Saves and broadcasts.
    void AddFile(const File& file, bool replace, File* oldOut, bool* replacedOut);
    // Empties replacedOut, then AddFile for each list in turn, collecting the
    // replaced ones; the first error stops the loop and passes on (earlier lists
    // stay added).
    void AddFiles(const BVector<File>& files, bool replace, BVector<File>* replacedOut);
    // base+3 when absent. Saves and broadcasts.
    void RemoveFile(const BCFString& name);
    // Removes each named list that exists; base+3 when none was removed. Saves and
    // broadcasts once.
    void RemoveFiles(const BVector<BCFStringMut>& names);
    // base+3 when the names are exactly equal or the old list is absent; checks the
    // new name; base+2 when a list of the new name exists ignoring case (so a copy
    // may not differ from its source by case alone). Saves and broadcasts.
    void DuplicateFile(const BCFString& oldName, const BCFString& newName);
    // base+3 when the names are exactly equal or the old list is absent; checks the
    // new name; another list of the new name (ignoring case) gives base+2 unless
    // replace, otherwise it is reported and removed. A new name differing only in
    // case just changes the letter case. Saves and broadcasts.
    void RenameFile(const BCFString& oldName, const BCFString& newName, bool replace, File* oldOut,
                    bool* replacedOut);

private:
    [[noreturn]] static void Fail(int32_t offset);
    // Unlocked helpers, called with the lock held.
    static int32_t FindIndex(const FileList& files, const BCFString& name);
    static int32_t FindIndexOrFail(const FileList& files, const BCFString& name);
    static bool AddItemTo(FileList& files, const BCFString& name, const Item& item, bool replace, Item& old);
    static void Save(const FileList& files);
    // Runs change(copy) on a copy of the lists with the lock held; the copy replaces
    // the lists after it was saved (when save). Any exception leaves the lists as
    // they were.
    template <class Change>
    void Transact(bool save, Change&& change);
    // Hands a replaced list or item to the caller's optional outputs.
    template <class T>
    static void Report(const T& old, bool replaced, T* oldOut, bool* replacedOut);
    // Sends the change message count times; called without the lock.
    void Broadcast(int32_t count);

    BMPSemaphore mLock{1, 1};
    FileList mFiles;
};

} // namespace vexil
