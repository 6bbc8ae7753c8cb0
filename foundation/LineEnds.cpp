/*
 * Brings CR, LF and CR LF line ends to single line feeds and counts them, treating a CR LF pair as
 * one in both cases.
 */
#include "foundation/LineEnds.h"

namespace vexil {
namespace {

template <class Char>
std::basic_string<Char> LineFeeds(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != Char('\r')) {
            out.push_back(text[i]);
            continue;
        }
        out.push_back(Char('\n'));
        // Skips the LF of a pair, whose line feed was already written for its CR.
        if (i + 1 < text.size() && text[i + 1] == Char('\n'))
            ++i;
    }
    return out;
}

} // namespace

BCFString WithLineFeeds(const BCFString& text)
{
    if (text.View().find(u'\r') == std::u16string_view::npos)
        return text;
    return BCFString(LineFeeds(text.View()));
}

std::string WithLineFeeds(std::string_view text)
{
    return LineFeeds(text);
}

int64_t CountLineEnds(std::u16string_view text)
{
    int64_t ends = 0;
    // A CR counts only when no LF follows, since that LF is counted itself: "a\r\nb\rc\n" gives 3.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++ends;
    return ends;
}

} // namespace vexil
