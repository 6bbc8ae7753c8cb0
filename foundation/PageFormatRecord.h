#pragma once
// A page format as documents store it, without the printing toolkit: the paper in
// points, its orientation, the margins of the page as it lies and the scale.
// Documents embed the flattened form, so its reader lives below the window layers.
//
// Flattened form (63 bytes, every number big-endian): 'VXpf' (4), version int16 = 1,
// paper width and height in points (2 doubles), orientation byte (0 portrait,
// 1 landscape), margins left, top, right, bottom in points (4 doubles), scale in
// percent (double).

#include "foundation/StHandle.h"

#include <cstdint>
#include <optional>

namespace vexil {

inline constexpr int32_t kFlattenedPageFormatSize = 4 + 2 + 2 * 8 + 1 + 4 * 8 + 8;

struct PageFormatRecord
{
    double paperWidth = 0;    // points, as the paper is cut (portrait)
    double paperHeight = 0;
    bool landscape = false;
    double left = 0;          // margins in points of the page as it lies (turned for landscape)
    double top = 0;
    double right = 0;
    double bottom = 0;
    double scalePercent = 100.0;
};

// The flattened bytes of format.
StHandle FlattenPageFormatRecord(const PageFormatRecord& format);
// The page format of flattened bytes; nothing when they are not a page format of ours
// (another system's page setup, damaged bytes, a length that is not finite, not
// positive or beyond any paper, margins that leave no printable area).
std::optional<PageFormatRecord> UnflattenPageFormatRecord(const StHandle& flattened);

} // namespace vexil
