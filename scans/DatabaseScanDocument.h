#pragma once
// The database scan document 'VXLd' (extension "dbscan", normally in the "Scans"
// folder): the long file header (type 'VXLd', version 1, fingerprint), the scan
// with its results, then the window's state: its position (four int16 and a
// zoomed byte), the value of the formula's frame control and the formula's
// selection, three uint32. A document never holds a running or cancelling scan.

#include "foundation/MacTypes.h"
#include "foundation/WindowPosition.h"
#include "scans/CDatabaseScanSpecRec.h"

#include <cstdint>

class BFile;
class BStream;

namespace vexil {

inline constexpr OSType kDatabaseScanFileType = FourCharCode("VXLd");
inline constexpr int32_t kDatabaseScanFileVersion = 1;

struct DatabaseScanWindowState
{
    Rect bounds = kNoWindowPosition;
    bool zoomed = false;
    uint32_t frameValue = 0;
    uint32_t selectionStart = 0;
    uint32_t selectionEnd = 0;
};

// Writes the whole document from the stream's start, keeping the fingerprint of a
// long header already there. A scan running or being cancelled is written with
// its results cleared (status 0).
void WriteDatabaseScanDocument(BStream& stream, const CDatabaseScanSpecRec& scan, const DatabaseScanWindowState& state);
// Reads a whole document: 900001 for another type, 900002 for a newer version; a
// short or damaged stream throws its BException and changes neither output.
void ReadDatabaseScanDocument(BStream& stream, CDatabaseScanSpecRec& scan, DatabaseScanWindowState& state);
// Writes through a safe save (temporary file, flush, rename; the fingerprint stays).
void SaveDatabaseScanDocument(BFile& file, const CDatabaseScanSpecRec& scan, const DatabaseScanWindowState& state);

} // namespace vexil
