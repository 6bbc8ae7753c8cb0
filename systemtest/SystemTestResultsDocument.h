#pragma once
// The content of a system test results document 'VXLr' (extension
// "systest"): the run's set-up, the parameter names, the tested and
// excluded item summaries, the totals row, the run's times, the trading
// system as run, the settings recap and the results window's state.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "indicators/CTradingSystemRec.h"
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/CSystemTestResultsWindowStateRec.h"
#include "systemtest/CSystemTestSpecRec.h"

#include <filesystem>
#include <memory>

class BFile;
class BStream;

namespace vexil {

inline constexpr OSType kSystemTestResultsFileType = FourCharCode("VXLr");
inline constexpr int32_t kSystemTestResultsFileVersion = 1;

class SystemTestResultsDocument
{
public:
    CSystemTestSpecRec Spec;
    BVector<BCFString> ParameterNames{uint8_t(1)};
    // While shown, the totals row stands last here too (an entry with a
    // negative item index is a totals row wherever it stands).
    CSystemTestSummaryList TestedItems{uint8_t(1)};
    CSystemTestSummaryList ExcludedItems{uint8_t(1)};
    std::shared_ptr<CSystemTestItemSummaryRec> Totals;
    BDate RunStart;
    BDate RunFinish;
    CTradingSystemRec TradingSystem;
    BCFString SettingsRecapText;
    CSystemTestResultsWindowStateRec WindowState;

    // A totals row with item index -1 and nothing else.
    SystemTestResultsDocument();
    // The results of a finished engine (state 30), summaries shared.
    explicit SystemTestResultsDocument(const CSystemTestEngine& engine);

    // The whole file from the stream's start: the long header (a fingerprint
    // already there is kept), then every part in order.
    void StreamOutDocument(BStream& stream) const;
    // Reads a whole file: 900001 for another type, 900002 for a newer
    // version; a short or damaged stream throws its BException. Counts are
    // checked against the bytes left before anything is allocated. A totals
    // row stored as the last tested entry is dropped (the totals come once).
    void StreamInDocument(BStream& stream);
    // The same with the trading-system documents' root folder given.
    void StreamOutDocument(BStream& stream, const std::filesystem::path& root) const;
    void StreamInDocument(BStream& stream, const std::filesystem::path& root);

    // Saves into file through a safe save (the fingerprint stays); the saved
    // file becomes the last saved results file.
    void Save(BFile& file) const;
    // Reads file; on failure throws and this document is left unspecified.
    void Load(BFile& file);

    // An alias of the results file saved last in this process (null until a
    // save), where the save sheet of an untitled document proposes to save.
    static StHandle GetLastSavedFile();
};

} // namespace vexil
