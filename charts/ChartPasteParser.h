#pragma once
// Reads the chart items other charts put on the clipboard. The bytes may come from
// any process, so they are parsed as untrusted: anything that does not read whole
// gives null, never a half-read item. Pasted items always get new ids.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CChartTextItem;
class CIndicatorSpec;
class CLineStudy;

namespace vexil {

class EventTarget;

// Clipboard flavours of chart items, in paste priority.
inline constexpr OSType kChartPlotFlavor = FourCharCode("ChPl");
inline constexpr OSType kChartLineStudyFlavor = FourCharCode("ChLS");
inline constexpr OSType kChartTextItemFlavor = FourCharCode("ChTx");

// An indicator specification of a registered kind; with refresh it reads its
// document again when it has one.
std::shared_ptr<CIndicatorSpec> ParsePastedIndicatorSpec(const std::vector<uint8_t>& bytes, bool refresh);
// A line study of a known kind.
std::shared_ptr<CLineStudy> ParsePastedLineStudy(const std::vector<uint8_t>& bytes, EventTarget* target);
std::shared_ptr<CChartTextItem> ParsePastedTextItem(const std::vector<uint8_t>& bytes, EventTarget* target);

} // namespace vexil
