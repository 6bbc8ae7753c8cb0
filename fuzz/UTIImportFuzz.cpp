// Feeds arbitrary text to the import's readers: the header tags, the layout
// detection and the job's line reader, each of which must accept anything.

#include "containers/BVector.h"
#include "foundation/BException.h"
#include "foundation/QuotedField.h"
#include "fuzz/FuzzDataFolder.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/UTILineReader.h"
#include "textimport/UTISourceHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The reader's fields cut the plain way, one field at a time: a field that begins
// with a closed quote is read as one, any other runs to the next delimiter and loses
// its blanks, then its quotes. The reader cuts most lines faster; it must agree.
std::vector<std::string> ReferenceFields(std::string_view line, char delimiter)
{
    std::vector<std::string> fields;
    std::string out(line.size(), '\0');
    size_t start = 0;
    for (;;)
    {
        const std::string_view rest = line.substr(start);
        size_t stop;
        if (const auto quoted = vexil::ReadQuotedField(rest, delimiter, out.data()))
        {
            fields.emplace_back(out.data(), quoted->length);
            stop = start + quoted->end;
        }
        else
        {
            stop = std::min(line.find(delimiter, start), line.size());
            std::string_view field = line.substr(start, stop - start);
            while (!field.empty() && field.front() == ' ')
                field.remove_prefix(1);
            while (!field.empty() && field.back() == ' ')
                field.remove_suffix(1);
            while (!field.empty() && field.front() == '"')
                field.remove_prefix(1);
            while (!field.empty() && field.back() == '"')
                field.remove_suffix(1);
            fields.emplace_back(field);
        }
        if (stop == line.size())
            return fields;
        start = stop + 1;
    }
}

// A "<SETTINGS>" tag looks its name up in the saved settings, which live in a
// process context: one over a private folder, made once.
void EnsureContext()
{
    vexil::fuzz::UsePrivateDataFolder();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureContext();
    if (size < 1 || size > 200000)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char delimiters[] = {'\t', ',', ' '};
    const char delimiter = delimiters[data[0] % 3];

    // The line reader: no field is longer than its line (a quoted one lies in the
    // reader, the others inside the line), and no line is longer than 255.
    vexil::UTILineReader reader(text, nullptr, delimiter);
    std::vector<std::string> lines;
    while (reader.NextLine())
    {
        const std::string_view line = reader.Line();
        if (line.size() > vexil::UTILineReader::kMaxLineLength || line.empty())
            __builtin_trap();
        reader.SplitFields();
        const std::vector<std::string> reference = ReferenceFields(line, delimiter);
        if (size_t(reader.FieldCount()) != reference.size())
            __builtin_trap();
        for (int32_t f = 1; f <= reader.FieldCount(); ++f)
        {
            const std::string_view field = reader.Field(f);
            if (field.size() > line.size() || field != reference[size_t(f - 1)])
                __builtin_trap();
        }
        if (lines.size() < 20)
            lines.emplace_back(line);
    }
    if (reader.LinesAccepted() != vexil::UTILineReader::CountLines(text, nullptr, delimiter))
        __builtin_trap();

    // The header tags change only settings they know, and never throw.
    CUTISettingsRec settings;
    settings.dateFormat = data[0] & 1;
    BCFString name("Saved");
    vexil::ApplySourceHeaderTags(lines, name, settings);

    // The layout detection either sets fields or throws its error.
    BVector<char> bytes;
    bytes.items.assign(text.begin(), text.end());
    try
    {
        vexil::DetectLayout(bytes, settings);
        for (int16_t code : settings.fields)
            if (code < 0 || code > 12)
                __builtin_trap();
    }
    catch (const BException&)
    {
    }
    return 0;
}
