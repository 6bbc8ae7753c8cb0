#pragma once
// Dumps of the quote database's side files, field by field, one record a line.

#include <iosfwd>
#include <string>

class BStream;

namespace vexil::probe {
// Prints the file read from `stream` (positioned at its header) when `type` is
// one of the side files; false for any other type.
bool DumpSideFile(uint32_t type, BStream& stream, std::ostream& out);
// Prints a quote file: its record field by field, then its lines.
void DumpQuoteFile(const std::string& path, std::ostream& out);
} // namespace vexil::probe
