/*
 * Holds the shared document reader and the per-thread state of nested evaluations. One scope guard
 * maintains the chain of documents that the circularity test searches; the other counts depth and
 * advances the lookup generation. Guards must end in reverse order on their own thread, because a
 * destructor removes just the newest entry.
 */
#include "formula/FormulaDocuments.h"

#include "foundation/InstalledSeam.h"

#include <algorithm>
#include <vector>

namespace vexil {
namespace {

class NoDocumentReader final : public FormulaDocumentReader
{
public:
    bool ReadFormulaTexts(const CCustomIndicatorFileRefRec&, BVector<BCFString>&) override { return false; }
};

InstalledSeam<FormulaDocumentReader, NoDocumentReader> gReader;

// Nested document evaluations run on the evaluating thread, so the chain is
// per thread.
thread_local std::vector<CCustomIndicatorFileRefRec> tEvaluationPath;
thread_local int32_t tFormulaDepth = 0;
thread_local uint64_t tLookupGeneration = 0;

} // namespace

FormulaDocumentReader& GetFormulaDocumentReader() { return gReader.Get(); }

void SetFormulaDocumentReader(FormulaDocumentReader* reader) { gReader.Set(reader); }

ScopedDocumentEvaluation::ScopedDocumentEvaluation(const CCustomIndicatorFileRefRec& document)
{
    tEvaluationPath.push_back(document);
}

ScopedDocumentEvaluation::~ScopedDocumentEvaluation() { tEvaluationPath.pop_back(); }

ScopedFormulaEvaluation::ScopedFormulaEvaluation()
{
    // The depth is tested before it grows, so nested evaluations keep the outer generation. The
    // first one is 1, leaving 0 to mean none.
    if (tFormulaDepth++ == 0)
        ++tLookupGeneration;
}

ScopedFormulaEvaluation::~ScopedFormulaEvaluation() { --tFormulaDepth; }

uint64_t GetFormulaLookupGeneration() { return tFormulaDepth > 0 ? tLookupGeneration : 0; }

bool IsDocumentBeingEvaluated(const CCustomIndicatorFileRefRec& document)
{
    return std::find(tEvaluationPath.begin(), tEvaluationPath.end(), document) != tEvaluationPath.end();
}

} // namespace vexil
