#pragma once
// The string table the quote file windows' texts are looked up in.

namespace vexil {

inline constexpr const char* kQuotesFileTable = "Quotes File";

} // namespace vexil
