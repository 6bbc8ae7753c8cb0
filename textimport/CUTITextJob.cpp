#include "textimport/CUTITextJob.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BPrice.h"
#include "foundation/ControlCharacters.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ProcessorTexts.h"
#include "textimport/UTILineReader.h"
#include "textimport/UTISourceHeader.h"



#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace {

constexpr int32_t kHeaderTagLines = 20;

std::atomic<size_t> gReadPieceSize{0};

BCFString FromBytes(std::string_view bytes)
{
    return BCFString::FromMacRoman(bytes);
}

// Equal texts; tickers and type letters are a few bytes, compared here for less
// than a call to memcmp costs, which every line pays.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() > 16)
        return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

// An error of one line: its code and the text the error entry shows.
struct CUTITextJob::LineError
{
    int32_t code = 0;
    BCFString text{""};
};

bool CUTITextJob::ImportTextFile(CUTIQueue& queue, int32_t id)
{
    std::unique_ptr<CUTITextJob> job(new CUTITextJob(queue, id));
    return job->Run();
}

void CUTITextJob::SetReadPieceSize(size_t bytes)
{
    gReadPieceSize.store(bytes, std::memory_order_relaxed);
}

size_t CUTITextJob::ReadPieceSize()
{
    const size_t set = gReadPieceSize.load(std::memory_order_relaxed);
    return set != 0 ? set : vexil::UTILineReader::kDefaultPieceSize;
}

CUTITextJob::CUTITextJob(CUTIQueue& queue, int32_t id) : CUTIJobRunner(queue, id)
{
}

bool CUTITextJob::Run()
{
    try
    {
        Start();
        ReadLines();
    }
    catch (const BException& e)
    {
        HandleJobError(e.GetCode(), GetErrorMessage(e));
    }
    catch (const LineError& e)
    {
        HandleJobError(e.code, e.text);
    }
    catch (const std::bad_alloc&)
    {
        HandleJobError(-108, GetErrorMessage(BException(-108)));
    }
    if (!mHeld.empty())
    {
        // A ticker created for lines that never came (the job ended first) keeps
        // its file, empty, as its create made it.
        WriteHeldFiles(mHeld.items);
        mHeld.clear();
    }
    if (mReader)
    {
        mOutcome.accepted = mReader->LinesAccepted();
        mOutcome.skipped = mReader->LinesSkipped();
    }
    mHolidays.reset();
    mMappings.reset();
    WriteImportReport(mQueue, mJob.id == 0 ? CUTIJob() : mJob, mOutcome);
    mQueue.SetState(vexil::kUTIStateIdle);
    return mKeepRunning;
}

void CUTITextJob::Start()
{
    LoadRunningJob(mOutcome.result);
    mStarted = true;
    const CUTISettingsRec& settings = mJob.settings;
    // A divisor that rounds to zero would store the division sentinel in quote files.
    if (settings.adjustFields && settings.adjustments.HasZeroDivisor())
        throw LineError{vexil::kUTIErrZeroDivisor, vexil::ProcessorText("An adjustment divides by zero.")};

    // The file is read in pieces into one buffer, once to count its lines and once to
    // import them: a buffer of the file's size would cost memory that grows with the
    // file, and clearing its fresh pages as much as the read itself.
    {
        BFile file(mJob.source);
        StOpenForRead open(file);
        mSourceLength = std::max(file.GetLength(), int32_t(0));
    }
    const BSkipLineRules* skip = settings.skipSpecificLines ? &settings.skipRules : nullptr;
    mQueue.SetLinesTotal(
        vexil::UTILineReader::CountLines(OpenSource(), ReadPieceSize(), skip, settings.GetDelimiterChar()));
    OpenFilters();
    PrepareColumns();
    mReader = std::make_unique<vexil::UTILineReader>(OpenSource(), ReadPieceSize(), skip,
                                                     settings.GetDelimiterChar());
    mQueue.SetState(vexil::kUTIStateImporting);
    mMergeMode = settings.existingDateAction == 0 ? vexil::kQuotesDBKeepExisting : 0;
}

