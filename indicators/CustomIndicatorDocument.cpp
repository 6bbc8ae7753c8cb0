/*
 * Finds, reads and writes custom-indicator documents, and gives formulas the texts of the
 * documents they name. A formula's reference goes through FindFormulaDocument, which searches by
 * name and keeps the results per thread for one lookup generation; the alias found then goes to
 * the code that reads the document. Writing puts down the header, the spec and the window state
 * with nothing between them to mark where each starts, so reading must follow the same order.
 * RegisterFormulaDocuments installs the loader and the reader through which other code reaches all
 * this.
 */
#include "indicators/CustomIndicatorDocument.h"

#include "formula/FormulaDocuments.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/DocumentSearch.h"
#include "quotes/CDataFoldersRec.h"

#include <vector>

namespace vexil {
namespace {


class FormulaDocumentFileReader final : public FormulaDocumentReader
{
public:
    bool ReadFormulaTexts(const CCustomIndicatorFileRefRec& reference, BVector<BCFString>& formulas) override
    {
        formulas.clear();
        const StHandle alias = FindFormulaDocument(reference);
        if (alias.IsNull())
            return false;
        if (reference.kind == kFormulaRefTradingSystem) {
            CTradingSystemRec system;
            CTradingSystemRec::ReadFromFile(alias, system, true);
            // Only rules set to a custom formula contribute, so a system without one still returns
            // true, with an empty list.
            for (int32_t rule = 1; rule <= 4; ++rule)
                if (system.GetRuleType(rule) == kRuleCustomFormula)
                    formulas.push_back(system.GetRuleFormula(rule));
            return true;
        }
        CCustomIndicatorSpec spec;
        // A loader of its own, not the installed one: the default FormulaTextLoader asks the
        // formula reader for its text, so going through it from here would recurse.
        CustomIndicatorFileLoader loader;
        if (!loader.ReadIndicatorFile(alias.Get(), spec))
            return false;
        formulas.push_back(spec.GetFormulaText());
        return true;
    }
};

} // namespace

namespace {

StHandle SearchFormulaDocument(const CCustomIndicatorFileRefRec& reference)
{
    // Formulas name documents without our extension; a document saved without
    // one is found by its bare name.
    const bool system = reference.kind == kFormulaRefTradingSystem;
    const auto find = system ? &CTradingSystemRec::FindFileByName : &FindIndicatorFileByName;
    // For a custom indicator called "Trend", "Trend.custind" is tried first and plain "Trend" only
    // when that finds nothing, so the name with the extension wins when both exist.
    StHandle alias = find(reference.name + BCFString(system ? ".tradingsystem" : ".custind"));
    return alias.IsNull() ? find(reference.name) : alias;
}

// What this thread's current formula evaluation found by name (found or not),
// so each document is searched for once however often the evaluation and the
// documents it runs name it.
struct FoundDocument
{
    CCustomIndicatorFileRefRec reference;
    StHandle alias;
};
thread_local uint64_t tFoundGeneration = 0;
thread_local std::vector<FoundDocument> tFound;

} // namespace

StHandle FindFormulaDocument(const CCustomIndicatorFileRefRec& reference)
{
    if (reference.name.GetLength() == 0)
        return StHandle();
    const uint64_t generation = GetFormulaLookupGeneration();
    // Generation 0 bypasses the remembered results, so such a call searches the folders afresh.
    if (generation == 0)
        return SearchFormulaDocument(reference);
    if (generation != tFoundGeneration) {
        tFound.clear();
        tFoundGeneration = generation;
    }
    for (const FoundDocument& found : tFound)
        if (found.reference == reference)
            return found.alias;
    StHandle alias = SearchFormulaDocument(reference);
    tFound.push_back(FoundDocument{reference, alias});
    return alias;
}

StHandle FindIndicatorFileByName(const BCFString& name)
{
    try {
        return FindDocumentAliasInTree(GetDataFolders().customIndicators, name, kCustomIndicatorFileType);
    } catch (...) {
        return StHandle();
    }
}

void WriteCustomIndicatorDocument(BStream& stream, const CCustomIndicatorSpec& spec,
                                  const CCustomIndicatorWindowStateRec& state)
{
    stream.SetPosition(0);
    BFileHeader::WriteKeepingFingerprint(stream, kCustomIndicatorFileType, kCustomIndicatorFileVersion);
    spec.StreamOut(stream);
    state.StreamOut(stream);
}

void ReadCustomIndicatorDocument(BStream& stream, CCustomIndicatorSpec& spec, CCustomIndicatorWindowStateRec& state)
{
    BFileHeader::ReadChecked(stream, kCustomIndicatorFileType, kCustomIndicatorFileVersion);
    spec.StreamIn(stream, false, false);
    state.StreamIn(stream);
}

void SaveCustomIndicatorDocument(BFile& file, const CCustomIndicatorSpec& spec,
                                 const CCustomIndicatorWindowStateRec& state)
{
    StSafeSave::Save(file, [&](BStream& out) { WriteCustomIndicatorDocument(out, spec, state); });
}

bool CustomIndicatorFileLoader::ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec)
{
    StHandle document(alias, true);
    if (document.IsNull())
        document = FindIndicatorFileByName(spec.GetDocumentName());
    if (document.IsNull())
        return false;
    BFile file;
    file.SetFromAlias(document.Get(), true);
    StOpenForRead open(file);
    BFileHeader::ReadChecked(file, kCustomIndicatorFileType, kCustomIndicatorFileVersion);
    // Read into a copy: a document cut short must not leave a half-read spec.
    CCustomIndicatorSpec loaded(spec);
    // The window state stored after the spec is left unread here; ReadCustomIndicatorDocument is
    // the one that takes both.
    loaded.StreamIn(file, false, false);
    loaded.SetDocumentName(file.GetName(false));
    // Copies the caller's alias, not the one found above, so a spec located by name ends with a
    // null reference. RefreshIndicatorSpec keeps a reference by finding the alias first and
    // passing it in.
    loaded.identity.fileRef.AssignCopy(alias);
    spec = loaded;
    return true;
}

StHandle CustomIndicatorFileLoader::FindDocumentByName(const BCFString& name)
{
    return FindIndicatorFileByName(name);
}

void RegisterFormulaDocuments()
{
    // Function statics, because the installers receive bare addresses that must stay valid after
    // this call returns. Calling it again installs the same two objects.
    static CustomIndicatorFileLoader loader;
    static FormulaDocumentFileReader reader;
    SetCustomIndicatorDocumentLoader(&loader);
    SetFormulaDocumentReader(&reader);
}

} // namespace vexil
