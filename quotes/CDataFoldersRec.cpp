/*
 * Finds or makes the data-folder tree on disk and keeps its paths in one record per process
 * context. The first GetDataFolders call settles the workspace name, then the root, then the
 * folders below it; each folder is built from a path set earlier, so the order matters. A root is
 * accepted when it holds a "Workspaces" folder, and an existing folder or link without one is
 * replaced only after the user agrees in an alert. What stands in the way is renamed, not deleted.
 */
#include "quotes/CDataFoldersRec.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "foundation/UserFolders.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether anything (a dangling link included) has the path.
bool ItemExists(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

constexpr int32_t kUnusableFolder = 98763;
constexpr int32_t kQuitString = 110056;
constexpr const char* kApplicationTable = "Application";
constexpr const char* kWorkspacesName = "Workspaces";

struct DataFoldersSlot
{
    bool made = false;
    CDataFoldersRec folders;
};

// The named subfolder of parent (an existing one of that name in any case), created
// when missing; throws the file operation's BException.
fs::path Subfolder(const fs::path& parent, const char* name)
{
    // An existing "quotes" is found for "Quotes" and its own spelling is passed on, so no second
    // folder differing only in case is made beside it.
    const fs::path child = vexil::FindChildIgnoringCase(parent, name);
    try
    {
        return MakeSubfolderRef(parent, vexil::NameFromPath(child), true);
    }
    catch (BException& e)
    {
        // The start-up alert must say which folder could not be made.
        vexil::StampPathError(e, child, vexil::kFileOpCreating);
        e.objectKind = vexil::kObjectKindFolder;
        throw;
    }
}

[[noreturn]] void ThrowUnusable(const fs::path& path, int32_t operation)
{
    BException e(kUnusableFolder, operation, vexil::kObjectKindFolder);
    vexil::StampPathError(e, path, operation);
    throw e;
}

// "Vexil (unusable N)" with the first N whose name is free.
fs::path AsideName(const fs::path& home)
{
    // With "Vexil (unusable 1)" taken, n = 2 gives "Vexil (unusable 2)". The lookup ignores case,
    // so a name taken in other letter case is passed over too.
    for (int32_t n = 1;; ++n)
    {
        const std::string name = std::string(vexil::kDataRootName) + " (unusable " + std::to_string(n) + ")";
        const fs::path candidate = vexil::FindChildIgnoringCase(home, name);
        if (!ItemExists(candidate))
            return candidate;
    }
}

// Moves item aside (never deletes it) and makes an empty root in its place.
fs::path ReplaceRoot(const fs::path& home, const fs::path& item)
{
    std::error_code ec;
    if (ItemExists(item))
    {
        // rename acts on a link itself, not on its target. It has to come before mkdir, which
        // fails while the name is taken.
        fs::rename(item, AsideName(home), ec);
        if (ec)
            ThrowUnusable(item, vexil::kFileOpRenaming);
    }
    const fs::path root = home / vexil::kDataRootName;
    if (::mkdir(root.c_str(), vexil::NewFolderMode(root)) != 0)
        ThrowUnusable(root, vexil::kFileOpCreating);
    return root;
}

BCFString ReplacePlaceholder(BCFString text, const char* placeholder, const fs::path& path)
{
    const BCFString key(placeholder);
    const CFRange at = text.Find(key);
    if (at.location == kCFNotFound)
        return text;
    // In a text starting with "xx" in quotes, location is 1 and length 2: Left(1) keeps the
    // opening quote and the rest starts at 3. Only the first occurrence is replaced.
    return text.Left(at.location) + BCFString::FromUTF8(path.string()) + text.Mid(at.location + at.length, text.GetLength());
}

} // namespace

