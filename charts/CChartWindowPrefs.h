#pragma once
// The chart windows' preferences, shared by every chart window of the process:
// what a new window starts with, the padding between charts, printing choices and
// the size group a window's "save window size" command writes. A load keeps the
// default of every key that is absent.

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "foundation/WindowPosition.h"

#include <cstdint>

struct CChartWindowPrefs
{
    bool syncXAxis = false;
    bool syncContent = false;
    bool navigatorVisible = true;
    int32_t navigatorMode = 1;
    int16_t navigatorSecType = 0;                     // 1..7, 0 for all types
    BFingerprintedFileRef navigatorPortfolio;         // portfolio of navigator mode 2
    uint32_t layout = FourCharCode("CL11");
    int32_t viewsPadding = 0;
    bool contentChangeRequiresReturn = false;
    int32_t printScaling = 1;
    bool printAllBackgroundsWhite = true;
    bool printBlackAndWhite = true;

    Rect sizeRect = vexil::kNoWindowPosition;         // "none" until a size was saved
    int32_t sizeNavWidth = -9999;                     // "none"
    bool sizeToolbarHidden = false;
    bool sizeToolbarTextShown = true;

    // The first group of keys; a stored security type outside 1..7 reads as 0.
    void Load();
    // The size group.
    void LoadSize();
    // Writes the first group's keys in memory.
    void Save() const;
    // Takes and writes the size group, then writes the preferences file at once.
    void SaveSize(const Rect& bounds, int32_t navWidth, bool toolbarHidden, bool toolbarTextShown);
};

namespace vexil {
// The process's chart window preferences (the defaults until loaded).
CChartWindowPrefs& GetChartWindowPrefs();
} // namespace vexil
