// One golden case: command lines and the output the last one must print. Numbers compare
// at whole scaled units (1e-5); every other word exactly.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace vexil::probe {
namespace {
// Words of a command line; "double quotes" keep blanks inside one word, and \"
// is a double quote of the word itself (formulas quote their texts).
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word being empty, so that "" counts as a word: a "" b gives three
    // words, the middle one empty.
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the plain quote, inside and outside quotes alike. A backslash before any
        // other character is kept as it is.
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            // A quote only switches the mode and does not end the word, so ab"c d"e becomes the
            // single word abc de.
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        throw ProbeError("unbalanced quote in the command line");
    if (inWord)
        words.push_back(word);
    return words;
}

// Every comma or blank ends a word, so empty fields count: "1,,2" gives three words and an empty
// line gives one empty word. A lost column therefore changes the word count.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ',' || c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

// The whole word has to be used up: "12" and "1e3" are numbers, "12x" and the empty word are not.
// from_chars ignores the locale and takes no leading plus sign.
bool AsNumber(const std::string& word, double& value)
{
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// 1.5 and 1.50000 both round to 150000 and match, while 1.000004 and 1.000006 round to 100000 and
// 100001 and differ. If either word is not a number, the texts must be equal.
bool SameWord(const std::string& expected, const std::string& actual)
{
    double e = 0, a = 0;
    if (AsNumber(expected, e) && AsNumber(actual, a))
        return std::llround(e * 1e5) == std::llround(a * 1e5);
    return expected == actual;
}

bool SameLine(const std::string& expected, const std::string& actual)
{
    const auto e = SplitWords(expected), a = SplitWords(actual);
    if (e.size() != a.size())
        return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (!SameWord(e[i], a[i]))
            return false;
    return true;
}

// Carriage returns at line ends and blank lines at the end of the text do not count; blank lines
// in between do.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// A private folder for the files a case writes ($TMP in its command lines),
// removed with the case.
class CaseFolder
{
public:
    CaseFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexil-case-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer, and the path is taken afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw ProbeError("cannot create a temporary folder");
        mPath = pattern;
    }
    ~CaseFolder()
    {
        // The error_code form reports failure without throwing, as a destructor should not throw.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

// Runs the commands in order from the case's own folder, so its files are named
// relative to the case; the output of the last one is the case's result. The
// working folder is restored on every path.
std::string RunInFolder(const std::filesystem::path& folder, const std::vector<std::vector<std::string>>& commands)
{
    // Made before the folder changes, so it remembers the old one. It is also declared before
    // scratch and thus destroyed after it, also when a command throws.
    struct Restore
    {
        std::filesystem::path saved = std::filesystem::current_path();
        ~Restore() { std::filesystem::current_path(saved); }
    } restore;
    std::filesystem::current_path(folder);
    const CaseFolder scratch;
    std::ostringstream out;
    // Each command is copied, so replacing $TMP leaves the caller's list as it was.
    for (std::vector<std::string> command : commands) {
        for (std::string& word : command)
            for (size_t at; (at = word.find("$TMP")) != std::string::npos;)
                word.replace(at, 4, scratch.Path().string());
        // Drops the output of the command before, so only the last one's remains at the end.
        out.str("");
        const int status = RunProbe(command, out);
        if (status != 0)
            throw ProbeError("the case's command ended with status " + std::to_string(status));
    }
    return out.str();
}
} // namespace

int RunCheck(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() != 1)
        throw UsageError("check needs exactly one CASE");
    // Made absolute before the working folder changes. This also gives a bare file name a parent
    // folder, which would otherwise be empty.
    const std::filesystem::path casePath = std::filesystem::absolute(args[0]);
    std::ifstream file(casePath);
    if (!file)
        throw ProbeError("cannot read " + casePath.string());
    std::string line, expected;
    std::vector<std::vector<std::string>> commands;
    bool inExpected = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Asked first, so everything after the first ---- is expected output, even lines starting
        // with # or "probe ".
        if (inExpected)
            expected += line + '\n';
        else if (line == "----")
            inExpected = true;
        else if (line.rfind("probe ", 0) == 0)
            commands.push_back(SplitCommandLine(line.substr(6)));
        else if (!line.empty() && line[0] != '#')
            throw ProbeError("a case line is a # comment, the probe command line or ----: " + line);
    }
    if (commands.empty() || !inExpected)
        throw ProbeError(casePath.string() + ": a case needs a 'probe ...' line and a ---- line");
    // All commands are looked at before the first one runs. A nested check is refused because a
    // case could otherwise run itself without end.
    for (const auto& command : commands)
        if (command.empty() || command[0] == "check")
            throw ProbeError("a case line must run a probe command other than check");
    const auto want = Lines(expected);
    const auto got = Lines(RunInFolder(casePath.parent_path(), commands));
    // Runs to the longer of the two, so missing and surplus lines are both reported.
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "<end>";
        const std::string g = i < got.size() ? got[i] : "<end>";
        // The length tests come first: a real line reading "<end>" must not match the marker for a
        // text that has run out. Only the first difference is printed.
        if (i >= want.size() || i >= got.size() || !SameLine(w, g)) {
            out << "line " << (i + 1) << ": expected \"" << w << "\" got \"" << g << "\"\n";
            return 1;
        }
    }
    out << "ok\n";
    return 0;
}
} // namespace vexil::probe
