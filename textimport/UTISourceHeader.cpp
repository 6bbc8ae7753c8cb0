/*
 * Completes a set of import settings from the text file they will be used on. Detection reads a
 * sample from the middle of the data and guesses the delimiter and the column fields; the tagged
 * lines at the top are then laid over the result, so what the file states outranks what was
 * guessed. Tag lines are matched in a cleaned, upper-cased form, but their values are cut from the
 * original line. DetectLayout throws when it finds nothing to sample, and its caller
 * AutoDetectSettings turns that into a default layout, while ReadSourceHeader ends silently on an
 * error.
 */
#include "textimport/UTISourceHeader.h"

#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BPrice.h"
#include "foundation/BTextParserDelimitted.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CSecurityType.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/CUTISpecsDB.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace vexil {
namespace {

constexpr int32_t kHeaderMaxBytes = 5100;
constexpr size_t kHeaderMaxLines = 20;
constexpr int32_t kDetectMaxBytes = 51000;
constexpr int32_t kDetectMaxLines = 200;
// In seconds, about eleven and a half days. A field that parses to a smaller count is not taken
// for a date.
constexpr uint32_t kMinDetectedDate = 1000000;
// Detection found no record with fields (caught by AutoDetectSettings).
constexpr int32_t kNoSampleRecord = -50;

// The position of a tag here is its index into the values array of ApplySourceHeaderTags, so a
// change of order must be made there too. Each tag ends in '>', so none is a prefix of another.
constexpr std::array<std::string_view, 8> kTags = {"<SETTINGS>",      "<DELIM>",  "<FIELDS>",
                                                   "<DATES>",         "<NUMBERS>", "<EXISTINGDATES>",
                                                   "<ERRORS>",        "<NEWSYMBOLS>"};

// Lets tags match whatever their case or spacing: "< Delim > tab" becomes "<DELIM>TAB". The cast
// to unsigned char is needed because toupper is undefined for negative values, which bytes above
// 127 may have.
std::string Cleaned(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != ' ' && c != '\t')
            out.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The value of a tag: from the first occurrence, after the line's first '>', of the
// character that follows the tag in the cleaned line; at most 255 bytes, trailing
// spaces and then trailing tabs removed.
std::string TagValue(std::string_view line, char first)
{
    // Works on the original line so that inner spaces survive. "<Errors>  show alert" cleans to
    // "<ERRORS>SHOWALERT", so first is 'S' and the value is "show alert", which matches its
    // keyword once upper-cased.
    const size_t close = line.find('>');
    if (close == std::string_view::npos)
        return {};
    size_t start = close + 1;
    while (start < line.size() && std::toupper(static_cast<unsigned char>(line[start])) != first)
        ++start;
    std::string value(line.substr(start, 255));
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    while (!value.empty() && value.back() == '\t')
        value.pop_back();
    return value;
}

// The comparison is exact, so callers pass upper-cased text. An empty result means an unknown
// word, which lets the caller keep its present setting.
template <size_t N>
std::optional<int16_t> Keyword(const std::string& value, const std::array<std::pair<std::string_view, int16_t>, N>& map)
{
    for (const auto& [word, code] : map)
        if (value == word)
            return code;
    return std::nullopt;
}

std::optional<std::array<int16_t, kUTIColumnCount>> ParseFieldList(const std::string& value)
{
    static constexpr std::array<std::pair<std::string_view, int16_t>, 12> kWords = {{{"IGNORE", 0},
                                                                                     {"SYMBOL", 2},
                                                                                     {"TICKER", 2},
                                                                                     {"TYPE", 3},
                                                                                     {"NAME", 4},
                                                                                     {"DATE", 6},
                                                                                     {"OPEN", 7},
                                                                                     {"HIGH", 8},
                                                                                     {"LOW", 9},
                                                                                     {"CLOSE", 10},
                                                                                     {"VOLUME", 11},
                                                                                     {"OPENINT", 12}}};
    // Starts as all 0, the code of IGNORE, so columns after the last word of a short list are
    // ignored.
    std::array<int16_t, kUTIColumnCount> fields{};
    size_t column = 0;
    size_t i = 0;
    auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (i < value.size())
    {
        // A run of separators counts as one: "DATE,,CLOSE" puts DATE in the first column and CLOSE
        // in the second. A column to be passed over must be written as IGNORE.
        while (i < value.size() && isSeparator(value[i]))
            ++i;
        size_t end = i;
        while (end < value.size() && !isSeparator(value[end]))
            ++end;
        // Only separators were left, so the list ends here without adding a column.
        if (end == i)
            break;
        const auto code = Keyword(value.substr(i, end - i), kWords);
        if (!code)
            return std::nullopt;   // one unknown word discards the whole list
        // Words beyond the last column are not stored, yet they have been checked above, so an
        // unknown one there still rejects the list.
        if (column < fields.size())
            fields[column] = *code;
        ++column;
        i = end;
    }
    return fields;
}

} // namespace