vexil::UTILineReader::PieceSource CUTITextJob::OpenSource()
{
    struct Source
    {
        explicit Source(const std::filesystem::path& path) : file(path) {}
        BFile file;
        int32_t left = 0;
    };
    auto source = std::make_shared<Source>(mJob.source);
    BException::ThrowIfOSErr(source->file.OpenDataFork(BFile::kPermRead));
    source->left = mSourceLength;
    const BCFString name = mJob.fileName;
    return [source, name](char* into, size_t size) -> size_t {
        int32_t count = int32_t(std::min<size_t>(size, size_t(source->left)));
        if (count == 0)
            return 0;
        const OSStatus status = source->file.GetBytes(into, &count);
        if (status != vexil::kNoErr && status != source->file.ShortReadStatus())
            BException::ThrowIfOSErr(status);
        if (count == 0)
        {
            // Its last line as read now may be cut anywhere: the lines before it are
            // all this job imports.
            throw LineError{vexil::kUTIErrSourceShortened,
                            vexil::ProcessorText("The source file became shorter while it was imported: ") + name};
        }
        source->left -= count;
        return size_t(count);
    };
}

void CUTITextJob::OpenFilters()
{
    const CUTISettingsRec& settings = mJob.settings;
    const BCFString none = GetCommonString(110012);
    if (settings.filterHolidays && !settings.holidayFileName.IsEqual(none, false))
    {
        mHolidays = CHolidaysDB::GetHolidaysDB().GetHolidays(settings.holidayFileName);
        if (!mHolidays)
            throw LineError{vexil::kUTIErrNoHolidayFile,
                            vexil::ProcessorText("The specified Holidays file does not exist.")};
    }
    if (settings.mapTickers && !settings.mappingFileName.IsEqual(none, false))
    {
        mMappings = CTickerMappingDB::GetTickerMappingDB().GetMappings(settings.mappingFileName);
        if (!mMappings)
            throw LineError{vexil::kUTIErrNoMappingFile,
                            vexil::ProcessorText("The specified Mappings file does not exist.")};
    }
}

void CUTITextJob::PrepareColumns()
{
    const CUTISettingsRec& settings = mJob.settings;
    for (int32_t i = 0; i < vexil::kUTIColumnCount; ++i)
    {
        const int16_t code = settings.fields[size_t(i)];
        if (code > 0 && code <= vexil::kUTIFieldOpenInterest && code != 1 && code != 5)
            mColumn[size_t(code)] = i + 1;
    }
    for (int16_t code = vexil::kUTIFieldOpen; code <= vexil::kUTIFieldOpenInterest; ++code)
        mHasPriceColumns = mHasPriceColumns || mColumn[size_t(code)] != 0;
    if (mHasPriceColumns && mColumn[vexil::kUTIFieldDate] == 0)
    {
        if (settings.errorAction == 0)
            throw LineError{
                vexil::kUTIErrNoDateColumn,
                vexil::ProcessorText("None of the specified fields indicate which Date should be updated.")};
        AskDate();
    }
    if (mColumn[vexil::kUTIFieldTicker] == 0)
    {
        if (settings.errorAction == 0)
            throw LineError{
                vexil::kUTIErrNoTickerColumn,
                vexil::ProcessorText("None of the specified fields indicate which Ticker should be updated.")};
        AskTicker();
    }
}

void CUTITextJob::AskDate()
{
    BFile file(mJob.source);
    uint32_t modified = 0;
    try
    {
        modified = file.GetModificationDate();
    }
    catch (const BException&)
    {
    }
    BDate date = modified != 0 ? BDate(modified) : BDate::Now();
    if (date.GetHour() <= 3)
        date.Add(-int32_t(BDate::kSecondsPerDay));
    if (date.GetDayOfWeek() == 7)
        date.Add(-int32_t(BDate::kSecondsPerDay));
    else if (date.GetDayOfWeek() == 1)
        date.Add(-2 * int32_t(BDate::kSecondsPerDay));
    date.StripTime();
    UTIHaltDetails details;
    details.date = date;
    mQueue.Halt(details, vexil::kUTIStateHaltNeedDate);
    const intptr_t answer = mQueue.WaitForAnswer(mId, vexil::kUTIMsgDateAnswer);
    mOutcome.defaultDate = BDate(uint32_t(answer));
    mQueue.SetState(vexil::kUTIStateImporting);
}

