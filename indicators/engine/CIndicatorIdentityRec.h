#pragma once
// The identity of an indicator kind: its type code, the data folder its defining
// document is stored against, and that document's alias (none for built-in kinds).

#include "foundation/StHandle.h"

#include <cstdint>
#include <filesystem>

class BStream;

namespace vexil {
// Folder selectors of an identity.
enum : int32_t
{
    kFolderBuiltIn = 0,            // built-in kind, no document
    kFolderCustomIndicator = 1,    // a custom-indicator document
    kFolderTradingSystem = 2,      // a trading-system document
};
} // namespace vexil

class CIndicatorIdentityRec
{
public:
    int32_t typeCode = -1;       // four-character code; -1 until a kind sets it
    int32_t folderSelector = vexil::kFolderBuiltIn;
    StHandle fileRef;            // alias of the defining document; null for built-in kinds

    // Same type code, and either both without a document or both documents resolving
    // to the same file; the folder selector takes no part.
    bool IsSame(const CIndicatorIdentityRec& other) const;

    // int32 type code, int32 folder selector, then the document reference in the
    // fingerprinted-reference form relative to the selector's data folder (the form
    // of an empty reference when there is no document).
    void StreamOut(BStream& stream) const;
    // Reads the form above; a stored reference is located under the folder of the
    // selector just read, and the located file's alias (null when not found) becomes
    // the document reference.
    void StreamIn(BStream& stream);
};

// The data folder documents of a selector are stored against: 2 "Trading Systems",
// any other "Custom Indicators" (from the data-folder record).
std::filesystem::path GetDocumentFolderForSelector(int32_t selector);
