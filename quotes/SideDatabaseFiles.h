#pragma once
// File handling shared by the side databases: atomic saving of a file image, and
// reading with failures kept, so that a file that did not read clean is reported
// and never written over.

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/FileDamage.h"
#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vexil {

// Runs read on the opened file. Answers nothing when the file is missing or was
// read clean; otherwise the error, naming the file's path: one that could not be
// read (permissions, I/O) or one that is damaged (IsDamageError). What read stored
// before the error stays stored. Never throws.
std::optional<BException> ReadSideFile(const std::filesystem::path& path,
                                       const std::function<void(BStream&)>& read);
// Builds the content with write in memory, then saves it atomically as the named
// file of folder (creator 'VXLa', type type). Throws the stamped BException; the
// old file then stays as it was.
void SaveSideFile(const std::filesystem::path& folder, const char* name, OSType type,
                  const std::function<void(BStream&)>& write);
// SaveSideFile into the workspace's "Quotes" folder, refused (false, the file
// untouched) while readFailure holds the error of the file's last read. Every
// error is swallowed and answers false: the caller keeps its data to write later.
bool SaveQuotesFolderFile(const char* name, OSType type, const std::optional<BException>& readFailure,
                          const std::function<void(BStream&)>& write);
// Renames the file to "<name><suffix><n>" (suffix "%damaged" unless given) with
// the first free n; nothing when it does not exist. Throws the stamped
// BException when the rename fails.
void MoveFileAside(const std::filesystem::path& path, const char* suffix = "%damaged");

// Makes list (without duplicates) of items read in file order, as inserting them
// one by one would (a later item of an equal key wins), in O(n log n) whatever
// order a damaged file gives.
template <class T>
void SetSortedFromFileOrder(BVectorSorted<T>& list, std::vector<T>&& items)
{
    list.items = std::move(items);
    list.allowDuplicates = 0;
    list.StableSort();
    auto& all = list.items;
    size_t kept = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (kept > 0 && !list.comparator.Compare(all[kept - 1], all[i])) {
            all[kept - 1] = std::move(all[i]);
            continue;
        }
        if (kept != i)
            all[kept] = std::move(all[i]);
        ++kept;
    }
    all.erase(all.begin() + std::ptrdiff_t(kept), all.end());
}

// Reads count records of T's own form (refusing a damaged count, and a count the
// bytes left cannot hold)
// and makes records of them as SetSortedFromFileOrder does; when a record fails,
// the complete ones before it are stored before the exception passes on.
template <class T>
void ReadSortedRecords(BStream& stream, int32_t count, BVectorSorted<T>& records)
{
    CheckStoredRecordCount(stream, count);
    stream.CheckCount(count, StreamMinSize<T>::value);
    std::vector<T> read;
    try {
        for (int32_t i = 0; i < count; ++i) {
            T record;
            record.StreamIn(stream);
            read.push_back(std::move(record));
        }
    } catch (const BException&) {
        SetSortedFromFileOrder(records, std::move(read));
        throw;
    }
    SetSortedFromFileOrder(records, std::move(read));
}

} // namespace vexil