bool IsHeaderTagLine(std::string_view line)
{
    if (line.size() < 4)
        return false;
    // Cleaning at most 64 characters bounds the work on very long lines. The longest tag has 15,
    // which leaves room for scattered blanks.
    const std::string cleaned = Cleaned(line.substr(0, 64));
    return std::any_of(kTags.begin(), kTags.end(),
                       [&cleaned](std::string_view tag) { return cleaned.starts_with(tag); });
}

void ApplySourceHeaderTags(const std::vector<std::string>& lines, BCFString& settingsName, CUTISettingsRec& settings)
{
    // All values are gathered before one is applied. This way a "<DELIM>" line standing above
    // "<SETTINGS>" still overrides the saved settings instead of being overwritten by them.
    std::array<std::optional<std::string>, kTags.size()> values;
    for (const std::string& line : lines)
    {
        const std::string cleaned = Cleaned(line);
        for (size_t t = 0; t < kTags.size(); ++t)
        {
            // The first line that gives a tag a value wins. A tag with nothing after it is passed
            // over, so a later line can still supply the value, and the character after the tag
            // exists when it is read below.
            if (values[t] || !cleaned.starts_with(kTags[t]) || cleaned.size() <= kTags[t].size())
                continue;
            values[t] = TagValue(line, cleaned[kTags[t].size()]);
            break;
        }
    }

    if (values[0])
    {
        const BCFString name = BCFString::FromMacRoman(*values[0]);
        CUTISpecsDB& db = CUTISpecsDB::GetDB();
        // An unknown name changes nothing. A known one replaces the whole record, including a
        // delimiter and fields just detected.
        if (db.ItemExists(name))
        {
            settingsName = name;
            settings = db.GetSettings(name);
        }
    }

    using Map2 = std::array<std::pair<std::string_view, int16_t>, 2>;
    using Map3 = std::array<std::pair<std::string_view, int16_t>, 3>;
    using Map4 = std::array<std::pair<std::string_view, int16_t>, 4>;
    bool changed = false;
    // An unknown keyword leaves both the target and changed alone, so a misspelt value cannot
    // detach the settings from their saved name.
    auto set = [&changed](int16_t& target, std::optional<int16_t> code) {
        if (code)
        {
            target = *code;
            changed = true;
        }
    };
    // The same codes as at the end of DetectLayout: 0 tab, 1 comma, 2 space.
    if (values[1])
        set(settings.delimiter, Keyword(Upper(*values[1]), Map3{{{"TAB", 0}, {"COMMA", 1}, {"SPACE", 2}}}));
    if (values[2])
        if (auto fields = ParseFieldList(Upper(*values[2])))
        {
            settings.fields = *fields;
            changed = true;
        }
    if (values[3])
        set(settings.dateFormat, Keyword(Upper(*values[3]), Map2{{{"USA", 0}, {"INTL", 1}}}));
    if (values[4])
        set(settings.numberFormat,
            Keyword(Upper(*values[4]), Map4{{{"USA", 0}, {"EUROPE", 2}, {"FRANCE", 3}, {"SWISS", 4}}}));
    if (values[5])
        set(settings.existingDateAction, Keyword(Upper(*values[5]), Map2{{{"SKIP", 0}, {"REPLACE", 1}}}));
    if (values[6])
        set(settings.errorAction, Keyword(Upper(*values[6]), Map2{{{"LOG", 0}, {"SHOW ALERT", 1}}}));
    if (values[7])
        set(settings.newSymbolAction,
            Keyword(Upper(*values[7]), Map3{{{"SKIP", 0}, {"SHOW ALERT", 2}, {"AUTO CREATE", 3}}}));
    // The record may no longer equal the saved one, so it must not carry its name. This holds even
    // when a tag repeats the value already there.
    if (changed)
        settingsName = BCFString("");
}

