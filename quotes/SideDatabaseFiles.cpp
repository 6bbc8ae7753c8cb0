/*
 * Reads, saves and sets aside small files that sit beside the quote data. A read gives its error
 * back as a value; the caller keeps that value and hands it to each later save, which refuses to
 * write while it is set. MoveFileAside is the way to free the name of such a file without losing
 * its bytes. A missing file is an ordinary case for reading and for moving aside.
 */
#include "quotes/SideDatabaseFiles.h"

#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BVectorStream.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Looks at a link itself, not at its target, so a link whose target is gone still counts as
// existing and its name is not taken for a free one.
bool SideFileExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

std::optional<BException> vexil::ReadSideFile(const fs::path& path, const std::function<void(BStream&)>& read)
{
    if (!SideFileExists(path))
        return std::nullopt;
    BFile file(path);
    try {
        StOpenForRead open(file);
        read(file);
        return std::nullopt;
    } catch (BException& e) {
        // The path is stamped on before the copy below is made, so the returned error carries it.
        StampReadError(e, file);
        return e;
    }
}

void vexil::SaveSideFile(const fs::path& folder, const char* name, OSType type,
                         const std::function<void(BStream&)>& write)
{
    // The image is built first so that the file gets one write, not one per field.
    BVectorStream image;
    // If this throws, the file has not been touched yet.
    write(image);
    BFile file(folder, BCFString(name), kApplicationCreator, type);
    const BVector<char>& bytes = image.GetData();
    StSafeSave::Save(file, [&bytes](BStream& out) { out.WriteBytes(bytes.data(), bytes.size()); });
}

bool vexil::SaveQuotesFolderFile(const char* name, OSType type, const std::optional<BException>& readFailure,
                                 const std::function<void(BStream&)>& write)
{
    if (readFailure)
        return false;
    try {
        SaveSideFile(GetDataFolders().quotes, name, type, write);
        return true;
    } catch (const BException&) {
        return false;
    }
}

void vexil::MoveFileAside(const fs::path& path, const char* suffix)
{
    if (!SideFileExists(path))
        return;
    // With "%damaged1" and "%damaged2" taken, the loop ends at "%damaged3"; an earlier damaged
    // copy is not overwritten.
    for (int32_t n = 1;; ++n) {
        fs::path aside = path;
        aside += suffix + std::to_string(n);
        if (SideFileExists(aside))
            continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec)
            BException::ThrowWithName(NameFromPath(path), OSErrFromErrorCode(ec), kFileOpRenaming, 0,
                                      kFileSystemDomain);
        return;
    }
}
