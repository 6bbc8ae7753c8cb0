#pragma once
// The custom-indicator document 'VXLf' (extension "custind", in the "Custom
// Indicators" folder tree): the long file header (type 'VXLf', version 1,
// fingerprint), the whole custom indicator spec, then its window's state.
// The loader below reads it for charts, portfolios and scans.

#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "indicators/CustomIndicatorDocuments.h"

class BCFString;
struct CCustomIndicatorFileRefRec;
class BFile;
class BStream;
class CCustomIndicatorSpec;
class CCustomIndicatorWindowStateRec;

namespace vexil {

inline constexpr OSType kCustomIndicatorFileType = FourCharCode("VXLf");
inline constexpr int32_t kCustomIndicatorFileVersion = 1;

// An alias of the first 'VXLf' document named name (full file name, case
// ignored) in the "Custom Indicators" tree, a folder's files before its
// subfolders; empty when none. Never throws.
StHandle FindIndicatorFileByName(const BCFString& name);

// An alias of the document a formula names: a custom indicator or trading
// system (by the reference's kind) whose file name is the name with our
// extension, or else the name itself (case ignored); empty when none.
StHandle FindFormulaDocument(const CCustomIndicatorFileRefRec& reference);

// Writes the whole document from the stream's start, keeping the fingerprint
// of a long header already there.
void WriteCustomIndicatorDocument(BStream& stream, const CCustomIndicatorSpec& spec,
                                  const CCustomIndicatorWindowStateRec& state);
// Reads the header (900001 another type, 900002 a version above 801), the spec
// (without its stored id, without refreshing from the file) and the state.
void ReadCustomIndicatorDocument(BStream& stream, CCustomIndicatorSpec& spec, CCustomIndicatorWindowStateRec& state);
// Saves through a safe save: nothing of an older, longer version remains and the
// fingerprint stays. Throws BException.
void SaveCustomIndicatorDocument(BFile& file, const CCustomIndicatorSpec& spec,
                                 const CCustomIndicatorWindowStateRec& state);

// Reads documents for custom indicator specs. A document that cannot be found
// or read leaves the spec as it was.
class CustomIndicatorFileLoader final : public CustomIndicatorDocumentLoader
{
public:
    // The spec stored in the document of alias (null: found by the spec's
    // document name); the document name becomes the file's full name and the
    // reference a copy of alias (null when found by name).
    bool ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec) override;
    StHandle FindDocumentByName(const BCFString& name) override;
};

// Installs the document loader for custom indicators and the reader that gives
// formulas the texts of named custom indicators and trading systems. The
// installed objects live until the end of the process.
void RegisterFormulaDocuments();

} // namespace vexil
