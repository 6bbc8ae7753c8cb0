/*
 * Writes and reads a scan document as a header, the scan and the window state, in that order on
 * both sides. Saving runs the same writer through a safe save.
 */
#include "scans/DatabaseScanDocument.h"

#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/StSafeSave.h"
#include "foundation/WindowPosition.h"

namespace vexil {

void WriteDatabaseScanDocument(BStream& stream, const CDatabaseScanSpecRec& scan, const DatabaseScanWindowState& state)
{
    stream.SetPosition(0);
    BFileHeader::WriteKeepingFingerprint(stream, kDatabaseScanFileType, kDatabaseScanFileVersion);
    if (scan.status == kScanStatusRunning || scan.status == kScanStatusCancelling) {
        // The results are cleared on a copy, so saving during a run leaves the caller's record
        // untouched.
        CDatabaseScanSpecRec written(scan);
        written.ClearResults();
        written.StreamOut(stream);
    } else {
        scan.StreamOut(stream);
    }
    StreamOutWindowPosition(stream, state.bounds, state.zoomed);
    stream.WriteULong(state.frameValue);
    stream.WriteULong(state.selectionStart);
    stream.WriteULong(state.selectionEnd);
}

void ReadDatabaseScanDocument(BStream& stream, CDatabaseScanSpecRec& scan, DatabaseScanWindowState& state)
{
    BFileHeader::ReadChecked(stream, kDatabaseScanFileType, kDatabaseScanFileVersion);
    // Everything is read into locals first and handed over after the last read, so an exception on
    // the way leaves both outputs unchanged.
    CDatabaseScanSpecRec readScan;
    readScan.StreamIn(stream);
    DatabaseScanWindowState readState;
    StreamInWindowPosition(stream, readState.bounds, readState.zoomed);
    readState.frameValue = stream.ReadULong();
    readState.selectionStart = stream.ReadULong();
    readState.selectionEnd = stream.ReadULong();
    scan = std::move(readScan);
    state = readState;
}

void SaveDatabaseScanDocument(BFile& file, const CDatabaseScanSpecRec& scan, const DatabaseScanWindowState& state)
{
    // The lambda holds references, which is enough only if Save calls it before returning.
    StSafeSave::Save(file, [&](BStream& out) { WriteDatabaseScanDocument(out, scan, state); });
}

} // namespace vexil
