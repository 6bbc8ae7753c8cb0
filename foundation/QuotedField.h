#pragma once
// A delimited field that begins, after blanks, with a double quote runs to its
// closing quote: the delimiters inside belong to the field, the two quotes are
// removed and a doubled quote inside stands for one. Exports write numbers with
// thousands separators ("1,460,499") and names holding commas this way.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vexil {

struct QuotedField
{
    size_t end = 0;      // offset of the delimiter that ends the field, or the text's size
    size_t length = 0;   // bytes written: the field without its quotes
};

// text starts at a field's first byte. When the field begins with a double quote
// (after blanks) that closes within text, writes the field into out (room for
// text.size() bytes): the quoted text, then what follows the closing quote up to
// the delimiter without trailing blanks. Nothing when the field does not begin
// with a quote, the quote never closes, or the delimiter is the quote itself
// (out may hold bytes then).
std::optional<QuotedField> ReadQuotedField(std::string_view text, char delimiter, char* out);

} // namespace vexil
