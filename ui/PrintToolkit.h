#pragma once
// The page format as documents store it, and the printable page geometry of a page
// format. Main thread only.
//
// Stored form: an int32 big-endian byte count, then that many bytes; a count of -1 with
// nothing after it is "no page format". The bytes are our own flattened page format
// (foundation/PageFormatRecord.h).

#include "foundation/StHandle.h"
#include "ui/BPrintableDocument.h"

#include <QRectF>

#include <optional>

class BStream;

// The flattened bytes of format (63 bytes).
StHandle FlattenPageFormat(const PMPageFormat& format);
// The page format of flattened bytes; nothing when they are not a page format of ours
// (another system's page setup, damaged bytes, a page without printable area).
std::optional<PMPageFormat> UnflattenPageFormat(const StHandle& flattened);

// Writes the stored form: the flattened bytes, or the count -1 without a page format.
void StreamOutPageFormat(const std::optional<PMPageFormat>& format, BStream& stream);
// Reads the stored form; format becomes nothing for "no page format" and for bytes that
// are not a page format of ours, so the document falls back to its default. Throws
// BException when the stream is shorter than its count.
void StreamInPageFormat(std::optional<PMPageFormat>& format, BStream& stream);

// The printable area and the whole paper in points, relative to the paper's top left.
QRectF GetAdjustedPageRect(const PMPageFormat& format);
QRectF GetAdjustedPaperRect(const PMPageFormat& format);
// The scale in percent.
double GetPrintScale(const PMPageFormat& format);
