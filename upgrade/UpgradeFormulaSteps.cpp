/*
 * Converts one classic formula file per call into a current document, and gathers the names that
 * decide how scans are called. Custom indicators and scans share one template, which reads the old
 * record, converts it to an indicator spec, picks a target and saves it, differing in record type,
 * converter, folders and the name check. Trading systems follow the same order with their own
 * record and saver. CollectCustomIndicatorNames fills the name list in the task that the scan step
 * searches, so it has to run before the scans.
 */
#include "upgrade/UpgradeFormulaSteps.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/FolderWalk.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "upgrade/CUpgradeThread.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/ClassicFormulaConversion.h"

namespace fs = std::filesystem;

namespace {

// An existing target is saved once, with its reference already in the spec. A new one is saved
// twice: first without the reference so that the file exists, then again with the reference added.
// The window state carries only the bounds here.
void SaveIndicatorDocument(BFile& target, CCustomIndicatorSpec& spec, const Rect& bounds)
{
    CCustomIndicatorWindowStateRec state;
    state.bounds = bounds;
    // The document's reference to itself can be made only once the file exists.
    const bool existed = target.Exists();
    if (existed)
        spec.identity.fileRef = target.NewAliasHandle();
    vexil::SaveCustomIndicatorDocument(target, spec, state);
    if (!existed)
    {
        BFile saved(target.GetFSRef());
        spec.identity.fileRef = saved.NewAliasHandle();
        vexil::SaveCustomIndicatorDocument(saved, spec, state);
    }
}

// A custom indicator or scan read, converted and written as a custom indicator.
// A scan takes " Criteria" after its name when a custom indicator has that name,
// since formulas naming the two would mistake one for the other.
template <typename Old, typename Convert>
void UpgradeIndicatorDocument(const fs::path& file, CUpgradeThread& task, Convert convert, ClassicFolderFn oldFolder,
                              const fs::path& newRoot, bool scan)
{
    // Reading and converting come before the target is made, so an exception in either leaves the
    // function before any target is chosen or written.
    Old old;
    vexil::ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s); });
    const BCFString name = vexil::ClassicNameFromPath(file);
    CCustomIndicatorSpec spec;
    Rect bounds{};
    convert(old, name, spec, bounds);
    // Only scans are checked, and a negative FindItem result means the name is free. With an
    // indicator named "Momentum" in the list, a scan "Momentum" is written as "Momentum Criteria";
    // without one it stays "Momentum".
    const bool taken = scan && task.GetCustomIndicatorNames().FindItem(name) >= 0;
    BFile target =
        MakeUpgradeTarget(task, oldFolder, newRoot, file, taken ? name + BCFString(vexil::kClassicScanSuffix) : name,
                          vexil::kCustomIndicatorFileType);
    SaveIndicatorDocument(target, spec, bounds);
}

} // namespace

int32_t UpgradeCustomIndicator(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        UpgradeIndicatorDocument<FB::CustomIndicatorFile>(file, task, vexil::ConvertClassicCustomIndicator,
                                                          vexil::GetClassicCustomIndicatorsFolder,
                                                          GetDataFolders().customIndicators, false);
        return true;
    });
}

int32_t UpgradeDatabaseScan(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        // Scans go to the criteria folder yet get the custom indicator file type, because the
        // template gives both kinds that type.
        UpgradeIndicatorDocument<FB::ScanFile>(file, task, vexil::ConvertClassicScan,
                                               vexil::GetClassicDatabaseScansFolder, GetDataFolders().criteria, true);
        return true;
    });
}

int32_t UpgradeTradingSystem(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        FB::TradingSystemFile old;
        vexil::ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s); });
        const BCFString name = vexil::ClassicNameFromPath(file);
        CTradingSystemRec system;
        CTradingSystemWindowStateRec state;
        vexil::ConvertClassicTradingSystem(old, name, system, state);
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicTradingSystemsFolder, GetDataFolders().tradingSystems,
                                         file, name, vexil::kTradingSystemFileType);
        // The system and its window state go out in one save, with no second pass for a file
        // reference as indicators need.
        vexil::SaveTradingSystemDocument(target, system, state);
        return true;
    });
}

void CollectCustomIndicatorNames(CUpgradeThread& task)
{
    // An exception from the walk itself ends the gathering quietly, and names inserted before it
    // stay in the list.
    try
    {
        ForEachFileInFolder(
            GetDataFolders().customIndicators,
            [&](const fs::path& file) {
                // Caught per file, so one failing name is left out and the callback still returns
                // 0 for the walk to go on.
                try
                {
                    task.GetCustomIndicatorNames().Insert(vexil::NameFromPath(file.filename()));
                }
                catch (...)
                {
                }
                return 0;
            },
            vexil::kCustomIndicatorFileType, vexil::kClassicWalkDepth, 0);
    }
    catch (...)
    {
    }
}
