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

void CTradingSystemRec::ReadFromFile(StHandle alias, CTradingSystemRec& rec, bool rethrow)
{
    try {
        if (alias.IsNull())
            alias = FindFileByName(rec.Name);
        BFile file;
        file.SetFromAlias(alias.Get(), true);
        StOpenForRead open(file);
        BFileHeader::ReadChecked(file, vexil::kTradingSystemFileType, vexil::kTradingSystemFileVersion);
        rec.StreamIn(file);
        rec.Name = file.GetName(false);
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