void CUTITextJob::AskTicker()
{
    UTIHaltDetails details;
    const std::string stem = mJob.source.stem().string();
    if (stem.size() <= size_t(vexil::kMaxTickerLength))
        details.ticker = MakeTickerIDFromText(BCFString::FromUTF8(stem), 0);
    details.guessType = true;
    mQueue.Halt(details, vexil::kUTIStateHaltNeedTicker);
    std::unique_ptr<CTickerID> answer(
        reinterpret_cast<CTickerID*>(mQueue.WaitForAnswer(mId, vexil::kUTIMsgTickerAnswer)));
    if (answer)
        mOutcome.defaultTicker = *answer;
    mQueue.SetState(vexil::kUTIStateImporting);
}

std::string_view CUTITextJob::Column(int16_t field) const
{
    return mReader->Field(mColumn[size_t(field)]);
}

BCFString CUTITextJob::LineText() const
{
    const std::string_view line = mReader->Line();
    // Tabs stay: an error entry of a tab-delimited file shows its line as it was.
    return vexil::HasControlCharacter(line) ? FromBytes(vexil::EscapeControlCharacters(line, true)) : FromBytes(line);
}

void CUTITextJob::ReadLines()
{
    // A line read but not yet handled when a cancel arrives was encountered and never
    // reached a quote file: the report counts it as not reached.
    bool lineInHand = false;
    // The file found shorter than when the job began: the lines read before go in.
    std::optional<LineError> cut;
    try
    {
        for (;;)
        {
            try
            {
                if (!mReader->NextLine())
                    break;
            }
            catch (const LineError& e)
            {
                if (e.code != vexil::kUTIErrSourceShortened)
                    throw;
                cut = e;
                break;
            }
            lineInHand = true;
            mQueue.PollControl(mId);
            mQueue.SetLinesDone(mReader->LinesAccepted() + mReader->LinesSkipped());
            mQueue.SetErrorsSoFar(mOutcome.linesLost + int32_t(mOutcome.errors.size()));
            if (mReader->LinesAccepted() <= kHeaderTagLines && vexil::IsHeaderTagLine(mReader->Line()))
            {
                ++mOutcome.notImported;
                lineInHand = false;
                continue;
            }
            try
            {
                ProcessLine();
            }
            catch (const LineError& e)
            {
                HandleLineError(e);
            }
            lineInHand = false;
        }
        try
        {
            FlushTickerLines(nullptr, nullptr);
        }
        catch (const LineError& e)
        {
            HandleLineError(e);
        }
        if (cut)
            mOutcome.endedEarly = cut->text;
        mOutcome.result = vexil::kUTIResultCompleted;
    }
    catch (const BException& e)
    {
        // A cancel, removal or quit arriving between lines.
        if (lineInHand && mReader->LinesAccepted() > 0)
            ++mOutcome.notReached;
        HandleLineError(LineError{e.GetCode(), GetErrorMessage(e)});
    }
}

void CUTITextJob::ProcessLine()
{
    mReader->SplitFields();
    CTickerID ticker;
    // The name is kept between lines: a string made and dropped for every line costs
    // as much as reading one of its numbers.
    BCFString& name = mName;
    bool guessType = true;
    AssignTicker(ticker, name, guessType);
    // With price columns the date is read before anything is created, so a header
    // row ("Symbol,Date,...") is refused as a bad date and never becomes a ticker.
    const uint32_t date = mHasPriceColumns ? ParseDate() : 0;
    if (!mLastKnown)
        HandleNewSymbol(ticker, name, guessType);
    else if (mJob.settings.replaceSecurityNames && mColumn[vexil::kUTIFieldName] != 0)
        ReplaceSecurityName(ticker, name);
    if (!mHasPriceColumns)
    {
        ++mOutcome.notImported;
        return;
    }
    CQuoteLineRec line;
    FillQuoteLine(line, date);
    if (!mGroup.items.empty() &&
        ticker.GetSecType() == mGroupTicker.GetSecType() &&
        // The same stored bytes (a line of the group's ticker, copied) settle it
        // without reading the texts out.
        (ticker.GetTickerBytes() == mGroupTicker.GetTickerBytes() ||
         SameText(ticker.GetTickerView(), mGroupTicker.GetTickerView())))
    {
        mGroup.Insert(line);
        return;
    }
    if (mGroup.items.empty())
    {
        mGroupTicker = ticker;
        mGroup.Insert(line);
        return;
    }
    FlushTickerLines(&ticker, &line);
}

