#pragma once
// A quote file in memory (specification + shared line series) and its file form:
// 12-byte header ('VXLa', 'VXLq', version 1000000), the 232-byte specification, the
// duplicates flag, N, N x 56, then N lines, all big-endian (253 + N x 56 bytes).

#include "foundation/MacTypes.h"
#include "foundation/StSafeSave.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"

#include <cstdint>

class BCFString;
class BException;
class BFile;
class BStream;

namespace vexil {
inline constexpr OSType kQuoteFileType = FourCharCode("VXLq");
inline constexpr int32_t kQuoteFileVersion = 1000000;
// Bytes before the first line.
inline constexpr int32_t kQuoteFileHeaderSize = 253;
// Bytes of one line, in the file as in memory.
inline constexpr int32_t kQuoteLineSize = int32_t(sizeof(CQuoteLineRec));
} // namespace vexil

class CQuoteFile
{
public:
    CQFileRec spec;
    CQuoteLineSeries lines;

    // A cleared specification and a new empty series.
    CQuoteFile();
    // A copy of the quote-file spec and a new empty series.
    explicit CQuoteFile(const CQFileRec& fileSpec);
    // Reads the file (see StreamIn).
    explicit CQuoteFile(BFile& file);

    // Reads the whole file; 900001 for another file type, 900002 for a version above
    // 1000800, 900003 for a negative count or a count of 0 with bytes after it, the
    // stream's error for a short file; the error names the file's path. Bytes after
    // the N lines are ignored; lines out of order are sorted in memory. A count and
    // a byte size that disagree read as the lines the one that matches the file's
    // length covers (vexil::AgreedRecordCount); with neither, the stream's error. Lines this
    // file alone holds are overwritten in place, so reading file after file into
    // one CQuoteFile reuses its storage; holders of earlier lines keep them. A read
    // that fails once lines were read over leaves no lines.
    void StreamIn(BFile& file);
    // The file form from the stream's position, and back.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Ticker description; with name: two spaces + name; with dates (when lines exist):
    // two spaces + date range; with count: two spaces + "N record(s)".
    BCFString GetDescription(bool withName, bool withDates, bool withCount) const;

private:
    // The whole file from a fork opened to read through, in one read when the lines
    // held alone have room for it (else two), with the lines decoded in one pass;
    // false for anything but a sound head and a line count the file holds, with
    // `spec` untouched and the lines either unchanged or, once read over, none.
    bool ReadWhole(BFile& file);
};

// Writes the file atomically (a temporary file renamed over the old one), creator
// 'VXLa' and type 'VXLq'; the old file stays as it was when writing fails. A flush
// left out is the caller's to make later (see vexil::NewQuoteFiles).
void WriteQuoteFile(const CQuoteFile& quoteFile, BFile& file,
                    vexil::SaveFlush flush = vexil::SaveFlush::kFileAndFolder);
// Puts the ticker's description before the file named in the error:
// "<ticker> (<path>)", or the description alone when none is named.
void NameTickerInError(BException& e, const CTickerID& ticker);
// The date-range text of a pair of dates ("" when first is 0).
BCFString GetDateRangeText(uint32_t first, uint32_t last);
