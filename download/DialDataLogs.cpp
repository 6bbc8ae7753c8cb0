#include "download/DialDataLogs.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/ErrorTexts.h"
#include "foundation/LineEnds.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"

#include <exception>
#include <optional>
#include <string>

namespace {

constexpr OSType kLogTextType = FourCharCode("TEXT");
constexpr OSType kLogAnyCreator = FourCharCode("????");

// The log's text, or nothing when there is none or it cannot be read.
std::optional<BCFString> ReadLog(const std::filesystem::path& folder, const char* name)
{
    try
    {
        BFile file(folder, BCFString(name));
        if (!file.Exists())
            return std::nullopt;
        BVector<char> bytes;
        (void)file.OpenDataFork(1);
        const OSStatus status = file.ReadAll(bytes);
        file.CloseDataFork();
        if (status != 0)
            return std::nullopt;
        return BCFString::FromUTF8(std::string_view(bytes.items.data(), bytes.items.size()));
    }
    catch (...)
    {
        return std::nullopt;
    }
}

// Why the log could not be written; empty when it was.
BCFString WriteLog(const std::filesystem::path& folder, const char* name, const BCFString& entry,
                   const BCFString& separator)
{
    BCFStringMut text(entry);
    if (const std::optional<BCFString> old = ReadLog(folder, name))
        text.Append(separator, &*old);
    // A log written before line feeds were used is converted whole, so the file has one kind of line end.
    const std::string bytes =
        vexil::download::CutToCharacters(vexil::WithLineFeeds(text), vexil::download::kLogCharacterLimit).ToUTF8();
    // The report is kept by the task whatever becomes of its log; the safe save
    // creates the file only once its whole text is written.
    try
    {
        BFile file(folder, BCFString(name), kLogAnyCreator, kLogTextType);
        vexil::StSafeSave::Save(file, [&bytes](BStream& stream) {
            stream.WriteBytes(bytes.data(), int32_t(bytes.size()));
        });
    }
    catch (const BException& e)
    {
        return GetErrorMessage(e);
    }
    catch (const std::exception& e)
    {
        return BCFString::FromUTF8(e.what());
    }
    return BCFString();
}

} // namespace

namespace vexil::download {

BCFString CutToCharacters(const BCFString& text, int32_t limit)
{
    const std::u16string_view units = text.View();
    if (int32_t(units.size()) <= limit)
        return text;
    size_t end = size_t(limit);
    // A high surrogate as the last unit kept would leave half a character.
    if (end > 0 && units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF)
        --end;
    return BCFString(std::u16string(units.substr(0, end)));
}

BCFString WriteDialDataLogs(const BCFString& report, const BCFString& distributions)
{
    std::filesystem::path folder;
    try
    {
        folder = GetDataFolders().logs;
    }
    catch (const BException& e)
    {
        return GetErrorMessage(e);
    }
    catch (const std::exception& e)
    {
        return BCFString::FromUTF8(e.what());
    }
    BCFString failure = WriteLog(folder, "Dial Data Results Log", report,
                                 BCFString("================================================\n\n"));
    if (distributions.IsNotEmpty()) {
        const BCFString more =
            WriteLog(folder, "Dial Data Mutual Fund Distributions Log", distributions, BCFString("----------\n"));
        if (!failure.IsNotEmpty())
            failure = more;
    }
    return failure;
}

} // namespace vexil::download
