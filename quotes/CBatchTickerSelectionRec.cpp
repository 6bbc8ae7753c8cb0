/*
 * Answers what a ticker selection stands for, as a line of text, a count or a list of tickers, and
 * stores it in preferences or a stream. The first three switch on kind, look only at the field
 * that kind uses, and give an empty result for an unknown kind. CountTickers swallows a
 * portfolio's read errors while GetTickers lets them pass. Preferences carry the kind, the type
 * bits and the portfolio; the stream carries the explicit list as well.
 */
#include "quotes/CBatchTickerSelectionRec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PortfolioFileTickers.h"
#include "foundation/XXPlaceholder.h"
#include "quotes/SideDatabaseFiles.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

constexpr int32_t kBatchNoneString = 110012;
constexpr int32_t kBatchAllString = 110017;
// The sum of the seven type bits from 1 to 64, so a selection equals it only when every type is
// chosen.
constexpr int32_t kAllTypeBits = 127;

BCFString BatchPrefKey(const BCFString& prefix, const char* name)
{
    return prefix + BCFString(name);
}

} // namespace

BCFString CBatchTickerSelectionRec::GetDescription() const
{
    switch (kind) {
    case kPortfolioFile: {
        const BCFString name = GetAliasTargetName(portfolioFile.Get());
        return name.IsNotEmpty() ? name : GetCommonString(kBatchNoneString);
    }
    case kSecurityTypes: {
        if (typeBits == 0)
            return GetCommonString(kBatchNoneString);
        if (typeBits == kAllTypeBits)
            return GetCommonString(kBatchAllString);
        BCFString text;
        for (int16_t secType = 1; secType <= vexil::kSecTypeCount; ++secType) {
            if (!(typeBits & CSecurityType::GetSecTypeBit(secType)))
                continue;
            if (text.IsNotEmpty())
                text = text + BCFString(", ");
            text = text + CSecurityType::GetSecTypeName(secType, false, true, false);
        }
        return text;
    }
    case kExplicitList: {
        const int32_t count = tickers.GetCount();
        if (count == 0)
            return GetCommonString(kBatchNoneString);
        // One ticker takes the singular text. The xx is then replaced by the count, so 12 tickers
        // give "12 items from the VadovuRuroze." in English.
        BCFStringMut text(LocalizedString("VadovuRuroze", count == 1 ? "xx item from the VadovuRuroze."
                                                                     : "xx items from the VadovuRuroze."));
        SetXXPlaceholder(text, BCFString::FromInteger(count));
        return text;
    }
    default: return BCFString();
    }
}

int32_t CBatchTickerSelectionRec::CountTickers() const
{
    switch (kind) {
    case kExplicitList: return tickers.GetCount();
    case kSecurityTypes: {
        // Adds up the database's own count for each chosen type, without fetching the records as
        // GetTickers does.
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        int32_t count = 0;
        for (int16_t secType = 1; secType <= vexil::kSecTypeCount; ++secType)
            if (typeBits & CSecurityType::GetSecTypeBit(secType))
                count += db.CountBySecType(secType);
        return count;
    }
    case kPortfolioFile: {
        BVectorSorted<CTickerID> distinct;
        try {
            ReadPortfolioFileTickers(portfolioFile.Get(), distinct);
        } catch (const BException&) {
            // A count is only a hint for the window: what could be read stands.
        }
        return distinct.GetCount();
    }
    default: return 0;
    }
}