// The exact spelling wins over a variant and saves the scan; otherwise the first match in
// directory order is returned. A folder that cannot be read ends the loop through ec and gives
// folder / name, so a caller must not take the result as proof that the item exists.
fs::path vexil::FindChildIgnoringCase(const fs::path& folder, const std::string& name)
{
    const fs::path exact = folder / name;
    if (ItemExists(exact))
        return exact;
    std::error_code ec;
    const BCFString wanted = BCFString::FromUTF8(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (NameFromPath(it->path()).IsEqual(wanted, false))
            return it->path();
    return exact;
}

CDataFoldersRec& GetDataFolders()
{
    DataFoldersSlot& slot = vexil::ProcessContext::Current().Get<DataFoldersSlot>();
    if (!slot.made)
    {
        // Registered before filling: after a failure later calls see the partial record.
        slot.made = true;
        // A failure at "Charts", for instance, leaves charts and the fields filled after it as
        // empty paths, while root and quotes are set.
        FillDataFolders(slot.folders);
    }
    return slot.folders;
}

void FillDataFolders(CDataFoldersRec& folders)
{
    LoadCurrentWorkspaceName(folders);
    FindDataFolderRoot(folders);
    BuildDataFolderTree(folders);
    BuildWorkspaceFolders(folders);
    BuildTopLevelFolders(folders);
}

void LoadCurrentWorkspaceName(CDataFoldersRec& folders)
{
    folders.workspaceName = BCFString(vexil::kDefaultWorkspaceName);
    BCFString stored;
    if (!BUPrefs::LoadString(BCFString(vexil::kCurrentWorkspacePrefKey), stored))
        return;
    // An empty name falls back later; a name that is not one plain folder name never
    // reaches the disk.
    if (stored.GetLength() == 0 || vexil::IsSafeComponent(stored))
        folders.workspaceName = stored;
}

void FindDataFolderRoot(CDataFoldersRec& folders)
{
    const fs::path home = vexil::ProcessContext::Current().GetDataHome();
    std::error_code ec;
    if (!vexil::MakeFolders(home, ec))
        ThrowUnusable(home, vexil::kFileOpCreating);
    const fs::path item = vexil::FindChildIgnoringCase(home, vexil::kDataRootName);
    // A link is seen as a link here, since it is handled apart from a folder below. A missing item
    // may set ec as well, so only other errors stop here, before anything is renamed or made.
    const fs::file_status status = fs::symlink_status(item, ec);
    if (ec && status.type() != fs::file_type::not_found)
        ThrowUnusable(item, vexil::kFileOpOpening);

    fs::path root;
    bool usable = false;
    if (status.type() == fs::file_type::not_found)
    {
        root = ReplaceRoot(home, item);
        usable = true;
    }
    else if (fs::is_symlink(status))
    {
        const fs::file_status target = fs::status(item, ec);
        if (ec)
            ThrowUnusable(item, vexil::kFileOpResolving);   // a link that leads nowhere
        if (fs::is_directory(target) && IsValidDataFolder(item))
        {
            // The record holds the link's target, so paths built from root stay there if the link
            // is changed later. If canonical fails, usable is false and the throw below follows.
            root = fs::canonical(item, ec);
            usable = !ec;
        }
        else
            usable = AskForDataFolder(item, true, root);
    }
    else if (fs::is_directory(status))
    {
        root = item;
        usable = IsValidDataFolder(item) || AskForDataFolder(item, false, root);
    }
    else
    {
        root = ReplaceRoot(home, item);
        usable = true;
    }
    if (!usable)
        ThrowUnusable(item, vexil::kFileOpOpening);
    folders.root = root;
}

void BuildDataFolderTree(CDataFoldersRec& folders)
{
    // Made before the other folders because IsValidDataFolder looks for it: if a later step fails,
    // the next start still accepts this root instead of asking.
    folders.workspaces = Subfolder(folders.root, kWorkspacesName);
    // Catches the empty preference value that LoadCurrentWorkspaceName lets through; an empty name
    // would make the workspace path the "Workspaces" folder itself.
    if (folders.workspaceName.GetLength() == 0)
        folders.workspaceName = BCFString(vexil::kDefaultWorkspaceName);
    folders.workspace = Subfolder(folders.workspaces, folders.workspaceName.ToUTF8().c_str());
}

void BuildWorkspaceFolders(CDataFoldersRec& folders)
{
    folders.quotes = Subfolder(folders.workspace, "Quotes");
    folders.charts = Subfolder(folders.workspace, "Charts");
    folders.portfolios = Subfolder(folders.workspace, "Portfolios");
    folders.systemTests = Subfolder(folders.workspace, "System Tests");
}

void BuildTopLevelFolders(CDataFoldersRec& folders)
{
    folders.logs = Subfolder(folders.root, "Logs");
    folders.customIndicators = Subfolder(folders.root, "Custom Indicators");
    folders.criteria = Subfolder(folders.customIndicators, "Criteria");
    folders.tradingSystems = Subfolder(folders.root, "Trading Systems");
    folders.scans = Subfolder(folders.root, "Scans");
    folders.utils = Subfolder(folders.root, "Utils");
    folders.dialData = Subfolder(folders.root, "Dial Data");
    folders.views = Subfolder(folders.root, "Views");
    folders.templates = Subfolder(folders.root, "Templates");
}

// Both checks follow links, so a linked "Workspaces" counts. An empty folder is not valid and
// leads to the alert.
bool IsValidDataFolder(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    return fs::is_directory(vexil::FindChildIgnoringCase(folder, kWorkspacesName), ec);
}

bool AskForDataFolder(const fs::path& item, bool isLink, fs::path& root)
{
    try
    {
        const fs::path home = vexil::ProcessContext::Current().GetDataHome();
        const char* what = isLink ? "\"xx\" does not point to a valid Vexil data folder."
                                  : "\"xx\" is not a valid Vexil data folder.";
        const UniChar returns[2] = {13, 13};
        vexil::AlertRequest request;
        request.message = LocalizedString(kApplicationTable, "The Vexil data folder could not be found.");
        request.informative =
            ReplacePlaceholder(LocalizedString(kApplicationTable, what), "xx", item) + BCFString(returns, 2) +
            ReplacePlaceholder(LocalizedString(kApplicationTable,
                                               "Choose \"Create Database\" to install a new, empty database in "
                                               "the default location \"yy\"."),
                               "yy", home);
        request.defaultButton = GetCommonString(kQuitString);
        request.cancelButton = LocalizedString(kApplicationTable, "Create Database");
        // Creating a database sits on the cancel button and quitting on the default one; any other
        // result counts as Quit and leaves the disk as it was.
        if (vexil::RunAlert(request) != vexil::kAlertCancelButton)
            return false;
        // The item named "Vexil" in the data home goes aside: the unusable folder
        // itself, or the link (never the folder it points to).
        root = ReplaceRoot(home, vexil::FindChildIgnoringCase(home, vexil::kDataRootName));
        return true;
    }
    catch (...)
    {
        // Errors from ReplaceRoot end here too; the caller sees only false and throws its own
        // 98763 for the item.
        return false;
    }
}
