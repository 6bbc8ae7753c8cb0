// vexil-probe: prints what the engines compute on a test series, in fixed text
// forms that golden files compare against. A test tool, never installed.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "foundation/BException.h"
#include "foundation/ProcessContext.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {
// The probe never reads or writes the user's own preferences and data: its
// homes are a private folder that goes away with the run.
class PrivateHomes
{
public:
    // Both variables are overwritten even when the user has them set, so code that follows them
    // ends up inside the private folder.
    PrivateHomes()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexil-probe-XXXXXX").string();
        // mkdtemp creates the folder and writes its name over the X's in place, which is why the
        // pattern is a modifiable string.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        mFolder = pattern;
        ::setenv("XDG_CONFIG_HOME", (mFolder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
    }
    ~PrivateHomes()
    {
        // With an error code remove_all reports a failed removal instead of throwing. An exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

private:
    // Root of both homes, set only once the folder exists. If the constructor throws, the
    // destructor doesn't run and nothing is removed.
    std::filesystem::path mFolder;
};

// Printed after the message of a UsageError only. Nothing ties it to the option lists the commands
// pass to SplitArgs, so a new option has to be added in both places.
const char* const kUsage =
    "usage: vexil-probe COMMAND ...\n"
    "  indicator CODE [--long N ...] [--price X ...] [--flag 0|1 ...] [--date YYYY-MM-DD ...]\n"
    "            [--text S ...] [--quote TICKER:TYPE:CSV ...] [--first I --last J] [--raw] --series FILE\n"
    "  formula --formula TEXT [--param V ...] [--output K] [--first I --last J] [--document FILE ...]\n"
    "          [--quote TICKER:TYPE:CSV ...] --series FILE | formula --formula TEXT --save FILE\n"
    "  compress PERIODICITY [--extra N] [--type N] --series FILE\n"
    "  pnf [--method M --box B --reversal R --percent P --basis B] --series FILE\n"
    "  quotes make OUT TICKER TYPE --series FILE | quotes dump FILE\n"
    "  date parse TEXT [--order MDY|DMY|YMD] | date format SECONDS STYLE\n"
    "  price parse TEXT | price format VALUE STYLE DECIMALS\n"
    "  import FILE\n"
    "  export --quote TICKER:TYPE:CSV ... [--fields C,C,...] [--delim N] [--from D] [--to D] [--workers N]\n"
    "  scan --quote TICKER:TYPE:CSV ... --formula TEXT --from D --to D [--workers N]\n"
    "  system run [--rule N:TYPE:FORMULA ...] [--set FIELD=VALUE ...] [--record FILE] [--param V ...]\n"
    "             [--begin YYYY-MM-DD] [--end YYYY-MM-DD] --series FILE\n"
    "  system report --results FILE [--section N] [--row R]\n"
    "  system save --out FILE [--rule N:TYPE:FORMULA ...] [--set FIELD=VALUE ...]\n"
    "  chart dump FILE\n"
    "  suite dump FILE\n"
    "  portfolio save --out FILE [--column KIND[:INTS[:FLAGS[:DATE[:TEXT]]]] ...] [--row TICKER:TYPE[:F=V,...] ...]\n"
    "  portfolio cells --portfolio FILE [--quote TICKER:TYPE:CSV ...] [--document FILE ...]\n"
    "                  [--then-document FILE ...] [--holiday NAME:YYYY-MM-DD ...] [--today YYYY-MM-DD]\n"
    "  check CASE\n";
} // namespace

// Turns whatever the command throws into an exit status. Messages go to the error stream, so
// standard output holds only what the command printed.
int main(int argc, char** argv)
{
    using namespace vexil::probe;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // The order matters: the homes must be set before the context is built, and as locals are
        // destroyed in reverse, the context is gone before the folder is removed. Being inside the
        // try, a failed folder creation is reported like other errors and gives status 1.
        const PrivateHomes homes;
        const vexil::ProcessContext context;
        return RunProbe(args, std::cout);
    } catch (const UsageError& e) {
        // Handlers are tried from top to bottom, so the specific ones must stay above
        // std::exception.
        std::cerr << "vexil-probe: " << e.what() << '\n' << kUsage;
        return 2;
    } catch (const ProbeError& e) {
        std::cerr << "vexil-probe: " << e.what() << '\n';
        return 1;
    } catch (const BException& e) {
        std::cerr << "vexil-probe: error " << e.GetCode() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vexil-probe: " << e.what() << '\n';
        return 1;
    }
}
