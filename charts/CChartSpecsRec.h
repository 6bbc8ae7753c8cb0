#pragma once
// The chart-wide settings: background colours, the text, frame and grid colours
// (each a dark/light pair), the template options and the heading switches, and the
// chart's own text. Streamed as 130 bytes plus the text.

#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CChartDualRGBARec.h"

#include <cstdint>

class BStream;

namespace vexil {
// Template options.
inline constexpr uint8_t kTemplateKeepsDateAxis = 0x01;    // the template's date axis replaces the chart's
inline constexpr uint8_t kTemplateKeepsDrawings = 0x02;    // the template's line studies and text items stay
inline constexpr uint8_t kDefaultHeadingSwitches = 0x3F;
} // namespace vexil

class CChartSpecsRec
{
public:
    BRGBAColorRec background;
    BRGBAColorRec paneBackground;       // behind the panes' contents
    CChartDualRGBARec textColor;
    CChartDualRGBARec frameColor;
    CChartDualRGBARec gridColor;
    uint8_t templateOptions = 0;
    uint8_t headingSwitches = vexil::kDefaultHeadingSwitches;
    BCFString text;

    // The fixed defaults.
    CChartSpecsRec();
    // Colours opaque black, then the stored record.
    explicit CChartSpecsRec(BStream& stream);

    // White backgrounds, white/black text, grey frame and grid, no template options,
    // heading switches 0x3F, empty text. No preference takes part.
    void LoadDefaults();
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // Colours exactly, both option bytes, the text ignoring case.
    bool IsEqual(const CChartSpecsRec& other) const;
};

template <>
struct vexil::StreamMinSize<CChartSpecsRec>
{
    static constexpr int32_t value = 134;
};
