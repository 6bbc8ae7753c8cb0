#pragma once
// The application's preference domain: a dictionary of values kept in memory
// and backed by one property-list file.

#include "foundation/PrefValue.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace vexil {

class PrefsStore
{
public:
    // Reads file when it exists. A file that reads but is not a property list
    // with a dictionary at its root is logged and renamed aside to
    // "<name> (damaged N)" (first free N from 1); one that cannot be read at all
    // (permissions, I/O) is logged, left in place and never written over. Either
    // way the store starts empty.
    explicit PrefsStore(std::filesystem::path file);
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A copy of the key's value; nullopt when absent.
    std::optional<PrefValue> Copy(const BCFString& key) const;
    // Sets the key's value in memory; the store becomes dirty only when the
    // value differs from the one held.
    void Set(const BCFString& key, PrefValue value);
    // Removes the key from memory (dirty only when it was present).
    void Remove(const BCFString& key);
    // Writes the file when something changed since the last read or write:
    // a temporary sibling, flushed, then renamed over the file (its folder is
    // created when missing). Nothing is written when nothing changed. False
    // when the write failed (the store stays dirty) or when a damaged file
    // could not be moved aside (then it is never overwritten).
    bool Synchronize();

    const std::filesystem::path& GetPath() const { return mPath; }
    // True when a value changed since the last read or write.
    bool IsDirty() const;
    // What went wrong reading the file (naming it, and its new name when it was
    // set aside); empty when it read clean or did not exist.
    std::string GetLoadProblem() const;
    // The system's text for why the last Synchronize failed (the load problem when
    // the file may not be written); empty after one that succeeded.
    std::string GetWriteProblem() const;

private:
    void LoadUnlocked();
    void SetAsideUnlocked(const std::string& reason);
    bool WriteUnlocked();

    const std::filesystem::path mPath;
    mutable std::mutex mMutex;
    PrefValue mRoot;
    bool mDirty = false;
    bool mWriteBlocked = false;
    std::string mLoadProblem;
    std::string mWriteProblem;
};

} // namespace vexil
