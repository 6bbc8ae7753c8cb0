/*
 * Decides whether two indicator kinds are the same and stores a kind's identity. In memory the
 * defining document is an alias; in the stream it is a reference relative to a data folder, so
 * both directions need the folder selector to turn one into the other.
 */
#include "indicators/engine/CIndicatorIdentityRec.h"

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/FolderWalk.h"
#include "quotes/CDataFoldersRec.h"

bool CIndicatorIdentityRec::IsSame(const CIndicatorIdentityRec& other) const
{
    if (typeCode != other.typeCode)
        return false;
    // Settles the cases with a missing document first, so IsSameAlias is called only with two real
    // aliases.
    if (fileRef.IsNull() || other.fileRef.IsNull())
        return fileRef.IsNull() && other.fileRef.IsNull();
    return IsSameAlias(fileRef.Get(), other.fileRef.Get());
}

void CIndicatorIdentityRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(typeCode);
    stream.WriteLong(folderSelector);
    // A built-in kind has no document: its empty reference needs no data folder.
    if (fileRef.IsNull())
        BFingerprintedFileRef().StreamOut(stream);
    else
        BFingerprintedFileRef::ConvertFlattenedToStream(fileRef.Get(), stream,
                                                        GetDocumentFolderForSelector(folderSelector));
}

void CIndicatorIdentityRec::StreamIn(BStream& stream)
{
    typeCode = stream.ReadLong();
    // Must be read before the reference is resolved, because it picks the folder the search starts
    // from.
    folderSelector = stream.ReadLong();
    BFingerprintedFileRef stored;
    // The reference is read in full even when it is empty, which leaves the stream at the end of
    // the record either way.
    stored.StreamIn(stream);
    if (stored.IsEmpty())
        fileRef.Adopt(nullptr);
    else
        fileRef.Adopt(stored.GetAliasHandle(GetDocumentFolderForSelector(folderSelector),
                                            BFingerprintedFileRef::kLocateSearch));
}

std::filesystem::path GetDocumentFolderForSelector(int32_t selector)
{
    const CDataFoldersRec& folders = GetDataFolders();
    // Selector 0 and unknown values also get the custom-indicator folder.
    return selector == vexil::kFolderTradingSystem ? folders.tradingSystems : folders.customIndicators;
}