void ReadSourceHeader(const std::filesystem::path& file, BCFString& settingsName, CUTISettingsRec& settings)
{
    try
    {
        // Runs before the tags are applied, as it overwrites the delimiter and all fields.
        if (settings.autoDetect)
            AutoDetectSettings(file, settings);
        BFile source(file);
        // The parser is given a pointer to the skip rules inside settings. Reading therefore ends
        // before ApplySourceHeaderTags, which may replace the whole record.
        BTextParser parser(source, settings.skipSpecificLines ? &settings.skipRules : nullptr, kHeaderMaxBytes, true);
        std::vector<std::string> lines;
        while (lines.size() < kHeaderMaxLines && parser.NextRecord(false))
        {
            const LStr255& line = parser.fields[0];
            // The text is a Pascal string whose first byte is the length, hence the + 1.
            lines.emplace_back(reinterpret_cast<const char*>(line.ConstTextPtr() + 1), line.Length());
        }
        ApplySourceHeaderTags(lines, settingsName, settings);
    }
    catch (...)
    {
        // The settings keep what was set before the error.
    }
}

void AutoDetectSettings(const std::filesystem::path& file, CUTISettingsRec& settings)
{
    try
    {
        BFile source(file);
        BVector<char> bytes;
        {
            StOpenForRead open(source);
            BException::ThrowIfOSErr(source.ReadUpTo(bytes, kDetectMaxBytes));
        }
        DetectLayout(bytes, settings);
    }
    catch (...)
    {
        // Earlier values do not survive a failure: the caller gets this fixed layout, not a
        // previous file's delimiter or columns. Other settings stay as they were.
        settings.delimiter = 0;
        settings.fields.fill(0);
    }
}

