/*
 * Holds two constant tables that lead from a type code to the name of a controller class, with the
 * functions that search a table and classify a row. A caller picks a table, takes the row from
 * FindControllerRow, then asks IsController for one exact class or IsFamilyMember for a template
 * with whatever argument. The class names are plain text that the compiler does not check against
 * the classes. MakeLinePlotController compares the same text, so a renamed controller has to be
 * changed in both places.
 */
#include "inspector/ui/InspectorControllerTable.h"

#include "foundation/MacTypes.h"

#include <algorithm>
#include <string_view>

namespace vexil {

// Only two families take a pane name here. Rows of CChartInspectorMAAddOnPlotController carry
// three flags and those of CChartInspectorMktDataPlotController four; the other rows leave the
// pane null and the flags empty. In the three-flag rows the flags go with the pane: the first is 0
// for "MAAddOn No Periods Plot", 2 for "MAAddOn 2 Periods" and 1 otherwise, the second is 1 just
// for the force index pane, and the third is 1 just for "MAAddOn OBOS Plot". The two "MAAddOn 2
// Periods" rows alone have a second label and localised labels. Code order is by character value,
// so capitals come before small letters: "BWav" stands before "Bars".
const std::vector<InspectorControllerRow>& GetPlotControllerTable()
{
    // In code order.
    static const std::vector<InspectorControllerRow> table = {
        {FourCharCode("ADLi"), "CChartInspectorMktDataPlotController<CAdvanceDeclineLineIndicatorSpec>", "ADLine Plot", "A/D", nullptr, false, {0,1,1,0}},
        {FourCharCode("ADXR"), "CChartInspectorDirectionalMovementPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("ATRa"), "CChartInspectorMAAddOnPlotController<CATRIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("AcDi"), "CChartInspectorMAAddOnPlotController<CAccumulationDistributionIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("BBnd"), "CChartInspectorBollingerBandsPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("BPVI"), "CChartInspectorMAAddOnPlotController<CBollingerPutVolumeIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("BWav"), "CChartInspectorBinaryWavePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("Bars"), "CChartInspectorBarsPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("BerP"), "CChartInspector1EFPlotController<CBearPowerIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("BulP"), "CChartInspector1EFPlotController<CBullPowerIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("CCIn"), "CChartInspectorMAAddOnPlotController<CCCIIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("Cand"), "CChartInspectorCandlesticksPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("ChOs"), "CChartInspectorMAAddOnPlotController<CChaikenOscillatorIndicatorSpec>", "MAAddOn 2 Periods", "Long Period:", "Short Period:", true, {2,0,0}},
        {FourCharCode("Clos"), "CChartInspectorLineAndDropLinePlotController<CPricePlotIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("CstI"), "CChartInspectorCustomIndicatorPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("DPOs"), "CChartInspectorMAAddOnPlotController<CDPOIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("Data"), "CChartInspectorDataLinePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("EOMv"), "CChartInspectorMAAddOnPlotController<CEaseOfMovementIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("EqLn"), "CChartInspectorEquityLinePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("Forc"), "CChartInspectorMAAddOnPlotController<CForceIndexIndicatorSpec>", "MAAddOn Force Index Plot", nullptr, nullptr, false, {1,1,0}},
        {FourCharCode("HiLo"), "CChartInspectorMktDataPlotController<CNewHighsLowsIndicatorSpec>", "NewHighLow Plot", "H/L", nullptr, false, {0,0,0,0}},
        {FourCharCode("LRFo"), "CChartInspectorLRFPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("MACD"), "CChartInspectorMACDPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("MFIn"), "CChartInspectorMAAddOnPlotController<CMFIIndicatorSpec>", "MAAddOn OBOS Plot", nullptr, nullptr, false, {1,0,1}},
        {FourCharCode("McOs"), "CChartInspectorMktDataPlotController<CMcClellanOscillatorIndicatorSpec>", "McOsc Plot", "A/D", nullptr, false, {1,0,0,0}},
        {FourCharCode("MovA"), "CChartInspectorMovingAveragePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("NVIn"), "CChartInspectorMAAddOnPlotController<CNegativeVolumeIndexIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("OBVo"), "CChartInspectorMAAddOnPlotController<COBVIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("OInt"), "CChartInspectorLineAndDropLinePlotController<COpenInterestIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("PVIn"), "CChartInspectorMAAddOnPlotController<CPositiveVolumeIndexIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("PVTr"), "CChartInspectorMAAddOnPlotController<CPriceVolumeTrendIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("Para"), "CChartInspectorParabolicsPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("Perf"), "CChartInspectorPerformancePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("PntF"), "CChartInspectorPointAndFigurePlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("PrcO"), "CChartInspectorPriceOverlayPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("PutC"), "CChartInspectorMAAddOnPlotController<COEXPutCallRatioIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("ROCh"), "CChartInspectorMAAddOnPlotController<CROCIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("RSIn"), "CChartInspectorMAAddOnPlotController<CRSIIndicatorSpec>", "MAAddOn OBOS Plot", nullptr, nullptr, false, {1,0,1}},
        {FourCharCode("RelP"), "CChartInspectorSpreadPlotController<CRelativePerformanceIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("Sprd"), "CChartInspectorSpreadPlotController<CSpreadIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("StdD"), "CChartInspectorStdDevPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("Stoc"), "CChartInspectorStochasticsPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("TRIN"), "CChartInspectorMktDataPlotController<CTRINIndicatorSpec>", "NewHighLow Plot", "A/D and VOL", nullptr, false, {0,0,0,1}},
        {FourCharCode("TRIX"), "CChartInspectorMAAddOnPlotController<CTRIXIndicatorSpec>", "MAAddOn Plot", nullptr, nullptr, false, {1,0,0}},
        {FourCharCode("TSPl"), "CChartInspectorTradingSystemPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("UpDn"), "CChartInspectorMktDataPlotController<CUpDownVolumeIndicatorSpec>", "ADLine Plot", "VOL", nullptr, false, {0,1,0,0}},
        {FourCharCode("VolC"), "CChartInspectorMAAddOnPlotController<CVolatilityChaikensIndicatorSpec>", "MAAddOn 2 Periods", "EMA Period:", "ROC Period:", true, {2,0,0}},
        {FourCharCode("Volu"), "CChartInspectorLineAndDropLinePlotController<CVolumeIndicatorSpec>", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("WMFI"), "CChartInspectorWMFIPlotController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("WilR"), "CChartInspectorMAAddOnPlotController<CWilliamsRIndicatorSpec>", "MAAddOn OBOS Plot", nullptr, nullptr, false, {1,0,1}},
        {FourCharCode("WmAD"), "CChartInspectorMAAddOnPlotController<CWilliamsADIndicatorSpec>", "MAAddOn No Periods Plot", nullptr, nullptr, false, {0,0,0}},
        {FourCharCode("ZZag"), "CChartInspectorZigZagPlotController", nullptr, nullptr, nullptr, false, {}},
    };
    // The table is built on the first call and lives until the program ends, so the reference, and
    // pointers to its rows, may be kept. Initialisation of a local static is thread-safe in C++.
    return table;
}

// These rows use only the code and the class name; pane, labels and flags stay empty because none
// of these controllers belongs to a family template. The classes are the ones
// MakeLineStudyControllerFor creates, but that function switches on the code itself and does not
// read this table, so a new study needs an entry in each.
const std::vector<InspectorControllerRow>& GetLineStudyControllerTable()
{
    static const std::vector<InspectorControllerRow> table = {
        {FourCharCode("CycL"), "CChartInspectorCycleLineStudyController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("FibL"), "CChartInspectorFibonacciLineStudyController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("HrzL"), "CChartInspectorHorizontalLineStudyController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("LReL"), "CChartInspectorLinearRegressionLineStudyController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("TrdL"), "CChartInspectorTrendLineStudyController", nullptr, nullptr, nullptr, false, {}},
        {FourCharCode("VrtL"), "CChartInspectorVerticalLineStudyController", nullptr, nullptr, nullptr, false, {}},
    };
    return table;
}

// Matches the template name before the angle bracket and ignores the argument. A row for a plain
// class is never a member, even when its whole name equals the family, since nothing follows the
// name. Both strings must be non-null, as a string_view cannot be built from a null pointer.
bool IsFamilyMember(const InspectorControllerRow& row, const char* family)
{
    const std::string_view name(row.controller);
    const std::string_view prefix(family);
    // The size test comes first because it keeps the index in the last test inside the name. The
    // bracket test stops a longer class name that merely begins with the family from matching. For
    // "CChartInspectorMAAddOnPlotController<CATRIndicatorSpec>" the family name takes the first 36
    // characters, and the character at index 36 is the bracket, so the row is a member.
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix && name[prefix.size()] == '<';
}

// Compares the whole text, template argument included, so a family name without its argument does
// not match any of its members here; IsFamilyMember is the test for that.
bool IsController(const InspectorControllerRow& row, const char* controller)
{
    return std::string_view(row.controller) == controller;
}

// The result points into the table passed in, so it is valid only while that vector lives and is
// not changed. Passing a temporary vector would leave it dangling.
const InspectorControllerRow* FindControllerRow(const std::vector<InspectorControllerRow>& table, int32_t typeCode)
{
    // A linear search, which does not rely on the rows being sorted. If a code stood twice, the
    // first row would win and the second would never be found.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [typeCode](const InspectorControllerRow& row) { return row.typeCode == typeCode; });
    return found == table.end() ? nullptr : &*found;
}

} // namespace vexil
