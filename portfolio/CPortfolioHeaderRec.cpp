/*
 * Fills a new header's labels and moves the header to and from a stream as a bare run of fields.
 * StreamIn must take the fields in exactly the order StreamOut gives them, because this code
 * writes no tag or version to resynchronise on.
 */
#include "portfolio/CPortfolioHeaderRec.h"

#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"

namespace {

constexpr int32_t kUntitledString = 110001;

void StreamOutFormat(const CPortfolioNumberFormat& format, BStream& stream)
{
    stream.WriteShort(format.decimals);
    stream.WriteBytes(&format.negativeInParentheses, 1);
    stream.WriteBytes(&format.negativeInRed, 1);
}

void StreamInFormat(CPortfolioNumberFormat& format, BStream& stream)
{
    format.decimals = stream.ReadShort();
    stream.ReadBytes(&format.negativeInParentheses, 1);
    stream.ReadBytes(&format.negativeInRed, 1);
}

} // namespace

CPortfolioHeaderRec::CPortfolioHeaderRec()
{
    // All twelve labels start alike; StreamIn later overwrites every one.
    labels.fill(GetCommonString(kUntitledString));
}

void CPortfolioHeaderRec::StreamOut(BStream& stream) const
{
    StreamOutFormat(priceFormat, stream);
    StreamOutFormat(currencyFormat, stream);
    StreamOutFormat(percentFormat, stream);
    stream.WriteBytes(&showTotalsRow, 1);
    stream.WriteBytes(&showAveragesRow, 1);
    fileRef.StreamOut(stream);
    // The number of labels is not stored, so changing the array size makes headers already written
    // unreadable.
    for (const BCFString& label : labels)
        label.StreamOut(stream);
}

void CPortfolioHeaderRec::StreamIn(BStream& stream)
{
    StreamInFormat(priceFormat, stream);
    StreamInFormat(currencyFormat, stream);
    StreamInFormat(percentFormat, stream);
    stream.ReadBytes(&showTotalsRow, 1);
    stream.ReadBytes(&showAveragesRow, 1);
    fileRef.StreamIn(stream);
    for (BCFString& label : labels)
        label.StreamIn(stream);
}