namespace {

// What one column of the sample was taken for. Numeric columns are settled last, because their
// meaning depends on how many there are and how their values compare.
struct FieldClass
{
    bool isText = false;
    int16_t code = -1;   // -1: a numeric column, its code given later
};

// The view points into the field's own buffer, so it must be copied before the parser moves to the
// next record.
std::string_view View(const LStr255& field)
{
    return {reinterpret_cast<const char*>(field.ConstTextPtr() + 1), field.Length()};
}

// The codes of m numeric columns, left to right.
std::vector<int16_t> NumericFields(const std::vector<BPrice>& n, bool priceList)
{
    // Chooses by the number of columns and then by magnitude: prices of one day lie close
    // together, while a volume is usually far larger. The result has exactly one code for each
    // number.
    const size_t m = n.size();
    switch (m)
    {
    case 0:
        return {};
    case 1:
        return {kUTIFieldClose};
    case 2:
        return {kUTIFieldClose, kUTIFieldVolume};
    case 3:
        if (priceList)
            return {kUTIFieldClose, kUTIFieldHigh, kUTIFieldLow};
        return {kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose};
    case 4:
        if (priceList)
            return {kUTIFieldClose, kUTIFieldHigh, kUTIFieldLow, kUTIFieldVolume};
        // A leading number far above the last is a volume: with 5000, 12, 10, 11 the test is 5000
        // > 27.5, giving volume, high, low, close.
        if (n[0] > n[3] * 2.5)
            return {kUTIFieldVolume, kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose};
        // Read as open, high, low, close, the fourth number could not exceed the second, since a
        // close is never above the high. 12, 10, 11, 5000 breaks that, so the last is the volume.
        if (n[3] > n[1])
            return {kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose, kUTIFieldVolume};
        return {kUTIFieldOpen, kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose};
    case 5:
        // A last column of 0 is excluded because nearly any first number would exceed 2.5 times
        // it. 10, 12, 9, 11, 0 thus goes on to the ordinary order with a volume of 0.
        if (!(n[4] == 0.0) && n[0] > n[4] * 2.5)
            return {kUTIFieldVolume, kUTIFieldOpen, kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose};
        // A fourth number above twice the first is no close: 12, 10, 11, 5000, 300 reads as high,
        // low, close, volume, open interest.
        if (n[3] > n[0] * 2.0)
            return {kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose, kUTIFieldVolume, kUTIFieldOpenInterest};
        return {kUTIFieldOpen, kUTIFieldHigh, kUTIFieldLow, kUTIFieldClose, kUTIFieldVolume};
    default:
    {
        std::vector<int16_t> codes = {kUTIFieldOpen,  kUTIFieldHigh,   kUTIFieldLow,
                                      kUTIFieldClose, kUTIFieldVolume, kUTIFieldOpenInterest};
        // Pads with Ignore from the seventh number on.
        codes.resize(m, kUTIFieldIgnore);
        return codes;
    }
    }
}

// Whether a record's fields hold a date detection would take and a number beside it.
bool ReadsAsQuote(const std::vector<std::string>& fields, bool international, int16_t numberFormat)
{
    bool date = false, number = false;
    for (const std::string& field : fields)
    {
        const uint32_t seconds = BDate::ParseBytes(field, international, false).GetSeconds();
        // The field taken as the date does not count as the number too. "0" is accepted by its
        // text, because the parser's result of 0 also stands for something that is not a number.
        if (!date && seconds >= kMinDetectedDate && field.size() >= 3 && field.size() <= 11)
            date = true;
        else if (field == "0" || !(BPrice::ParseBytesWithStyle(field, numberFormat) == 0.0))
            number = true;
    }
    return date && number;
}

} // namespace

