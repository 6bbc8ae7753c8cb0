/*
 * Fills a pane heading's settings from the preferences or from a stream, writes them back and
 * compares them.
 */
#include "charts/CChartPaneHeadRec.h"

#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"

CChartPaneHeadRec::CChartPaneHeadRec()
{
    LoadDefaults();
}

CChartPaneHeadRec::CChartPaneHeadRec(BStream& stream)
{
    // The preferences are not consulted on this path; the three values come from the stream.
    StreamIn(stream);
}

void CChartPaneHeadRec::LoadDefaults()
{
    // Set first, because the Load calls below are handed these same fields and the fallback is
    // what already stands in them.
    alignment = 1;
    displayType = 1;
    customText = BCFString();
    BUPrefs::LoadShort(BCFString("ChartPaneHeadAlign"), alignment);
    BUPrefs::LoadShort(BCFString("ChartPaneHeadDisplayType"), displayType);
    BUPrefs::LoadString(BCFString("ChartPaneHeadCustomText"), customText);
}

void CChartPaneHeadRec::StreamOut(BStream& stream) const
{
    stream.WriteShort(alignment);
    stream.WriteShort(displayType);
    customText.StreamOut(stream);
}

void CChartPaneHeadRec::StreamIn(BStream& stream)
{
    alignment = stream.ReadShort();
    displayType = stream.ReadShort();
    customText.StreamIn(stream);
}

bool CChartPaneHeadRec::IsEqual(const CChartPaneHeadRec& other) const
{
    return alignment == other.alignment && displayType == other.displayType && customText == other.customText;
}
