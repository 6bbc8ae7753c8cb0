#pragma once
// The function library catalogue: 134 rows documenting the formula language's
// operators, price fields and built-in functions, kept in the process context.
// Built on demand by the first function library window, never at start-up.
// Main thread only.

#include "containers/BVector.h"
#include "scans/CFunctionLibraryRec.h"

namespace vexil {

// The string table that holds the descriptions, keyed by their English text.
inline constexpr const char* kFunctionLibraryTable = "FunctionLibrary";

// The catalogue of the current process context (empty until built; duplicates allowed).
BVector<CFunctionLibraryRec>& GetFunctionLibraryCatalogue();
// Appends the 134 rows in catalogue order; does not look at what the catalogue holds.
void BuildFunctionLibraryCatalogue();
// Builds the catalogue when it holds no row.
void EnsureFunctionLibraryCatalogue();
// Copies of the rows of a category code in catalogue order: 1 gives every row,
// a code no row carries (2) gives none.
BVector<CFunctionLibraryRec> GetFunctionLibraryRows(int32_t category);

} // namespace vexil
