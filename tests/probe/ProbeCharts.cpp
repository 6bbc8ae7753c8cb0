// `chart dump FILE`: the records of a chart image or template, one per line, read
// with their stored ids.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "charts/CChartFile.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace vexil::probe {
namespace {

// The quotes make an empty text show up as "" instead of as nothing.
std::string Quoted(const BCFString& text)
{
    return "\"" + text.ToUTF8() + "\"";
}

// Joins with commas and no blanks: 1, 2 and 3 give "1,2,3", and an empty list gives an empty text.
// The comma depends on text being non-empty, so show must not return an empty string for the first
// value.
template <class T, class Show>
std::string List(const BVector<T>& values, Show show)
{
    std::string text;
    for (const T& value : values)
        text += (text.empty() ? "" : ",") + show(value);
    return text;
}

// Uses the stream's default format of six significant digits without trailing zeros: 0.5 prints as
// 0.5 and 1234567 as 1.23457e+06.
std::string ChartNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Prints the axis line, then its indicators, line studies and text items, indented one blank
// deeper than the axis.
void DumpAxis(const CChartYAxisRec& axis, std::ostream& out)
{
    const CChartYAxisRecSpecs& s = axis.specs;
    // The int casts print small switch fields as numbers; a one-byte field would otherwise come
    // out as a character.
    out << "  axis id=" << axis.id << " decimals=" << s.decimals << " location=" << s.location
        << " log=" << int(s.logScale) << " range=" << s.rangeMode << " max=" << ChartNumber(s.maximum.GetDouble())
        << " min=" << ChartNumber(s.minimum.GetDouble()) << " grid=" << s.gridFrequency << "\n";
    for (const auto& indicator : axis.indicators)
    {
        const auto spec = indicator->GetSpec();
        out << "   indicator " << FourChars(uint32_t(spec->GetTypeCode())) << " id=" << spec->id << "\n";
    }
    for (const auto& study : axis.lineStudies)
    {
        // Prices go through double, so they follow the six-digit format of ChartNumber.
        auto price = [](const BPrice& p) { return ChartNumber(p.GetDouble()); };
        out << "   study " << FourChars(uint32_t(study->typeCode)) << " id=" << study->id
            << " prices=" << List(study->prices, price)
            << " dates=" << List(study->dates, [](uint32_t d) { return std::to_string(d); })
            << " integers=" << List(study->integers, [](int32_t i) { return std::to_string(i); })
            << " flags=" << List(study->flags, [](uint8_t f) { return std::to_string(f); }) << "\n";
    }
    for (const auto& item : axis.textItems)
        out << "   text id=" << item->id << " " << Quoted(item->text) << " anchored=" << int(item->anchored)
            << " date=" << item->date << " price=" << ChartNumber(item->price.GetDouble())
            << " enclosure=" << item->enclosure << " pointer=" << item->pointer << "\n";
}

} // namespace

int RunChart(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() != 2 || args[0] != "dump")
        throw UsageError("chart dump FILE");
    // Binary mode keeps the bytes exactly as stored, which the record reader depends on.
    std::ifstream file(args[1], std::ios::binary);
    if (!file)
        throw ProbeError("cannot read " + args[1]);
    BVector<char> bytes(1);
    // assign replaces whatever the vector held on construction, so the list is exactly the file's
    // bytes, and empty for an empty file.
    bytes.items.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    BVectorStream stream;
    stream.SetData(bytes);

    // The kinds are registered before StreamIn, so they are known when the chart's indicators are
    // read.
    RegisterAllIndicatorKinds();
    // The type is taken from the file by its path, apart from the stream, and handed to StreamIn,
    // which reads the records with it.
    const uint32_t type = PeekFileType(args[1]);
    CChartFile chart;
    chart.StreamIn(stream, OSType(type), nullptr, true);

    out << "type " << FourChars(type) << "\n";
    out << "ticker " << chart.ticker.GetTickerView() << " " << chart.ticker.GetSecType() << "\n";
    out << "chart options=" << int(chart.specs.templateOptions) << " headings=" << int(chart.specs.headingSwitches)
        << " text=" << Quoted(chart.specs.text) << "\n";
    const CChartXAxisRec& x = chart.xAxis;
    out << "date-axis spacing=" << x.barSpacing << " periodicity=" << x.periodicity << " labels=" << x.dateLabelChoice
        << " range=" << x.rangeMode << " begin=" << x.beginDate << " end=" << x.endDate << " back=" << x.barsBack
        << " grid=" << x.gridChoice << " saved=" << x.savedBarSpacing << " pnf=" << int(x.pointAndFigure) << "\n";
    out << "panes " << chart.panes.size() << "\n";
    // Panes are numbered from 0 in stored order, and hidden ones are listed too, marked by their
    // own field.
    for (int32_t p = 0; p < chart.panes.size(); ++p)
    {
        const CChartPaneRec& pane = *chart.panes[p];
        out << " pane " << p << " height=" << ChartNumber(pane.height) << " hidden=" << int(pane.hidden)
            << " align=" << pane.heading.alignment << " display=" << pane.heading.displayType
            << " text=" << Quoted(pane.heading.customText) << "\n";
        for (const auto& axis : pane.axes)
            DumpAxis(*axis, out);
    }
    return 0;
}
} // namespace vexil::probe
