/*
 * Reads a file once from start to end in fixed blocks, counting line ends in all of it but
 * decoding only the leading bytes. Whether the last block ended in CR is carried from block to
 * block, so the count does not depend on where blocks fall.
 */
#include "textimport/UTIPreview.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/MacRoman.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <vector>

namespace vexil {

namespace {

constexpr size_t kScanBlock = 1 << 20;

// Built on the first call and then reused. Each byte becomes one UTF-16 unit, so the text is as
// long as the bytes shown.
const std::array<char16_t, 256>& RomanTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = char16_t(MacRomanToUnicode(uint8_t(i)));
        return t;
    }();
    return table;
}

} // namespace

int64_t CountUTILines(std::string_view bytes, bool& afterCR)
{
    int64_t ends = 0;
    for (const char c : bytes)
    {
        // CR LF counts at its CR and the LF is passed over, even when it opens the next block.
        if (c == '\r')
            ++ends;
        else if (c == '\n' && !afterCR)
            ++ends;
        afterCR = c == '\r';
    }
    return ends;
}

UTIPreview ReadUTIPreview(const std::filesystem::path& file, size_t maxBytes)
{
    // Cleared so that an earlier call's error is not reported for this open.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    // The true reason, under the file's name: a file without read rights is not "not found".
    if (!in)
        BException::ThrowWithName(NameFromPath(file), OSErrFromErrno(errno != 0 ? errno : ENOENT), kFileOpOpening, 0,
                                  kFileSystemDomain);
    UTIPreview preview;
    std::vector<char> block(kScanBlock);
    bool afterCR = false;
    // Starts as a line end, so an empty file has 0 lines.
    char last = '\n';
    size_t shown = 0;
    const std::array<char16_t, 256>& table = RomanTable();
    while (in)
    {
        in.read(block.data(), std::streamsize(block.size()));
        // A short last read fails the stream but still delivers its bytes, so the count decides,
        // not the stream's state.
        const size_t got = size_t(in.gcount());
        if (got == 0)
            break;
        const std::string_view bytes(block.data(), got);
        preview.lineCount += CountUTILines(bytes, afterCR);
        last = bytes.back();
        if (shown < maxBytes)
        {
            const size_t take = std::min(got, maxBytes - shown);
            const size_t start = preview.text.size();
            preview.text.resize(start + take);
            for (size_t i = 0; i < take; ++i)
                preview.text[start + i] = table[uint8_t(bytes[i])];
            shown += take;
            preview.cut = preview.cut || take < got;
        }
        else
        {
            preview.cut = true;
        }
    }
    // Reaching the end also fails the stream; only bad() marks a read error.
    if (in.bad())
        BException::ThrowWithName(NameFromPath(file), kIoErr, kFileOpReading, 0, kFileSystemDomain);
    if (last != '\r' && last != '\n')
        ++preview.lineCount;
    return preview;
}

} // namespace vexil