void CUTITextJob::AssignTicker(CTickerID& ticker, BCFString& name, bool& guessType)
{
    const std::string_view tickerText =
        mColumn[vexil::kUTIFieldTicker] ? Column(vexil::kUTIFieldTicker) : std::string_view();
    const std::string_view typeText = mColumn[vexil::kUTIFieldType] ? Column(vexil::kUTIFieldType) : std::string_view();
    // The texts of the last line's ticker passed every check below.
    const bool same = !mLastTicker.IsEmpty() && mColumn[vexil::kUTIFieldTicker] != 0 &&
                      SameText(tickerText, mLastTickerText) && SameText(typeText, mLastTypeText);
    // A control character (a NUL, a tab in a comma file) is nothing a ticker or a
    // name can hold; the report shows it escaped.
    if (!same && vexil::HasControlCharacter(tickerText))
    {
        mLastTicker = CTickerID();
        throw LineError{vexil::kUTIErrBadTicker, FromBytes(vexil::EscapeControlCharacters(tickerText))};
    }
    if (mColumn[vexil::kUTIFieldName] != 0 && vexil::HasControlCharacter(Column(vexil::kUTIFieldName)))
        throw LineError{vexil::kUTIErrBadName, FromBytes(vexil::EscapeControlCharacters(Column(vexil::kUTIFieldName)))};
    if (same)
    {
        ticker = mLastTicker;
        guessType = mLastGuessType;
    }
    else
    {
        guessType = true;
        if (mColumn[vexil::kUTIFieldTicker] == 0)
        {
            ticker = mOutcome.defaultTicker;
            guessType = false;
        }
        else
        {
            int16_t type = 0;
            if (mColumn[vexil::kUTIFieldType] != 0 && !typeText.empty())
                type = CSecurityType::GetSecTypeFromLetter(static_cast<unsigned char>(typeText[0]));
            if (type != 0)
                guessType = false;
            ticker = tickerText.size() <= size_t(vexil::kMaxTickerLength)
                         ? MakeTickerIDFromText(FromBytes(tickerText), type)
                         : CTickerID();
            if (mMappings && !ticker.IsEmpty() && TranslateTicker(*mMappings, ticker))
                guessType = false;
        }
        ticker.InferSecType();
        if (ticker.IsEmpty())
        {
            mLastTicker = CTickerID();
            throw LineError{vexil::kUTIErrBadTicker,
                            FromBytes(mColumn[vexil::kUTIFieldTicker] ? tickerText : mReader->Line())};
        }
        bool known = IsHeld(ticker);
        if (!known && guessType)
        {
            if (const int16_t held = FindHeldSecType(ticker); held != 0)
            {
                ticker.SetSecType(held);
                known = true;
            }
        }
        mLastTickerText.assign(tickerText);
        mLastTypeText.assign(typeText);
        mLastTicker = ticker;
        mLastGuessType = guessType;
        mLastKnown = known;
    }
    // The name serves a new ticker or a name to replace only: most lines need none.
    if (!mLastKnown || (mJob.settings.replaceSecurityNames && mColumn[vexil::kUTIFieldName] != 0))
        name = mColumn[vexil::kUTIFieldName] ? FromBytes(Column(vexil::kUTIFieldName)) : ticker.GetTicker();
}

bool CUTITextJob::IsHeld(const CTickerID& ticker) const
{
    return mHeld.FindItem(ticker) >= 0 || CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker);
}

int16_t CUTITextJob::FindHeldSecType(const CTickerID& ticker) const
{
    // The first type in the guess's order that the database lists or this import
    // created, so a ticker whose file still waits for its lines is found as it
    // would be once they are written.
    const int16_t listed = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(ticker);
    const int16_t last = listed != 0 ? int16_t(listed - 1) : vexil::kSecTypeCount;
    CTickerID probe;
    for (int16_t secType = 1; secType <= last && !mHeld.empty(); ++secType)
    {
        probe.Set(ticker.GetTickerBytes(), secType);
        if (mHeld.FindItem(probe) >= 0)
            return secType;
    }
    return listed;
}

