#pragma once
// The older product's formula documents as current ones: a formula rewritten into
// the current language (assignments gain ':', statements ';'), a custom indicator
// or database scan as a custom indicator spec, a trading system as the current
// record with its window state. Pure functions of their arguments.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "upgrade/FBClassicFormulaFiles.h"

class CCustomIndicatorSpec;
class CTradingSystemRec;
class CTradingSystemWindowStateRec;

namespace vexil {

// Every line but the last with text that reads name "=" expression (name not a
// keyword, no ':' yet) gets ':' before its first '='; every line with text gets
// ';' after its last character that is not a comment or blank. Other characters,
// case included, stay as written.
BCFString ConvertClassicFormulaText(const BCFString& formula);
// An old 0-terminated formula or text field (8-bit text) as text.
BCFString ClassicFormulaBytesToText(const std::vector<uint8_t>& bytes);

// spec is freshly constructed; the file name becomes its document name, the old
// description its second name text; bounds receives the old window's bounds.
void ConvertClassicCustomIndicator(const FB::CustomIndicatorFile& old, const BCFString& fileName,
                                   CCustomIndicatorSpec& spec, Rect& bounds);
void ConvertClassicScan(const FB::ScanFile& old, const BCFString& fileName, CCustomIndicatorSpec& spec,
                        Rect& bounds);
// system and state are default-constructed. Order type 5 (a stop entry) becomes
// 4 with the stop fields set; the exit execution is a copy of the entry's. A lock
// password goes into the record, which stores only its verifier.
void ConvertClassicTradingSystem(const FB::TradingSystemFile& old, const BCFString& fileName,
                                 CTradingSystemRec& system, CTradingSystemWindowStateRec& state);

} // namespace vexil
