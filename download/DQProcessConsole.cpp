/*
 * Prints strings through stdio as C strings, so an embedded NUL ends that text's output early.
 */
#include "download/DQProcessConsole.h"

#include <cstdio>

namespace vexil {

void DQConsoleLine(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void DQConsoleText(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace vexil