void CUTITextJob::HandleNewSymbol(CTickerID& ticker, BCFString& name, bool guessType)
{
    const int16_t action = mJob.settings.newSymbolAction;
    const LineError unknown{vexil::kUTIErrUnknownTicker, ticker.GetDescription()};
    if (action == 3)
    {
        CQFileRec record;
        record.ticker = ticker;
        record.SetName(name);
        CreateNewSymbolFile(record);
        return;
    }
    if (action != 2 || mDeclined.FindItem(ticker) >= 0)
        throw unknown;
    mQueue.Halt(UTIHaltDetails{BDate(), ticker, name, LineText(), guessType}, vexil::kUTIStateHaltNewSymbol);
    std::unique_ptr<CQFileRec> answer(
        reinterpret_cast<CQFileRec*>(mQueue.WaitForAnswer(mId, vexil::kUTIMsgNewSymbolAnswer)));
    mQueue.SetState(vexil::kUTIStateImporting);
    if (!answer || answer->ticker.IsEmpty())
    {
        mDeclined.Insert(ticker);
        throw unknown;
    }
    ticker = answer->ticker;
    name = answer->GetName();
    CreateNewSymbolFile(*answer);
}

void CUTITextJob::CreateNewSymbolFile(const CQFileRec& record)
{
    // The file is written once, with its first lines, unless something may look
    // for it before they come: a line without prices brings none, and a name to
    // replace reads the ticker's record.
    const bool linesFollow =
        mHasPriceColumns && !(mJob.settings.replaceSecurityNames && mColumn[vexil::kUTIFieldName] != 0);
    try
    {
        mQueue.GetWriter().CreateFile(record, linesFollow);
    }
    catch (const BException& e)
    {
        mLastTicker = CTickerID();
        throw LineError{vexil::kUTIErrCreateFailed, GetErrorMessage(e)};
    }
    if (linesFollow)
        mHeld.Insert(record.ticker);
    mOutcome.addedTickers.Insert(record.ticker);
    mLastTicker = record.ticker;
    mLastKnown = true;
}

void CUTITextJob::ReplaceSecurityName(const CTickerID& ticker, const BCFString& name)
{
    // A name the quote file cannot hold (empty, or 50 characters or more) is left out.
    if (name.GetLength() == 0 || name.GetLength() >= 50)
        return;
    try
    {
        CVadovuRurozeRec record = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(ticker);
        CQFileRec probe;
        probe.name = record.name;
        if (probe.GetName().IsEqual(name, false))
            return;
        QFileReadHandle file(ticker);
        const CQFileRec old = file->spec;
        file.Release();
        CQFileRec renamed = old;
        renamed.SetName(name);
        mQueue.GetWriter().ChangeFile(old, renamed);
    }
    catch (...)
    {
        // Renaming is a courtesy; the line imports all the same.
    }
}

uint32_t CUTITextJob::ParseDate()
{
    if (mColumn[vexil::kUTIFieldDate] == 0)
        return mOutcome.defaultDate.GetSeconds();
    const std::string_view text = Column(vexil::kUTIFieldDate);
    bool pastLast = false;
    const uint32_t date = mDates.Parse(text, mJob.settings.dateFormat == 1, pastLast);
    if (pastLast)
        throw LineError{vexil::kUTIErrDatePastLast, FromBytes(text)};
    if (date == 0)
        throw LineError{vexil::kUTIErrBadDate, FromBytes(text)};
    return date;
}

void CUTITextJob::FillQuoteLine(CQuoteLineRec& line, uint32_t date)
{
    const CUTISettingsRec& settings = mJob.settings;
    const BDate day(date);
    if (settings.filterWeekends && day.IsWeekend())
        throw LineError{vexil::kUTIErrWeekend, BCFString("")};
    if (mHolidays && IsHolidayDate(*mHolidays, day))
        throw LineError{vexil::kUTIErrHoliday, BCFString("")};
    line.date = date;
    FillQuotePrices(*mReader, mColumn, settings.numberFormat, line);
    if (settings.adjustFields)
        settings.adjustments.Apply(line);
}

void CUTITextJob::FlushTickerLines(const CTickerID* newTicker, const CQuoteLineRec* newLine)
{
    const CTickerID flushed = mGroupTicker;
    const int32_t held = mGroup.items.empty() ? -1 : mHeld.FindItem(flushed);
    try
    {
        FlushGroup(newTicker, newLine, mMergeMode, mOutcome.existingSkipped, mOutcome.linesLost);
    }
    catch (const BException& e)
    {
        if (held >= 0)
        {
            // Its lines are lost, but the ticker was created: its file is written
            // empty.
            mHeld.items.erase(mHeld.items.begin() + held);
            WriteHeldFiles({&flushed, 1});
        }
        throw LineError{vexil::kUTIErrMergeFailed, GetErrorMessage(e)};
    }
    if (held >= 0)
        mHeld.items.erase(mHeld.items.begin() + held);
}

