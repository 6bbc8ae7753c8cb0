#pragma once
// Which indicators a change of the formula documents (a save, a rename, a
// delete) may give other values: those whose formula, or whose trading
// system's rules, call any document. Nothing is matched by name, since a
// rename or a delete leaves no trace of the old name.

#include "formula/CCustomIndicatorEvalResultRec.h"

#include <map>

class CIndicatorSpec;

namespace vexil {

// Answers for one change; every trading-system document is read at most once
// however many indicators run it. Main thread; not shared.
class DocumentCallers
{
public:
    // True for a custom indicator whose formula calls a document, and for a
    // trading-system kind ('TSPl', 'BWav', 'EqLn') whose system's formula rules
    // do; false for every other kind and for a system that cannot be read.
    bool CallsDocuments(const CIndicatorSpec& spec);

private:
    std::map<CCustomIndicatorFileRefRec, bool> mSystems;
};

} // namespace vexil
