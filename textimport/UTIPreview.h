#pragma once
// What a window shows of a text file before it is imported: its first bytes decoded
// from the 8-bit Roman encoding, and the number of lines of the whole file, counted
// by a raw scan, so a file of any size opens at once.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vexil {

// At most this many bytes of a file are shown.
inline constexpr size_t kUTIPreviewBytes = 2 * 1024 * 1024;

struct UTIPreview
{
    std::u16string text;      // line ends as in the file
    int64_t lineCount = 0;    // CR, LF and CR LF each end a line; a last line without one counts
    bool cut = false;         // the file is longer than the text shown
};

// Throws BException when the file cannot be opened or read.
UTIPreview ReadUTIPreview(const std::filesystem::path& file, size_t maxBytes = kUTIPreviewBytes);

// Lines of bytes (as UTIPreview::lineCount), continuing a scan: afterCR tells
// whether the previous block ended with CR, and is updated.
int64_t CountUTILines(std::string_view bytes, bool& afterCR);

} // namespace vexil
