#pragma once
// The ticker mappings database: named mapping files, kept in the file "Mappings"
// of the "Utils" folder and written after every change; the twin of the holidays
// database with the source symbol in place of the date. Every committed change is
// announced with the message 'VXLm' (size 0, no parameter). File form, all numbers
// big-endian:
//   short header ('VXLa', 'VXLm', version 1); int32 file count F; per file: name
//   (int32 UTF-8 byte count, bytes), duplicates flag byte (0), int32 count M,
//   int32 byte size M x 38, M mappings of 38 bytes.
// Errors are BException values with only the code set (13345xx below).

#include "foundation/BCFStringMut.h"
#include "foundation/MacTypes.h"
#include "quotes/CTickerMappingRec.h"
#include "quotes/NamedListsDB.h"

#include <cstdint>
#include <memory>
#include <vector>

class BStream;

namespace vexil {
inline constexpr OSType kMappingsFileType = FourCharCode("VXLm");
inline constexpr MessageT kMappingsChangedMessage = FourCharCode("VXLm");
inline constexpr const char* kMappingsFileName = "Mappings";
inline constexpr int32_t kMappingFileNameEmpty = 1334567;
inline constexpr int32_t kMappingFileNameTooLong = 1334568;
inline constexpr int32_t kMappingFileExists = 1334569;
inline constexpr int32_t kMappingNotFound = 1334570;   // also: the change would change nothing
inline constexpr int32_t kMappingExists = 1334584;
} // namespace vexil

// One mapping file: a name of 1 to 31 characters and its mappings in symbol
// order. Files order and compare by name ignoring case.
struct CTickerMappingDBRec
{
    BCFStringMut name;
    CTickerMappingList mappings;

    friend bool operator<(const CTickerMappingDBRec& a, const CTickerMappingDBRec& b) { return a.name < b.name; }
    friend bool operator==(const CTickerMappingDBRec& a, const CTickerMappingDBRec& b) { return a.name == b.name; }
};

namespace vexil {
// What makes the shared named-lists core the mappings database.
struct TickerMappingDBKind
{
    using Item = CTickerMappingRec;
    using File = CTickerMappingDBRec;
    static constexpr int32_t kCodeBase = kMappingFileNameEmpty;
    static constexpr OSType kFileType = kMappingsFileType;
    static constexpr MessageT kMessage = kMappingsChangedMessage;
    static constexpr const char* kFileName = kMappingsFileName;
    // Name count, flag byte, count and byte size.
    static constexpr int32_t kMinFileRecordSize = 13;
    // Adding several saves only when one was added: a failed add writes nothing.
    static constexpr bool kSaveWhenOnlyAccepted = false;

    static void Validate(const CTickerMappingRec& mapping) { mapping.Validate(); }
    // Same symbol, same target ticker and same target type.
    static bool IsSameItem(const CTickerMappingRec& a, const CTickerMappingRec& b);
    static CTickerMappingList& Items(CTickerMappingDBRec& file) { return file.mappings; }
    static const CTickerMappingList& Items(const CTickerMappingDBRec& file) { return file.mappings; }
    static void StreamOutItems(const CTickerMappingList& list, BStream& stream) { StreamOutMappings(list, stream); }
    static void StreamInItems(CTickerMappingList& list, BStream& stream) { StreamInMappings(list, stream); }
};
} // namespace vexil

class CTickerMappingDB : public vexil::NamedListsDB<vexil::TickerMappingDBKind>
{
public:
    // The database of the current process context; the first call makes it and
    // reads the file (a read error passes to the caller and leaves no database).
    static CTickerMappingDB& GetTickerMappingDB();
    // At quit: ends the database; nothing when none exists.
    static void DeleteTickerMappingDB();

    // Replaces the files by the file's (none when there is no file); a read error
    // throws and keeps them as they were.
    void Reload() { ReadDB(); }
    void ReadTickerMappingDB() { ReadDB(); }
    // Saves every mapping file atomically; a failure throws and leaves the old file.
    void WriteTickerMappingDB() { WriteDB(); }

