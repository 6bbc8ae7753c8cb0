#include "indicators/TradingSystemDocument.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/DocumentSearch.h"
#include "quotes/CDataFoldersRec.h"

#include <ctime>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace vexil {

void WriteTradingSystemDocument(BStream& stream, const CTradingSystemRec& system,
                                const CTradingSystemWindowStateRec& state)
{
    stream.SetPosition(0);
    BFileHeader::WriteKeepingFingerprint(stream, kTradingSystemFileType, kTradingSystemFileVersion);
    system.StreamOut(stream);
    state.StreamOut(stream);
}

void ReadTradingSystemDocument(BStream& stream, CTradingSystemRec& system, CTradingSystemWindowStateRec& state)
{
    BFileHeader::ReadChecked(stream, kTradingSystemFileType, kTradingSystemFileVersion);
    system.StreamIn(stream);
    state.StreamIn(stream);
}

void SaveTradingSystemDocument(BFile& file, CTradingSystemRec& system, const CTradingSystemWindowStateRec& state)
{
    system.Name = file.GetName(true);
    StSafeSave::Save(file, [&](BStream& out) { WriteTradingSystemDocument(out, system, state); });
}

void LoadTradingSystemDocument(BFile& file, CTradingSystemRec& system, CTradingSystemWindowStateRec& state)
{
    StOpenForRead open(file);
    BFileHeader::ReadChecked(file, kTradingSystemFileType, kTradingSystemFileVersion);
    system.StreamIn(file);
    system.Name = file.GetName(false);
    state.StreamIn(file);
}

} // namespace vexil

namespace {

// The trading systems this thread read last, each with what identifies the
// file's contents, so that a system run for every ticker of a scan is read from
// disk once while its document stays as it was.
struct ReadSystem
{
    std::filesystem::path path;
    struct stat status;
    CTradingSystemRec system;
};
constexpr size_t kReadSystemsKept = 8;
thread_local std::vector<ReadSystem> tReadSystems;

bool SameContents(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// File times advance in coarse steps, so a document written again within one
// step can keep its time and size: only one left alone for a while is kept.
bool HasSettled(const struct stat& status)
{
    return status.st_mtim.tv_sec + 2 <= std::time(nullptr);
}

} // namespace

void CTradingSystemRec::ReadFromFile(StHandle alias, CTradingSystemRec& rec, bool rethrow)
{
    try {
        if (alias.IsNull())
            alias = FindFileByName(rec.Name);
        BFile file;
        file.SetFromAlias(alias.Get(), true);
        const std::filesystem::path path = file.GetFSRef();
        struct stat status = {};
        const bool known = ::stat(path.c_str(), &status) == 0;
        if (known)
            for (const ReadSystem& read : tReadSystems)
                if (read.path == path && SameContents(read.status, status)) {
                    rec = read.system;
                    return;
                }
        StOpenForRead open(file);
        BFileHeader::ReadChecked(file, vexil::kTradingSystemFileType, vexil::kTradingSystemFileVersion);
        rec.StreamIn(file);
        rec.Name = file.GetName(false);
        if (known && HasSettled(status)) {
            if (tReadSystems.size() >= kReadSystemsKept)
                tReadSystems.erase(tReadSystems.begin());
            tReadSystems.push_back(ReadSystem{path, status, rec});
        }
    } catch (const BException& e) {
        if (rethrow)
            throw BException(e);
    } catch (...) {
        // Only the system's own errors reach callers; anything else counts as
        // a document that could not be read.
    }
}

StHandle CTradingSystemRec::FindFileByName(const BCFString& name)
{
    try {
        return vexil::FindDocumentAliasInTree(GetDataFolders().tradingSystems, name, vexil::kTradingSystemFileType);
    } catch (...) {
        return StHandle();
    }
}
