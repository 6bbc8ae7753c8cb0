#include "indicators/CustomIndicatorDocuments.h"

#include "formula/FormulaDocuments.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFString.h"
#include "foundation/InstalledSeam.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/DocumentSearch.h"

namespace vexil {
namespace {

// Knows documents only by name, through the formula document reader; the
// stored lines and colours of a document need the documents' owner's loader.
class FormulaTextLoader final : public CustomIndicatorDocumentLoader
{
public:
    bool ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec) override
    {
        const BCFString name =
            alias != nullptr ? CustomIndicatorReferenceName(GetAliasTargetName(alias)) : spec.GetDocumentName();
        if (name.GetLength() == 0)
            return false;
        BVector<BCFString> formulas(uint8_t(1));
        if (!GetFormulaDocumentReader().ReadFormulaTexts(
                CCustomIndicatorFileRefRec{kFormulaRefCustomIndicator, name}, formulas) ||
            formulas.GetCount() == 0)
            return false;
        spec.SetFormulaText(formulas[0]);
        spec.SetDocumentName(name);
        if (alias != nullptr)
            spec.identity.fileRef.AssignCopy(alias);
        return true;
    }
};

InstalledSeam<CustomIndicatorDocumentLoader, FormulaTextLoader> gLoader;

} // namespace

CustomIndicatorDocumentLoader& GetCustomIndicatorDocumentLoader() { return gLoader.Get(); }

void SetCustomIndicatorDocumentLoader(CustomIndicatorDocumentLoader* loader) { gLoader.Set(loader); }

bool ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec)
{
    // A document that cannot be read leaves the indicator as it was; the chart
    // then names it "not found" rather than failing.
    try {
        return GetCustomIndicatorDocumentLoader().ReadIndicatorFile(alias, spec);
    } catch (...) {
        return false;
    }
}

void RefreshIndicatorSpec(CCustomIndicatorSpec& spec)
{
    StHandle document = spec.identity.fileRef;
    try {
        if (document.IsNull())
            document = GetCustomIndicatorDocumentLoader().FindDocumentByName(spec.GetDocumentName());
    } catch (...) {
        return;
    }
    CCustomIndicatorSpec found;
    found.SetDocumentName(spec.GetDocumentName());
    if (!ReadIndicatorFile(document.Get(), found))
        return;
    spec.SetDocumentName(found.GetDocumentName());
    spec.SetFormulaText(found.GetFormulaText());
    if (spec.identity.fileRef.IsNull())
        spec.identity.fileRef = found.identity.fileRef;
}

BCFString CustomIndicatorReferenceName(const BCFString& fileName)
{
    return WithoutDocumentExtension(fileName, FourCharCode("VXLf"));
}

} // namespace vexil
