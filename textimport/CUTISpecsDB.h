#pragma once
// The saved import settings: named settings records, sorted by name ignoring case,
// and one default name, kept in the file "UTI Settings" of the "Utils" folder and
// rewritten whole after every change. Changes are announced with 'VXLu' (list or
// default changed) or 'VXLv' (one record's settings replaced), size 0, no parameter,
// after the lock is released. Errors are BException values with only the code set.

#include "containers/BVectorSorted.h"
#include "foundation/BBroadcaster.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/MacTypes.h"
#include "textimport/CUTISettingsRec.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

class BStream;

namespace vexil {
inline constexpr OSType kUTISettingsFileType = FourCharCode("VXLu");
inline constexpr MessageT kUTISpecsListChanged = FourCharCode("VXLu");
inline constexpr MessageT kUTISpecsRecordChanged = FourCharCode("VXLv");
inline constexpr const char* kUTISettingsFileName = "UTI Settings";
inline constexpr int32_t kUTISpecsNameEmpty = 1234867;
inline constexpr int32_t kUTISpecsNameTooLong = 1234868;
inline constexpr int32_t kUTISpecsNameExists = 1234869;
inline constexpr int32_t kUTISpecsNoChange = 1234870;
} // namespace vexil

// One saved entry; ordered and equal by name ignoring case.
struct CUTISpecsDBRec
{
    BCFStringMut name;
    CUTISettingsRec settings;

    friend bool operator<(const CUTISpecsDBRec& a, const CUTISpecsDBRec& b) { return a.name < b.name; }
    friend bool operator==(const CUTISpecsDBRec& a, const CUTISpecsDBRec& b) { return a.name == b.name; }
};

class CUTISpecsDB : public BBroadcaster
{
public:
    // The instance of the current process context: made and loaded on the first call
    // (a load failure reaches that caller; the instance stays with what was read).
    static CUTISpecsDB& GetDB();
    // Ends the instance, when one was made.
    static void DeleteDB();

    CUTISpecsDB();
    ~CUTISpecsDB() override;

    // Empties the records and reads the file; a missing file is an empty database.
    void Load();
    bool ItemExists(const BCFString& name);
    // A copy of the saved settings, or new default settings when there is no entry.
    CUTISettingsRec GetSettings(const BCFString& name);
    // Names in list order; the caller owns the copies.
    void GetNames(std::vector<std::unique_ptr<BCFStringMut>>& names);
    void GetRecords(const std::vector<BCFString>& names, std::vector<CUTISpecsDBRec>& records);
    void GetAllRecords(std::vector<CUTISpecsDBRec>& records);
    // 1234867 for an empty name, 1234868 for 32 or more characters.
    static void CheckName(const BCFString& name);
    void AddSettings(const CUTISpecsDBRec& entry, bool allowReplace, CUTISpecsDBRec* replaced = nullptr,
                     bool* didReplace = nullptr);
    void AddRecords(const std::vector<CUTISpecsDBRec>& entries, bool allowReplace,
                    std::vector<CUTISpecsDBRec>* replaced = nullptr);
    void RemoveSettings(const BCFString& name);
    void RemoveSettingsList(const std::vector<BCFString>& names);
    void DuplicateSettings(const BCFString& sourceName, const BCFString& newName);
    void RenameSettings(const BCFString& oldName, const BCFString& newName, bool allowReplace,
                        CUTISpecsDBRec* replaced = nullptr, bool* didReplace = nullptr);
    void ReplaceSettings(const CUTISpecsDBRec& entry, CUTISpecsDBRec* old = nullptr);
    // The default name when an entry of that name exists; otherwise empty (and the
    // default is forgotten in memory).
    BCFString GetDefaultName();
    // 1234870 when it already is the default (ignoring case); not checked against entries.
    void SetDefaultName(const BCFString& name);

    static std::filesystem::path GetFilePath();
    // The file form: header, count, entries, default name.
    static void StreamOutDB(BStream& stream, const BVectorSorted<CUTISpecsDBRec>& records,
                            const BCFString& defaultName);
    // Reads the file form; entries read before a failure stay in records.
    static void StreamInDB(BStream& stream, BVectorSorted<CUTISpecsDBRec>& records, BCFStringMut& defaultName);

private:
    // Called with the lock held.
    void ReadFile();
    void WriteFile();
    int32_t Find(const BCFString& name) const;
    void Broadcast(MessageT message);

    BVectorSorted<CUTISpecsDBRec> mRecords{0};
    BCFStringMut mDefaultName;
    BMPSemaphore mLock{1, 1};
    std::atomic<bool> mLoaded{false};
};
