#pragma once
// The defaults new trading systems start from, as the preferences keep them: one
// key per field under "CTradingSystemWindowDefualt" (spelt so in every stored
// file) and the window size under "CTradingSystemWindowSizePrefsRect". Formulas,
// the password and the names are never stored. Main thread only.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CTradingSystemRec;

namespace vexil {

inline constexpr const char* kTradingSystemSizePrefsKey = "CTradingSystemWindowSizePrefsRect";

// The 45 field keys, in a fixed order.
std::vector<std::string> GetTradingSystemDefaultKeys();
// Stores the 45 values of system: amounts as plain doubles, flags as one-byte
// numbers, everything else as int32 numbers.
void WriteTradingSystemDefaults(const CTradingSystemRec& system);
// Each key present overwrites its field of system; absent keys leave it.
void ReadTradingSystemDefaults(CTradingSystemRec& system);

} // namespace vexil