    bool HasMappingFile(const BCFString& name) { return HasFile(name); }
    // 1334570 when absent.
    int32_t FindMappingFileIndex(const BCFString& name) { return FindFileIndex(name); }
    // Whether the file maps the symbol (upper-cased); false also when it does not exist.
    bool HasMapping(const BCFString& name, const BCFString& source);
    // A snapshot of the file's mappings; nullptr when it does not exist.
    std::unique_ptr<CTickerMappingList> GetMappings(const BCFString& name) { return GetItems(name); }
    void GetMappingPointers(const BCFString& name, std::vector<std::unique_ptr<CTickerMappingRec>>& out)
    {
        GetItemPointers(name, out);
    }
    void GetMappingFileNames(BVector<BCFStringMut>& out) { GetFileNames(out); }
    void GetMappingFileNamePointers(std::vector<std::unique_ptr<BCFStringMut>>& out) { GetFileNamePointers(out); }
    void GetMappingFiles(const BVector<BCFStringMut>& names, BVector<CTickerMappingDBRec>& out)
    {
        GetFiles(names, out);
    }

    // 133458x for an invalid mapping, 1334570 for an absent file, 1334584 for a
    // taken symbol unless replace (then the old mapping is reported). Writes the
    // file and broadcasts.
    void AddMapping(const BCFString& name, const CTickerMappingRec& mapping, bool replace, CTickerMappingRec* oldOut,
                    bool* replacedOut)
    {
        AddItem(name, mapping, replace, oldOut, replacedOut, true);
    }
    // Errors of single mappings are swallowed; 1334570 when none is valid. Writes
    // once when one was added; one broadcast per mapping added.
    void AddMappings(const BCFString& name, const BVector<CTickerMappingRec>& mappings, bool replace,
                     BVector<CTickerMappingRec>* replacedOut)
    {
        AddItems(name, mappings, replace, replacedOut);
    }
    // 1334570 for an unchanged mapping or an absent old symbol; 1334584 when the new
    // symbol is taken (the old mapping's own symbol included) unless replace.
    void EditMapping(const BCFString& name, const CTickerMappingRec& oldMapping, const CTickerMappingRec& newMapping,
                     bool replace, CTickerMappingRec* oldOut, bool* replacedOut)
    {
        EditItem(name, oldMapping, newMapping, replace, oldOut, replacedOut);
    }
    // By symbol; 1334570 when absent (for the list: when none was removed).
    void RemoveMapping(const BCFString& name, const CTickerMappingRec& mapping) { RemoveItem(name, mapping); }
    void RemoveMappings(const BCFString& name, const BVector<CTickerMappingRec>& mappings)
    {
        RemoveItems(name, mappings);
    }

    // 1334567 empty, 1334568 of 32 characters or more.
    static void CheckFileName(const BCFString& name) { NamedListsDB::CheckFileName(name); }
    // 1334569 when the name is taken unless replace (then the old one is reported).
    void AddMappingFile(const CTickerMappingDBRec& file, bool replace, CTickerMappingDBRec* oldOut, bool* replacedOut)
    {
        AddFile(file, replace, oldOut, replacedOut);
    }
    void AddMappingFiles(const BVector<CTickerMappingDBRec>& files, bool replace,
                         BVector<CTickerMappingDBRec>* replacedOut)
    {
        AddFiles(files, replace, replacedOut);
    }
    void RemoveMappingFile(const BCFString& name) { RemoveFile(name); }
    void RemoveMappingFiles(const BVector<BCFStringMut>& names) { RemoveFiles(names); }
    void DuplicateMappingFile(const BCFString& oldName, const BCFString& newName) { DuplicateFile(oldName, newName); }
    void RenameMappingFile(const BCFString& oldName, const BCFString& newName, bool replace,
                           CTickerMappingDBRec* oldOut, bool* replacedOut)
    {
        RenameFile(oldName, newName, replace, oldOut, replacedOut);
    }

private:
    CTickerMappingDB() = default;
};

// True when a mapping's symbol equals the ticker's text (found by bisection): the
// ticker becomes the mapping's target. False leaves the ticker as it was.
inline bool TranslateTicker(const CTickerMappingList& records, CTickerID& ticker)
{
    return FindTickerMapping(records, ticker, ticker);
}
