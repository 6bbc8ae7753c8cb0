// Writes the exchange holiday list the program installs on first run, from the
// exchange's standing rules (app/NyseHolidayRules), for 1990 to 2039: one line per
// holiday, "M/D/YYYY", a tab, the holiday's name.
// Usage: vexil-nyse-holidays <output file>

#include "app/NyseHolidayRules.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    std::string text;
    for (int year = vexil::kNyseHolidaysFirstYear; year <= vexil::kNyseHolidaysLastYear; ++year)
    {
        for (const vexil::NyseHoliday& h : vexil::NyseHolidaysOf(year))
            text += std::to_string(h.month) + "/" + std::to_string(h.day) + "/" + std::to_string(h.year) + "\t" +
                    h.name + "\n";
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
