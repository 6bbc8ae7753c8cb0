/*
 * Builds a whole HQ document in memory from the order's rows and saves it in one step at the end.
 * For each row AddRow adds a file record, a column head if the type is Market Data, and the quote
 * lines in range. The record's position ties heads and lines to their file. Failures travel as
 * BException up to MakeHQFile, which turns them into false before or during the save.
 */
#include "download/HQMaker.h"

#include "download/DQProcess.h"
#include "download/DQProcessConsole.h"
#include "download/HQDQFields.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BStream.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "textimport/FBHQDQFiles.h"
#include "textimport/HQDQDocument.h"

#include <limits>

namespace {

constexpr int32_t kMostLines = std::numeric_limits<int16_t>::max();
constexpr int16_t kMarketData = 7;
constexpr int32_t kTickerTooLong = -37;

// The quote-file record of row; answers its 1-based position.
int16_t AddFileRecord(FB::HQFile& doc, const CCorvaneHQAdminRec& row, const CVadovuRurozeRec& record)
{
    FB::qFileRec file;
    // An empty ticker field would leave the customer a record that names nothing.
    if (!vexil::StoreStrField(file.ticker, row.ticker.GetTickerView()))
        BException::ThrowWithName(row.ticker.GetTicker(), kTickerTooLong);
    (void)vexil::StoreStrField(file.name, record.GetName().ToMacRoman());
    file.secType = row.ticker.GetSecType();
    file.decimals = GetHQDQDecimals(file.secType);
    file.displayDecimals = GetHQDQDisplayDecimals(file.secType);
    file.columnBits = GetHQDQColumnBits(file.secType);
    file.lineCount = int16_t(uint16_t(uint32_t(record.count) & 0xFFFF));
    file.marker = 1;
    doc.files.Insert(file);
    // The position is returned as int16 and stored in heads and lines, so the list may not outgrow
    // that type.
    if (doc.files.items.size() > size_t(kMostLines))
        BException::Throw(int32_t(doc.files.items.size()));
    return int16_t(doc.files.items.size());
}

void AddRow(FB::HQFile& doc, CCorvaneHQAdminRec& row)
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    // Checked before anything of this row enters the document.
    db.CheckTickerExists(row.ticker);
    CVadovuRurozeRec record;
    db.GetRecord(row.ticker, record);
    // The record is added before the range is known, so a row without lines in range still appears
    // in the document.
    const int16_t index = AddFileRecord(doc, row, record);
    // One open of the quote file serves the range and the lines.
    QFileReadHandle quotes(row.ticker);
    row.CalcDateRange(quotes->lines);
    if (row.ticker.GetSecType() == kMarketData)
    {
        FB::hqColHeadRec head;
        head.fileIndex = index;
        for (size_t i = 0; i < head.fieldNames.size(); ++i)
            vexil::StoreStrFieldCut(head.fieldNames[i], quotes->spec.GetFieldName(int32_t(i)).ToMacRoman());
        doc.columnHeads.Insert(head);
    }
    // Without both ends there is nothing to look up; the file record, and any column head, stay
    // without lines.
    if (row.rangeStart.IsNull() || row.rangeEnd.IsNull())
        return;
    const CQuoteLineSeries& lines = quotes->lines;
    const int32_t first = lines.GetGTOETRecNum(row.rangeStart.GetSeconds());
    const int32_t last = lines.GetLTOETRecNum(row.rangeEnd.GetSeconds());
    if (first < 0 || last >= lines.GetCount())
        return;
    const int16_t decimals = GetHQDQDecimals(row.ticker.GetSecType());
    // Both ends are included: positions 3 to 5 give three lines. When first lies after last,
    // nothing is written.
    for (int32_t i = first; i <= last && i < lines.GetCount(); ++i)
    {
        try
        {
            AppendHQDQLine(lines[i], doc.lines, index, decimals);
        }
        catch (const BException& e)
        {
            // Only this failure is named on the console, since the caller learns no more than
            // false. The rethrow abandons the whole document, not just this line.
            if (e.GetCode() == vexil::kValueTooLarge)
                vexil::DQConsoleLine("HQ Maker:  Quote too large for the HQ File: " + row.ticker.GetTicker().ToUTF8());
            throw;
        }
    }
}

} // namespace

// Takes rows by value because AddRow recomputes each row's range in place, which should not show
// in the caller's list.
bool MakeHQFile(BVector<CCorvaneHQAdminRec> rows, BFile& target)
{
    try
    {
        FB::HQFile doc;
        doc.header.SetType(FB::kHQDocumentType);
        doc.header.version = 1020;
        vexil::StoreStrFieldCut(doc.header.message, "Thank you for using Historical Quotes from Corvane.");
        for (CCorvaneHQAdminRec& row : rows.items)
            AddRow(doc, row);
        // The limit covers the lines of all rows together: two rows of 20,000 lines each are
        // refused, though either would fit alone.
        if (doc.lines.items.size() > size_t(kMostLines))
            BException::Throw(int32_t(doc.lines.items.size()));
        SaveMakerDocument(target, [&](BStream& out) { doc.StreamOut(out); });
        return true;
    }
    catch (const BException&)
    {
        return false;
    }
}
