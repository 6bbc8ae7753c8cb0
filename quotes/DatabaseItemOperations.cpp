/*
 * Carries out name proposals, renames, copies, deletes and moves on database items directly in the
 * file system, keeping no state between calls. The changing operations share a pattern: refuse the
 * fixed folder where it applies, clear away a clashing item, act on the item itself, then bring
 * its companion suite along. Errors on the item reach the caller as BException, while those on its
 * suite are swallowed, because by then the main change has already happened. Suites are found
 * purely by name, so their paths are derived from the item's path as it was before the change.
 */
#include "quotes/DatabaseItemOperations.h"

#include "containers/BVectorSorted.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/FileCopy.h"
#include "foundation/FolderWalk.h"
#include "foundation/NumberedNames.h"

#include <system_error>

namespace fs = std::filesystem;

namespace vexil {

namespace {

bool ExistsNoFollow(const fs::path& p)
{
    // Looks at the link itself, so a dangling link still counts as holding its name; the error
    // code form keeps a failed look from throwing.
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool IsPlainFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

// Deletes an item that stands in the way, with its suite; the suite's failure is ignored.
void DeleteWithSuite(const fs::path& item, const DatabaseItemRules& rules)
{
    // Asked before the delete, because afterwards nothing is left at the path to tell a file from
    // a folder, and only a plain file takes a suite with it.
    const bool wasFile = IsPlainFile(item);
    BFile(item).Delete();
    if (wasFile && rules.companionSuites)
    {
        try
        {
            BFile suite(CompanionSuitePath(item));
            if (suite.Exists())
                suite.DeleteFile();
        }
        catch (const BException&)
        {
        }
    }
}

// A user-typed name: one component, and no ':' either, which this system's own
// file names use for '/'.
void CheckTypedName(const BCFString& name)
{
    if (!IsSafeComponent(name) || name.ContainsCharacter(u':'))
        BException::Throw(kBdNamErr);
}

} // namespace

BCFString CompanionSuiteName(const BCFString& documentName)
{
    return documentName + BCFString(kCompanionSuiteSuffix);
}

fs::path CompanionSuitePath(const fs::path& item)
{
    fs::path suite = item;
    // Appends to the last component without a separator and keeps the extension: "Tech.abc" gives
    // "Tech.abc - (Suite)" in the same folder.
    suite += kCompanionSuiteSuffix;
    return suite;
}

bool IsFixedItem(const fs::path& item, const DatabaseItemRules& rules)
{
    return !rules.fixedFolder.empty() && IsSameFSRef(item, rules.fixedFolder);
}

BCFString ProposeUnusedName(const BCFString& base, const BVector<CFileBrowserCatalogInfoRec>& items,
                            int32_t maxLength)
{
    // With base "Index" and items "index" and "Index 1", round 0 finds "Index" taken, round 1
    // finds "Index 1" taken, and round 2 stops on "Index 2".
    BCFStringMut name(base);
    // Each round skips one taken name, so one more round than there are items always
    // ends on a free name.
    for (int32_t round = 0; round <= items.GetCount(); ++round)
    {
        bool taken = false;
        for (const CFileBrowserCatalogInfoRec& item : items)
            taken = taken || item.name.IsEqual(name, false);
        if (!taken)
            break;
        MakeNumberedName(name, maxLength);
    }
    return name;
}

bool ItemNamedExists(const fs::path& folder, const BCFString& name)
{
    // A folder that cannot be listed is not treated as empty here, unlike in CountMoveConflicts:
    // the exception goes to the caller.
    BVector<CFileBrowserCatalogInfoRec> items(1);
    ListFolderCatalog(folder, items);
    for (const CFileBrowserCatalogInfoRec& item : items)
        if (item.name.IsEqual(name, true))
            return true;
    return false;
}

ItemOutcome RenameDatabaseItem(const fs::path& item, const BCFString& newName, const DatabaseItemRules& rules,
                               std::vector<fs::path>* renamed)
{
    CheckTypedName(newName);
    if (IsFixedItem(item, rules))
        return ItemOutcome::kRefusedFixed;
    const BCFString oldName = NameFromPath(item);
    if (oldName.IsEqual(newName, true))
        return ItemOutcome::kNothingToDo;
    const fs::path target = item.parent_path() / PathFromName(newName);
    // Where the file system ignores case, renaming "tech" to "Tech" finds the item itself at the
    // target. The IsSameFSRef test keeps that case from deleting the very item being renamed.
    if (ExistsNoFollow(target) && !IsSameFSRef(target, item))
    {
        if (IsFixedItem(target, rules))
            return ItemOutcome::kRefusedFixed;
        DeleteWithSuite(target, rules);
    }
    // Must be read before the rename, since item keeps the old path and nothing stands there
    // afterwards.
    const bool isFile = IsPlainFile(item);
    BFile file(item);
    file.Rename(newName);
    if (isFile && rules.companionSuites)
    {
        try
        {
            // The suite still carries the old name at this point, so it is looked up from the old
            // path and only then renamed to match.
            BFile suite(CompanionSuitePath(item));
            if (suite.Exists())
            {
                suite.Rename(CompanionSuiteName(newName));
                if (renamed)
                    renamed->push_back(suite.GetFSRef());
            }
        }
        catch (const BException&)
        {
        }
    }
    if (renamed)
        renamed->push_back(target);
    return ItemOutcome::kDone;
}

namespace {

// The companion suite of item, when there is one, copied beside it under the name
// that goes with copy and given a fingerprint of its own.
void DuplicateCompanionSuite(const fs::path& item, const fs::path& copy)
{
    const fs::path suite = CompanionSuitePath(item);
    if (!IsPlainFile(item) || !IsPlainFile(suite))
        return;
    // The copy's suite name may already be in use; that suite is then left untouched and the copy
    // goes without one.
    const fs::path suiteTarget = CompanionSuitePath(copy);
    if (ExistsNoFollow(suiteTarget))
        return;
    fs::path suiteCopy;
    // The suite is first copied under a free name chosen by kRename, then restamped, and takes its
    // final name last. For "Tech" copied as "Tech 1", it ends as "Tech 1 - (Suite)".
    if (FSCopyObject(suite, suite.parent_path(), 0, DuplicateAction::kRename, &suiteCopy, nullptr) != kNoErr)
        return;
    BFile suiteFile(suiteCopy);
    BFileHeader::RestampFingerprint(suiteFile);
    suiteFile.Rename(NameFromPath(suiteTarget));
}

} // namespace

fs::path DuplicateDatabaseItem(const fs::path& item, const DatabaseItemRules& rules)
{
    BFile copy(item);
    copy.Duplicate(int32_t(DuplicateAction::kRename), true);
    // After Duplicate the object stands for the new copy, no longer for item, so the restamp below
    // changes the copy's fingerprint and leaves the original's alone.
    const fs::path copyRef = copy.GetFSRef();
    // A copied folder has no header to restamp; like a suite's, that failure is ignored.
    try
    {
        if (IsPlainFile(copyRef))
        {
            BFileHeader::RestampFingerprint(copy);
        }
        if (rules.companionSuites)
            DuplicateCompanionSuite(item, copyRef);
    }
    catch (const BException&)
    {
    }
    return copyRef;
}

ItemOutcome DeleteDatabaseItem(const fs::path& item, const DatabaseItemRules& rules)
{
    if (IsFixedItem(item, rules))
        return ItemOutcome::kRefusedFixed;
    DeleteWithSuite(item, rules);
    return ItemOutcome::kDone;
}

int32_t CountMoveConflicts(const std::vector<fs::path>& items, const fs::path& destination)
{
    BVector<CFileBrowserCatalogInfoRec> entries(1);
    try
    {
        ListFolderCatalog(destination, entries);
    }
    catch (const BException&)
    {
        entries.clear();
    }
    int32_t conflicts = 0;
    for (const fs::path& item : items)
    {
        const BCFString name = NameFromPath(item);
        for (const CFileBrowserCatalogInfoRec& entry : entries)
        {
            if (entry.name.IsEqual(name, false) && !IsSameFSRef(entry.fileRef, item))
            {
                ++conflicts;
                // Stops at the first clash so that an item counts once, even when entries
                // differing only in case, such as "tech" and "TECH", both match it.
                break;
            }
        }
    }
    return conflicts;
}

ItemOutcome MoveDatabaseItem(const fs::path& item, const fs::path& destination, bool replacing,
                             const DatabaseItemRules& rules)
{
    if (IsFixedItem(item, rules))
        return ItemOutcome::kRefusedFixed;
    // Tested before the clash search, which would otherwise find the item's own entry in the
    // destination and throw kDupFNErr.
    if (IsSameFSRef(item.parent_path(), destination))
        return ItemOutcome::kNothingToDo;
    if (IsPathInside(destination, item, true))
        BException::Throw(kDestInsideSourceErr);
    BVector<CFileBrowserCatalogInfoRec> entries(1);
    try
    {
        ListFolderCatalog(destination, entries);
    }
    catch (const BException&)
    {
        entries.clear();
    }
    const BCFString name = NameFromPath(item);
    for (const CFileBrowserCatalogInfoRec& entry : entries)
    {
        if (!entry.name.IsEqual(name, false))
            continue;
        // Deleting an entry that contains the item or the fixed folder would destroy them along
        // with it, so these cases throw even when replacing is set.
        if (!replacing || IsPathInside(item, entry.fileRef, true) || IsFixedItem(entry.fileRef, rules) ||
            (!rules.fixedFolder.empty() && IsPathInside(rules.fixedFolder, entry.fileRef, true)))
            BException::Throw(kDupFNErr);
        DeleteWithSuite(entry.fileRef, rules);
    }
    // Read while item is still at its old path; the suite below is likewise found from that path
    // after the item has moved.
    const bool isFile = IsPlainFile(item);
    BFile(item).MoveTo(destination);
    if (isFile && rules.companionSuites)
    {
        try
        {
            BFile suite(CompanionSuitePath(item));
            if (suite.Exists())
                suite.MoveTo(destination);
        }
        catch (const BException&)
        {
        }
    }
    return ItemOutcome::kDone;
}

} // namespace vexil
