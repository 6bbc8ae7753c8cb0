// Writes the starter database the welcome window offers: synthetic daily quotes of
// the starter tickers from a fixed seed, the same bytes on every build.
// Usage: vexil-starter-data <output file>

#include "app/StarterDataGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vexil-starter-data <output file>\n");
        return 2;
    }
    const std::string text = vexil::GenerateStarterData(vexil::kStarterTickerTable, vexil::kStarterDataSeed,
                                                        vexil::kStarterDataFirstDay, vexil::kStarterDataLastDay);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
    {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
