/*
 * Writes and reads a portfolio view as one stream of parts in a fixed order: the checked file
 * header, the header record, the columns, the list layout and the sort keys. A part is found only
 * by its place, so the writer and the reader must change together. The default view's reference is
 * loaded and saved under one shared preference key.
 */
#include "portfolio/PortfolioViewFile.h"

#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/PropertyListStream.h"
#include "portfolio/CPortfolioDocRec.h"

namespace vexil {

void WritePortfolioView(BStream& stream, const CPortfolioDocRec& doc, const PrefRef& listUserState,
                        const BBrowserSortKeys& sortKeys)
{
    doc.StreamOut(stream, kPortfolioViewFileType);
    StreamOutPropertyList(stream, listUserState);
    sortKeys.StreamOut(stream);
}

PortfolioView ReadPortfolioView(BStream& stream)
{
    BFileHeader::ReadChecked(stream, kPortfolioViewFileType, kPortfolioFileVersion);
    PortfolioView view;
    view.header.StreamIn(stream);
    view.columns = CPortfolioDocRec::ReadColumns(stream);
    view.listUserState = StreamInPropertyList(stream);
    view.sortKeys.StreamIn(stream);
    return view;
}

BFingerprintedFileRef ReadDefaultPortfolioViewRef()
{
    BFingerprintedFileRef ref;
    ref.LoadFromPrefs(BCFString::FromUTF8(kDefaultPortfolioViewPref));
    return ref;
}

void WriteDefaultPortfolioViewRef(const BFingerprintedFileRef& ref)
{
    ref.SaveToPrefs(BCFString::FromUTF8(kDefaultPortfolioViewPref));
}

} // namespace vexil
