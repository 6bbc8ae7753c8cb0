#pragma once
// The trading-system document 'VXLs' (extension "tradingsystem"): the long file
// header (type 'VXLs', version 1, fingerprint), the trading system, then its
// window's state. Readers stop after the window state.

#include "foundation/MacTypes.h"

class BFile;
class BStream;
class CTradingSystemRec;
class CTradingSystemWindowStateRec;

namespace vexil {

inline constexpr OSType kTradingSystemFileType = FourCharCode("VXLs");
inline constexpr int32_t kTradingSystemFileVersion = 1;

// Writes the whole document from the stream's start, keeping the fingerprint of
// a long header already there (a new one otherwise).
void WriteTradingSystemDocument(BStream& stream, const CTradingSystemRec& system,
                                const CTradingSystemWindowStateRec& state);
// Reads the header (900001 for another file type, 900002 for a version above
// 801), the system and the window state. Throws the stream's BException on a
// short document with the fields before the cut already read.
void ReadTradingSystemDocument(BStream& stream, CTradingSystemRec& system, CTradingSystemWindowStateRec& state);

// Saves the document into file through a safe save (nothing of an older,
// longer version remains; the fingerprint stays): the system's Name becomes
// the file's name without its extension first. Throws BException.
void SaveTradingSystemDocument(BFile& file, CTradingSystemRec& system, const CTradingSystemWindowStateRec& state);
// Opens and reads file; the system's Name becomes the file's full name.
// Throws BException.
void LoadTradingSystemDocument(BFile& file, CTradingSystemRec& system, CTradingSystemWindowStateRec& state);

} // namespace vexil