void CUTITextJob::HandleLineError(const LineError& error)
{
    switch (error.code)
    {
    case vexil::kUTIErrCancelled:
        mOutcome.result = vexil::kUTIResultCancelled;
        throw LineError{vexil::kUTIErrLoopEnded, BCFString("")};
    case vexil::kUTIErrRemoved:
        mOutcome.result = vexil::kUTIResultRemoved;
        throw LineError{vexil::kUTIErrLoopEnded, BCFString("")};
    case vexil::kUTIErrQuit:
        mOutcome.result = vexil::kUTIResultQuit;
        throw LineError{vexil::kUTIErrLoopEnded, BCFString("")};
    case vexil::kUTIErrWeekend:
        ++mOutcome.weekendFiltered;
        return;
    case vexil::kUTIErrHoliday:
        ++mOutcome.holidayFiltered;
        return;
    case vexil::kUTIErrNoPrices:
        return;
    default:
        break;
    }
    BCFString message;
    switch (error.code)
    {
    case vexil::kUTIErrBadTicker:
        message = vexil::ProcessorText("Invalid Ticker Symbol Field:  ") + error.text;
        break;
    case vexil::kUTIErrBadDate:
        message = vexil::ProcessorText("Invalid Date Field:  ") + error.text;
        break;
    case vexil::kUTIErrBadName:
        message = vexil::ProcessorText("Invalid Name Field:  ") + error.text;
        break;
    case vexil::kUTIErrDatePastLast:
        message = vexil::ProcessorText("Date later than 12/31/2039:  ") + error.text;
        break;
    case vexil::kUTIErrUnknownTicker:
        message = vexil::ProcessorText("Ticker does not exist in your database:  ") + error.text;
        break;
    default:
        message = error.text;
        break;
    }
    message = message + BCFString("\r");
    if (mOutcome.errors.size() < size_t(vexil::kUTIMaxReportErrors))
        mOutcome.errors.push_back(error.code == vexil::kUTIErrMergeFailed
                                      ? message
                                      : message + BCFString("  ") + LineText() + BCFString("\r"));
    else
        mOutcome.errors.emplace_back("");

    const CUTISettingsRec& settings = mJob.settings;
    if (settings.errorAction != 1 || (settings.newSymbolAction == 2 && error.code == vexil::kUTIErrUnknownTicker))
        return;
    mQueue.Halt(UTIHaltDetails{BDate(), CTickerID(), message, LineText(), false}, vexil::kUTIStateHaltError);
    try
    {
        mQueue.WaitForAnswer(mId, vexil::kUTIMsgGo);
    }
    catch (const BException& e)
    {
        HandleLineError(LineError{e.GetCode(), BCFString("")});
    }
    mQueue.SetState(vexil::kUTIStateImporting);
}

void CUTITextJob::WriteHeldFiles(std::span<const CTickerID> tickers)
{
    try
    {
        mQueue.GetWriter().WriteHeldFiles();
    }
    catch (const BException&)
    {
    }
    // A file that could not be written, now or when the writer idled, leaves its
    // ticker out of the database, and so out of the report's added tickers.
    for (const CTickerID& ticker : tickers)
        if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
            ForgetAddedTicker(ticker);
}

void CUTITextJob::ForgetAddedTicker(const CTickerID& ticker)
{
    const int32_t at = mOutcome.addedTickers.FindItem(ticker);
    if (at >= 0)
        mOutcome.addedTickers.items.erase(mOutcome.addedTickers.items.begin() + at);
}

void CUTITextJob::HandleJobError(int32_t code, const BCFString& message)
{
    if (code == vexil::kUTIErrLoopEnded)
    {
        // The last ticker's lines were never merged. A ticker this job created for
        // them holds no lines, so it is not reported as added.
        mOutcome.notReached += mGroup.GetCount();
        if (mGroup.GetCount() > 0 && CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mGroupTicker).count == 0)
            ForgetAddedTicker(mGroupTicker);
        return;
    }
    if (code == vexil::kUTIErrCancelled && mStarted)
    {
        // Cancelled before its first line (while it asked for a date, say): the
        // report says nothing was imported. A job cancelled while it waited to be
        // released never started and leaves none.
        mOutcome.result = vexil::kUTIResultCancelled;
        return;
    }
    EndWithError(code, message, mOutcome.result, mOutcome.failureMessage, mOutcome.notImported);
}
