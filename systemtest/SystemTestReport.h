#pragma once
// The text report of a results document: ten sections on one row of the
// results list, the settings recap (the document's header text) and the
// block of excluded items. Built from the document, its number format and
// the list's rows, so it needs no window.

#include "foundation/BCFString.h"
#include "systemtest/CSystemTestEngine.h"

#include <cstdint>
#include <vector>

class CSystemTestItemSummaryRec;

namespace vexil {

class SystemTestResultsDocument;

using ReportTable = std::vector<std::vector<BCFString>>;

// The name of report section 1, 3..9, 11 or 13; "" for the separators 2, 10,
// 12 and any other number.
BCFString GetSystemTestReportSectionName(int32_t section);

// The run's line, its start, the accounting and the parameter values, joined
// by carriage returns (the results window's description line).
BCFString GetRunDescription(const SystemTestResultsDocument& doc);

// The settings recap: run title, description, date range, and unless a batch
// of systems the rules, executions and stops.
BCFString BuildSystemTestReportHeader(const SystemTestResultsDocument& doc);

// Appends the rows of section for entry.
void BuildSystemTestReportSection(const SystemTestResultsDocument& doc, int32_t section,
                                  const CSystemTestItemSummaryRec& entry, ReportTable& table);

// Appends the excluded items (nothing when there are none), headed "Excluded
// Items" when the list has tested rows, else "Every Item Was Excluded".
void AppendExcludedItemsReport(const SystemTestResultsDocument& doc, bool listHasTestedRows, ReportTable& table);

// The report pane's text for section on row selectedRow (from 1; 0 none) of
// rows, the list as shown (tested entries then the totals row). Empty for no
// selection or the totals row; with no tested row, the recap and the
// excluded items whatever the section.
BCFString WriteSystemTestReport(const SystemTestResultsDocument& doc, const CSystemTestSummaryList& rows,
                                int32_t section, int32_t selectedRow);

} // namespace vexil
