#pragma once
// A chart suite as stored: where its contents come from, the content list, the kept
// state of every content ever shown, layout, zoom, synchronisation, tool, template
// reference, page format and the window's navigator record. File type 'VXLc',
// version 1, long header with fingerprint; the chart images and undo histories are
// opaque blocks here. Written by the chart window and by the upgrade alike.

#include "charts/CChartWindowContentRec.h"
#include "charts/CChartWindowFileRec.h"
#include "charts/CChartWindowNavigatorRec.h"
#include "charts/CChartXAxisRec.h"
#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BVectorStream.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"

#include <cstdint>

class BFile;

namespace vexil {
inline constexpr OSType kChartSuiteFileType = FourCharCode("VXLc");
inline constexpr int32_t kChartSuiteVersion = 1;
} // namespace vexil

class CChartSuiteDocRec
{
public:
    uint64_t fingerprint = 0;              // of the file read; 0 for a new suite
    uint8_t navigatorVisible = 1;
    int32_t navigatorMode = 1;             // 1 database, 2 portfolio, 3 custom list, 4 portfolio suite
    int16_t navigatorSecType = 0;
    BFingerprintedFileRef navigatorPortfolioRef;
    BVector<CChartWindowContentRec> contents{uint8_t(1)};
    BVector<BCFString> contentNames{uint8_t(1)};
    CChartWindowFileRecs fileRecs;         // flag 0: one record per content id
    uint32_t layoutCode = 0;
    int32_t currentChart = 0;
    uint8_t zoomedToOne = 0;
    uint32_t zoomSavedLayout = 0;
    int32_t zoomSavedCurrent = 0;
    BVector<int32_t> zoomSavedContentIds{uint8_t(1)};
    int32_t viewsPadding = 0;
    uint8_t syncTimeScales = 0;
    uint8_t syncContents = 0;
    CChartXAxisRec syncXAxis;
    BVectorStream syncUndoStream;
    BVectorStream syncTemplateStream;
    int32_t syncSelectionKind = 0;
    int32_t syncSelectionId = 0;
    uint8_t toolbarEverHidden = 0;
    uint8_t toolbarTextShown = 1;
    int16_t toolValue = 1;
    int16_t lineStudyKind = 5;
    BFingerprintedFileRef templateRef;
    uint32_t lastTickerChangeCheck = 0;    // seconds since 1904
    StHandle pageFormat;                   // flattened page format; null for none
    CChartWindowNavigatorRec navigatorRec;

    // The header with `fingerprint` (a new one when it is 0), then the body.
    void StreamOut(BStream& stream) const;
    // Checks the header (900001 for another file type, 900002 for a newer
    // version), reads the body into a scratch record and takes it over only when
    // all of it was read, so a damaged suite leaves this record as it was. Every
    // count is checked against the bytes left. Then raises the content id counter
    // past the stored records' ids and brings an out-of-range current chart to 0.
    void StreamIn(BStream& stream);

    // Saves through a temporary sibling renamed over the file, keeping the old
    // file's fingerprint (a new one for a new file); the record takes it.
    void WriteFile(BFile& file);
    // Reads the file; a failure throws BException carrying the file's name.
    void ReadFile(BFile& file);

    // The content id the first cell shows when the suite opens: the id stored for
    // the current cell, else the first content's, else 0.
    int32_t GetFirstContentId() const;

private:
    void StreamOutBody(BStream& stream) const;
    void StreamInBody(BStream& stream);
};
