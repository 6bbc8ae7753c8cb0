#pragma once
// How formulas reach other documents (custom indicators and trading systems):
// an installed reader that finds a named document and gives its formula texts,
// and the chain of documents being evaluated on this thread, which refuses a
// document that is already being evaluated further up.

#include "containers/BVector.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "foundation/BCFString.h"

#include <cstdint>

namespace vexil {

// Finds documents named in formulas. A name is user text: it is matched against
// file names (without the document extension, ignoring case), never joined
// into a path.
class FormulaDocumentReader
{
public:
    virtual ~FormulaDocumentReader() = default;
    // False when no document of the reference's kind has that name. Otherwise
    // true with the formula texts to check, in order: a custom indicator's
    // formula, or a trading system's custom-formula rules. May throw.
    virtual bool ReadFormulaTexts(const CCustomIndicatorFileRefRec& reference, BVector<BCFString>& formulas) = 0;
};

// The installed reader; the default finds no document. Any thread.
FormulaDocumentReader& GetFormulaDocumentReader();
// Installs a reader the caller keeps alive until it is replaced; nullptr
// restores the default.
void SetFormulaDocumentReader(FormulaDocumentReader* reader);

// Marks a document as being evaluated on this thread for the scope's life; the
// functions that run other documents open one around the nested evaluation.
class ScopedDocumentEvaluation
{
public:
    explicit ScopedDocumentEvaluation(const CCustomIndicatorFileRefRec& document);
    ~ScopedDocumentEvaluation();
    ScopedDocumentEvaluation(const ScopedDocumentEvaluation&) = delete;
    ScopedDocumentEvaluation& operator=(const ScopedDocumentEvaluation&) = delete;
};

// Marks a formula evaluation on this thread for the scope's life. The outermost
// one starts a new lookup generation: what a lookup of documents by name found
// may be kept for the rest of that generation, so a formula over many tickers
// searches the folders once per evaluation, not once per mention.
class ScopedFormulaEvaluation
{
public:
    ScopedFormulaEvaluation();
    ~ScopedFormulaEvaluation();
    ScopedFormulaEvaluation(const ScopedFormulaEvaluation&) = delete;
    ScopedFormulaEvaluation& operator=(const ScopedFormulaEvaluation&) = delete;
};

// The lookup generation of the outermost formula evaluation under way on this
// thread; 0 while none is.
uint64_t GetFormulaLookupGeneration();

// True when `document` is being evaluated on this thread (a nested run of it
// would never end).
bool IsDocumentBeingEvaluated(const CCustomIndicatorFileRefRec& document);

} // namespace vexil
