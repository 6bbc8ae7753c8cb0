/*
 * Gives the chart-wide settings their defaults, stores them, reads them back and compares them.
 * The stream holds bare fields with no tags, version or length, so StreamOut and StreamIn must
 * keep the same order, and a new field has to be added to both as well as to LoadDefaults and
 * IsEqual.
 */
#include "charts/CChartSpecsRec.h"

#include "foundation/BStream.h"

CChartSpecsRec::CChartSpecsRec()
    : background(kOpaqueBlack), paneBackground(kOpaqueBlack)
{
    LoadDefaults();
}

CChartSpecsRec::CChartSpecsRec(BStream& stream)
    : background(kOpaqueBlack), paneBackground(kOpaqueBlack)
{
    StreamIn(stream);
}

void CChartSpecsRec::LoadDefaults()
{
    background = kOpaqueWhite;
    paneBackground = kOpaqueWhite;
    // In each pair the first colour is for dark and the second for light. The grid is grey 0.1 on
    // dark and 0.9 on light, so it stays faint on both.
    textColor = CChartDualRGBARec(kOpaqueWhite, kOpaqueBlack);
    frameColor = CChartDualRGBARec(OpaqueGrey(0.55f), OpaqueGrey(0.45f));
    gridColor = CChartDualRGBARec(OpaqueGrey(0.1f), OpaqueGrey(0.9f));
    templateOptions = 0;
    headingSwitches = vexil::kDefaultHeadingSwitches;
    text = BCFString();
}

// The colours take 128 bytes and the option bytes two, which gives 130 before the text.
void CChartSpecsRec::StreamOut(BStream& stream) const
{
    background.StreamOut(stream);
    paneBackground.StreamOut(stream);
    textColor.StreamOut(stream);
    frameColor.StreamOut(stream);
    gridColor.StreamOut(stream);
    stream.WriteBytes(&templateOptions, 1);
    stream.WriteBytes(&headingSwitches, 1);
    text.StreamOut(stream);
}

void CChartSpecsRec::StreamIn(BStream& stream)
{
    background.StreamIn(stream);
    paneBackground.StreamIn(stream);
    textColor.StreamIn(stream);
    frameColor.StreamIn(stream);
    gridColor.StreamIn(stream);
    stream.ReadBytes(&templateOptions, 1);
    stream.ReadBytes(&headingSwitches, 1);
    text.StreamIn(stream);
}

bool CChartSpecsRec::IsEqual(const CChartSpecsRec& other) const
{
    // Since the text ignores case, a change of capitals alone counts as no change.
    return background == other.background && paneBackground == other.paneBackground &&
           textColor.IsEqual(other.textColor) && frameColor.IsEqual(other.frameColor) &&
           gridColor.IsEqual(other.gridColor) && templateOptions == other.templateOptions &&
           headingSwitches == other.headingSwitches && text == other.text;
}