void CBatchTickerSelectionRec::GetTickers(BVector<CTickerID>& out) const
{
    out.clear();
    switch (kind) {
    case kPortfolioFile: {
        const StHandle alias(portfolioFile);
        ReadPortfolioFileTickers(alias.Get(), out);
        break;
    }
    case kSecurityTypes: {
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        BVector<CVadovuRurozeRec> records;
        // Each record names its own ticker and each type its own records, so a plain
        // list takes them as they come: looking each up among those before it made
        // the batch's start quadratic in the tickers.
        const bool plain = typeid(out) == typeid(BVector<CTickerID>);
        for (int16_t secType = 1; secType <= vexil::kSecTypeCount; ++secType) {
            if (!(typeBits & CSecurityType::GetSecTypeBit(secType)))
                continue;
            db.GetRecordsBySecType(records, secType);
            // plain is true for exactly BVector; a derived list such as BVectorSorted takes each
            // ticker through Insert, so that its own order and duplicates rule hold.
            for (const CVadovuRurozeRec& record : records)
                if (plain)
                    out.items.push_back(record.tickerID);
                else
                    out.Insert(record.tickerID);
        }
        break;
    }
    case kExplicitList:
        // A sorted target is assigned as a BVectorSorted, so it takes over the duplicates flag
        // along with the items; another list is assigned as a BVector.
        if (auto* sorted = dynamic_cast<BVectorSorted<CTickerID>*>(&out))
            *sorted = tickers;
        else
            out = tickers;
        break;
    default: break;
    }
}

// Each key is the prefix followed by a fixed name: "Scan" gives "ScanBatchTypeFlag". The explicit
// list is not stored, so a kind of 1 read back goes with whatever tickers the object already
// holds.
void CBatchTickerSelectionRec::ReadFromPrefs(const BCFString& prefix)
{
    BUPrefs::LoadLong(BatchPrefKey(prefix, "BatchTypeFlag"), kind);
    BUPrefs::LoadLong(BatchPrefKey(prefix, "SecTypeBits"), typeBits);
    portfolioFile.Adopt(BFingerprintedFileRef::LoadAndLocate(BatchPrefKey(prefix, "PortfolioFileRef"),
                                                             GetDataFolders().portfolios));
}

void CBatchTickerSelectionRec::WriteToPrefs(const BCFString& prefix) const
{
    BUPrefs::SaveLong(BatchPrefKey(prefix, "BatchTypeFlag"), kind);
    BUPrefs::SaveLong(BatchPrefKey(prefix, "SecTypeBits"), typeBits);
    BFingerprintedFileRef::ConvertFlattenedToPrefs(portfolioFile.Get(), BatchPrefKey(prefix, "PortfolioFileRef"),
                                                   GetDataFolders().portfolios);
}

// The order and widths here have to match StreamIn, since nothing in the stream tells the fields
// apart.
void CBatchTickerSelectionRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(kind);
    stream.WriteLong(typeBits);
    portfolioFile.StreamOut(stream);
    stream.WriteBytes(&tickers.allowDuplicates, 1);
    StreamOutItems(tickers, stream);
}

// Everything is read into locals first and the members are assigned at the end, so a stream that
// throws partway leaves the selection as it was.
void CBatchTickerSelectionRec::StreamIn(BStream& stream)
{
    const int32_t readKind = stream.ReadLong();
    const int32_t readBits = stream.ReadLong();
    StHandle readFile;
    readFile.StreamIn(stream);
    BVectorSorted<CTickerID> readTickers;
    stream.ReadBytes(&readTickers.allowDuplicates, 1);
    std::vector<CTickerID> items;
    StreamInItems(items, stream);
    // Sorted once (inserting one by one is quadratic on a long list), giving what
    // inserting in file order would: with duplicates allowed an equal ticker goes
    // before the ones already there, otherwise the later one wins.
    if (readTickers.allowDuplicates) {
        // Reversing and then sorting stably gives the insert order: with A1 and A2 equal, the file
        // order A1, B, A2 becomes A2, B, A1 and then A2, A1, B.
        std::reverse(items.begin(), items.end());
        readTickers.items = std::move(items);
        readTickers.StableSort();
    } else {
        vexil::SetSortedFromFileOrder(readTickers, std::move(items));
    }
    kind = readKind;
    typeBits = readBits;
    portfolioFile = std::move(readFile);
    tickers = std::move(readTickers);
}
