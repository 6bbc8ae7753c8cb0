#pragma once
// BFingerprintedFileRef: a stored link to one of our documents that finds the
// file again after it was moved or renamed inside a root folder: by its stored
// folder path and name, by its alias record, or by searching the root's tree
// for a file with the same fingerprint.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BFileHeader.h"
#include "foundation/Handles.h"
#include "foundation/StHandle.h"

#include <cstdint>
#include <filesystem>

class BFile;
class BStream;

class BFingerprintedFileRef
{
public:
    // Locate modes: 1 searches every way; 2 takes only the alias.
    enum : int32_t
    {
        kLocateSearch = 1,
        kLocateAliasOnly = 2,
    };
    // The deepest folder level the tree searches enter.
    static constexpr int32_t kSearchDepth = 99;

    BFileHeader header;              // read from the file when the link was made
    StHandle alias;                  // our alias record; null when none
    BCFString fileName;              // with its extension
    BVector<BCFString> path;         // folders below the root down to the file's folder
    uint32_t dates[2] = {0, 0};      // carried in the stream form only

    // A cleared reference.
    BFingerprintedFileRef();
    // Resolves a copy of the alias record and fills the reference (SetFromAliasHandle).
    BFingerprintedFileRef(Handle aliasData, const std::filesystem::path& root);

    void Clear();
    // No alias, no name, no path.
    bool IsEmpty() const;
    // Fills the reference from a file inside root. False when the file cannot
    // be read (cleared) or lies outside root (the header, alias and name stay).
    bool SetFile(BFile& file, const std::filesystem::path& root);
    bool SetFromAlias(const StHandle& aliasRecord, const std::filesystem::path& root);
    bool SetFromAliasHandle(Handle aliasRecord, const std::filesystem::path& root);
    bool SetFromFSRef(const std::filesystem::path& file, const std::filesystem::path& root);

    // The located file, or the empty path. Never throws; never leaves root.
    std::filesystem::path Locate(const std::filesystem::path& root, int32_t mode) const;
    // A new alias record of the located file; empty when not found.
    StHandle GetAlias(const std::filesystem::path& root, int32_t mode) const;
    // The same as a handle the caller disposes (null when not found).
    Handle GetAliasHandle(const std::filesystem::path& root, int32_t mode) const;
    // The located file's name; "" when not found.
    BCFString GetLocatedName(const std::filesystem::path& root, int32_t mode) const;
    BCFString GetLocatedNameOr(const std::filesystem::path& root, const BCFString& fallback, int32_t mode) const;

    // Long header, alias handle (int32 size or -1, bytes), name, int32 count
    // and path components, two uint32 dates. StreamIn replaces every field;
    // stored components that are empty, ".", ".." or hold '/' or NUL are refused.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // One preference key per field (prefix + "FingerprintedRefCreator", ...);
    // the dates are not kept. LoadFromPrefs clears first; a missing key leaves
    // its field cleared. Stored components are checked again by Locate.
    void SaveToPrefs(const BCFString& keyPrefix) const;
    void LoadFromPrefs(const BCFString& keyPrefix);

    // Reads a reference and answers GetAliasHandle of it.
    static Handle ReadAndLocate(BStream& stream, const std::filesystem::path& root, int32_t mode);
    // Builds a reference from alias data and writes its stream form.
    static void ConvertFlattenedToStream(Handle aliasData, BStream& stream, const std::filesystem::path& root);
    // Reads a reference from preferences and answers GetAliasHandle (mode 1).
    static Handle LoadAndLocate(const BCFString& keyPrefix, const std::filesystem::path& root);
    // Builds a reference from alias data and saves it to preferences.
    static void ConvertFlattenedToPrefs(Handle aliasData, const BCFString& keyPrefix,
                                        const std::filesystem::path& root);
};
