/*
 * Moves one row's trade data to and from a stream, field by field in a fixed order that both
 * methods must share, since nothing in the stream names a field.
 */
#include "portfolio/CPortfolioTradeDataRec.h"

#include "foundation/BStream.h"

void CPortfolioTradeDataRec::StreamOut(BStream& stream) const
{
    shares.StreamOut(stream);
    multiplier.StreamOut(stream);
    purchaseDate.StreamOut(stream);
    purchasePrice.StreamOut(stream);
    purchaseCommission.StreamOut(stream);
    purchaseFees.StreamOut(stream);
    salesDate.StreamOut(stream);
    salesPrice.StreamOut(stream);
    salesCommission.StreamOut(stream);
    salesFees.StreamOut(stream);
    // No counts are written for the eight values or the four texts, so resizing either array
    // shifts whatever follows in existing streams.
    for (const BPrice& value : customValues)
        value.StreamOut(stream);
    for (const BCFString& text : customTexts)
        text.StreamOut(stream);
    comment.StreamOut(stream);
}

void CPortfolioTradeDataRec::StreamIn(BStream& stream)
{
    shares.StreamIn(stream);
    multiplier.StreamIn(stream);
    purchaseDate.StreamIn(stream);
    purchasePrice.StreamIn(stream);
    purchaseCommission.StreamIn(stream);
    purchaseFees.StreamIn(stream);
    salesDate.StreamIn(stream);
    salesPrice.StreamIn(stream);
    salesCommission.StreamIn(stream);
    salesFees.StreamIn(stream);
    for (BPrice& value : customValues)
        value.StreamIn(stream);
    for (BCFString& text : customTexts)
        text.StreamIn(stream);
    // Read last to match StreamOut; following the member order instead would take the purchase
    // date's bytes for text.
    comment.StreamIn(stream);
}