void DetectLayout(const BVector<char>& bytes, CUTISettingsRec& settings)
{
    const BSkipLineRules* skip = settings.skipSpecificLines ? &settings.skipRules : nullptr;
    int32_t lineCount = 0;
    bool priceList = false;
    {
        // A first pass in a parser of its own, counting lines and looking for the price list mark
        // in the first four; the second parser then starts again from the top.
        BTextParser lines(bytes, skip);
        while (lineCount < kDetectMaxLines && lines.NextRecord(false))
        {
            if (lineCount < 4 && View(lines.fields[0]).find("!Type:Prices") != std::string_view::npos)
                priceList = true;
            ++lineCount;
        }
    }

    BTextParserDelimitted parser(bytes, skip, 0, true, true);
    // As the import job reads its lines: a quoted "1,460,499" is one field.
    parser.UseQuotedFields();
    const int32_t skipRecords = lineCount >= 12 ? (lineCount - 10) / 2 - 1 : 0;
    for (int32_t i = 0; i < skipRecords && parser.NextRecord(true); ++i)
    {
    }
    // The sample is the record with the most fields, the longest among equals; but a
    // record that reads as a quote (a date and a number) wins over any that does not,
    // so a header row wider than the body never becomes the layout.
    const bool international = settings.dateFormat == 1;
    std::vector<std::string> sample;
    size_t sampleLength = 0;
    bool sampleIsQuote = false;
    std::vector<std::string> record;
    for (int32_t i = 0; i < 10 && parser.NextRecord(true); ++i)
    {
        const size_t length = parser.fields[0].Length();
        const size_t count = size_t(parser.fieldCount);
        // fields[0] is the whole record and the columns start at 1.
        record.clear();
        for (size_t f = 1; f <= count; ++f)
            record.emplace_back(View(parser.fields[f]));
        const bool isQuote = ReadsAsQuote(record, international, settings.numberFormat);
        if (sample.empty() || (isQuote && !sampleIsQuote) ||
            (isQuote == sampleIsQuote &&
             (count > sample.size() || (count == sample.size() && length > sampleLength))))
        {
            // The swap hands the old sample to record, which is cleared on the next turn, so no
            // strings are copied.
            sample.swap(record);
            sampleLength = length;
            sampleIsQuote = isQuote;
        }
    }
    if (sample.empty())
        throw BException(kNoSampleRecord);

    const size_t n = std::min(sample.size(), size_t(kUTIColumnCount));
    std::vector<FieldClass> classes(n);
    std::vector<BPrice> numbers;
    bool hasDate = false, hasName = false, hasTicker = false, hasType = false;
    for (size_t i = 0; i < n; ++i)
    {
        const std::string_view field = sample[i];
        const size_t length = field.size();
        const uint32_t date = BDate::ParseBytes(field, international, false).GetSeconds();
        const BPrice number = BPrice::ParseBytesWithStyle(field, settings.numberFormat);
        // Text is what gives neither a number nor a date. A real zero has to be recognised by its
        // spelling.
        const bool isText = number == 0.0 && field != "0" && field != "0.0" && date == 0;
        const bool hasSeparator = field.find_first_of("/- ") != std::string_view::npos;
        FieldClass& c = classes[i];
        // Until a date is found, one with a separator such as "1/2/2003" is taken at 3 to 11
        // characters. Without a separator only 6 or 8 characters qualify, since plain digits could
        // as well be a number. After the first date, later ones are treated as numbers.
        if (!hasDate && length >= 3 && length <= 11 && hasSeparator && !isText && date >= kMinDetectedDate)
            c.code = kUTIFieldDate;
        else if (!isText && (hasDate || (length != 6 && length != 8) || date < kMinDetectedDate))
            c.code = -1;
        else if (!isText)
            c.code = kUTIFieldDate;
        else
            c.isText = true;

        if (c.code == kUTIFieldDate)
        {
            hasDate = true;
            continue;
        }
        if (!c.isText)
        {
            numbers.push_back(number);
            continue;
        }
        const bool typeLetter = length == 1 && field != "D" && field != "d" &&
                                CSecurityType::GetSecTypeFromLetter(static_cast<unsigned char>(field[0])) != 0;
        // The order of these tests decides the meaning. With "ABC", "S" and "Acme Widgets" the
        // first becomes the ticker, "S" the type if it is a known type letter, and the rest the
        // name. Text of 18 or more characters is taken as the name even before a ticker is found.
        if (length >= 18 && !hasName)
        {
            c.code = kUTIFieldName;
            hasName = true;
        }
        else if (!hasTicker)
        {
            c.code = kUTIFieldTicker;
            hasTicker = true;
        }
        else if (typeLetter && !hasType)
        {
            c.code = kUTIFieldType;
            hasType = true;
        }
        else if (field == "D" || field == "d" || hasName)
            c.code = kUTIFieldIgnore;
        else
        {
            c.code = kUTIFieldName;
            hasName = true;
        }
    }

    const std::vector<int16_t> numericCodes = NumericFields(numbers, priceList);
    settings.fields.fill(0);
    size_t next = 0;
    // Each text or date column has a code by now, so the columns still at -1 match numericCodes
    // one for one and next cannot run past its end.
    for (size_t i = 0; i < n; ++i)
        settings.fields[i] = classes[i].code >= 0 ? classes[i].code : numericCodes[next++];
    const char delimiter = parser.GetDelimiter();
    settings.delimiter = delimiter == ' ' ? 2 : (delimiter == ',' ? 1 : 0);
}

} // namespace vexil
