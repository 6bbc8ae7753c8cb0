/*
 * Names a tested item and stores it together with its trading-system document. The name is derived
 * on first request from the part of the item that the test type uses, then kept in Name, which is
 * also what gets streamed. The document is held in memory as an alias but stored as a reference
 * relative to a root folder, so reading has to locate it again.
 */
#include "indicators/CSystemTestItemRec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

BCFString CSystemTestItemRec::GetDisplayName(int32_t testType)
{
    // A kept name wins over everything else, so later changes to the ticker, document or values do
    // not show until Name is emptied. An empty result is not kept in effect and is derived again
    // on the next call.
    if (Name.GetLength() != 0)
        return Name;
    switch (testType) {
    case vexil::kTestOptimize: {
        BCFStringMut text;
        for (int32_t i = 0; i < Values.GetCount(); ++i) {
            if (i > 0)
                text.Append(BCFString(", "));
            text.Append(Values[i].Format(-99, true, false));
        }
        Name = text;
        break;
    }
    case vexil::kTestBatchSystems:
        Name = SystemFile.IsNull() ? BCFString() : GetAliasTargetName(SystemFile.Get());
        break;
    case vexil::kTestSingle:
    case vexil::kTestBatchTickers:
        Name = Ticker.GetTicker();
        break;
    default:
        break;
    }
    return Name;
}

void CSystemTestItemRec::StreamOut(BStream& stream, const std::filesystem::path& root) const
{
    Name.StreamOut(stream);
    Ticker.StreamOut(stream);
    BFingerprintedFileRef reference;
    // Without a document the empty reference is still written, which keeps the fields after it
    // where StreamIn expects them.
    if (!SystemFile.IsNull())
        reference.SetFromAlias(SystemFile, root);
    reference.StreamOut(stream);
    stream.WriteBytes(&Values.allowDuplicates, 1);
    StreamOutItems(Values, stream);
}

void CSystemTestItemRec::StreamIn(BStream& stream, const std::filesystem::path& root)
{
    Name.StreamIn(stream);
    Ticker.StreamIn(stream);
    BFingerprintedFileRef reference;
    reference.StreamIn(stream);
    SystemFile = reference.IsEmpty() ? StHandle()
                                     : reference.GetAlias(root, BFingerprintedFileRef::kLocateSearch);
    stream.ReadBytes(&Values.allowDuplicates, 1);
    StreamInItems(Values, stream);
}
