/*
 * Copies one quoted field into the caller's buffer in a single pass, without its outer quotes.
 */
#include "foundation/QuotedField.h"

namespace vexil {

std::optional<QuotedField> ReadQuotedField(std::string_view text, char delimiter, char* out)
{
    if (delimiter == '"')
        return std::nullopt;
    size_t at = 0;
    // With a space as delimiter, a leading space ends an empty field and must not be skipped.
    while (at < text.size() && text[at] == ' ' && delimiter != ' ')
        ++at;
    if (at == text.size() || text[at] != '"')
        return std::nullopt;
    size_t length = 0;
    for (++at;; ++at)
    {
        if (at == text.size())
            return std::nullopt;
        if (text[at] != '"')
            out[length++] = text[at];
        else if (at + 1 < text.size() && text[at + 1] == '"')
            out[length++] = text[at++];
        else
            break;
    }
    ++at;
    const size_t quotedLength = length;
    for (; at < text.size() && text[at] != delimiter; ++at)
        out[length++] = text[at];
    // Only blanks after the closing quote go: "a "b followed by two spaces gives five bytes,
    // trimmed to a b.
    while (length > quotedLength && out[length - 1] == ' ')
        --length;
    return QuotedField{at, length};
}

} // namespace vexil
