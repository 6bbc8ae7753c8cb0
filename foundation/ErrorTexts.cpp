/*
 * Turns error codes and exceptions into English sentences for alerts and for the console.
 * GetErrorTexts does the main work: it picks a branch by the exception's domain, then by its code,
 * and joins looked-up fragments into a title and a detail. GetErrorTitle, GetErrorDetail and
 * GetErrorMessage each run it afresh and keep the part they need. ReportCaughtException sends the
 * joined message to LogMessage. The functions share no changing state, but the fragments depend on
 * each other's spaces and full stops.
 */
#include "foundation/ErrorTexts.h"

#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BOTTCP.h"
#include "foundation/CommonStrings.h"
#include "foundation/FileDamage.h"
#include "foundation/MacRoman.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Has no full stop because it serves two places: as a detail, where GetErrorMessage adds the stop,
// and as a title, where GetErrorTexts appends it.
constexpr const char* kLockDamagedText = "The document's password lock is damaged, so it cannot be opened";

BCFString ErrorText(const char* key)
{
    return LocalizedString(vexil::kCommonErrorsTable, key);
}

BCFString Plain(const char* text)
{
    return BCFString(text);
}

// The text in Mac Roman, or nothing when a unit has no Mac Roman byte.
std::string ToMacRomanOrEmpty(const BCFString& text)
{
    std::string out;
    out.reserve(size_t(text.GetLength()));
    for (const UniChar unit : text.View()) {
        uint8_t byte = 0;
        if (!vexil::UnicodeToMacRoman(unit, byte))
            return std::string();
        out.push_back(char(byte));
    }
    return out;
}

// A failed connection in words; nullptr for other network errors.
const char* ConnectFailureWords(int32_t code)
{
    switch (code) {
    case vexil::kTcpHostNotFound: return "Host not found";
    case vexil::kTcpConnectionRefused: return "Connection refused";
    case vexil::kTcpNoNetwork: return "No network";
    case vexil::kTcpConnectFailed: return "Could not connect";
    case vexil::kTimedOut: return "Timed out";
    default: return nullptr;
    }
}

} // namespace

// Operations count from 1, so 1 is "writing" and 10 is "copying"; 0, 11 or a negative number falls
// back to "accessing".
void GetFileOperationVerb(int32_t operation, BCFStringMut& text)
{
    static const char* const kVerbs[] = {"writing",  "reading",   "creating", "opening", "closing",
                                         "deleting", "resolving", "renaming", "moving",  "copying"};
    // The upper bound is the length of the table above and must change with it, or an added verb
    // is not reached.
    const bool known = operation >= 1 && operation <= 10;
    text.Append(ErrorText(known ? kVerbs[operation - 1] : "accessing"));
}

// Numbers from 1 like the file verbs: 3 gives "connect to the server", and a number outside 1 to 5
// gives the general phrase. The phrases follow "while attempting to", so they are infinitives.
void GetNetworkOperationVerb(int32_t operation, BCFStringMut& text)
{
    static const char* const kPhrases[] = {"create the connection", "resolve the domain name",
                                           "connect to the server", "send data", "receive data"};
    const bool known = operation >= 1 && operation <= 5;
    text.Append(ErrorText(known ? kPhrases[operation - 1] : "communicate over the network"));
}

BCFString GetFileManagerErrorText(int32_t code)
{
    // A code without a row still gets a text holding its number, so callers can append the result
    // without testing for an empty string.
    switch (code) {
    case -34: return ErrorText("Disk Full");
    case -35: return ErrorText("No such volume");
    case -37: return ErrorText("Bad file name");
    case -38: return ErrorText("File not open error");
    case -39: return ErrorText("Read past end-of-file error");
    case -41: return ErrorText("Out of memory error");
    case -42: return ErrorText("Too many files are open");
    case -43: return ErrorText("File not found");
    case -44: return ErrorText("Media is write protected");
    case -45: return ErrorText("File is locked");
    case -46: return ErrorText("Volume is locked");
    case -47: return ErrorText("File is busy (in use)");
    case -48: return ErrorText("File/Folder name already exists");
    case -54:
    case -61:
    case -5000: return ErrorText("Permissions error (or the file may be locked)");
    case -120: return ErrorText("Directory not found");
    case -1302: return ErrorText("A folder is where the file should be");
    case -1309: return ErrorText("File too large");
    default: return GetOSErrorNumberText(code);
    }
}

BCFString GetOSErrorText(int32_t code)
{
    return ErrorText("An OS Error of type ") + BCFString::FromInteger(code) + ErrorText(" occured.");
}

BCFString GetOSErrorNumberText(int32_t code)
{
    return ErrorText("OS Error ") + BCFString::FromInteger(code);
}

// A file error with operation 2, code -43 and the subject name "Notes" gives the title "An error
// occurred reading the file Notes." and the detail "File not found". Titles end with a full stop
// and most details do not; GetErrorMessage builds on that.
void GetErrorTexts(const BException& e, BCFStringMut& title, BCFStringMut& detail)
{
    title.Clear();
    detail.Clear();
    if (e.domain == vexil::kFileSystemDomain) {
        // The fragments are joined with nothing between them, so the spaces at their edges are
        // part of the lookup keys.
        title.Append(ErrorText("An error occurred "));
        GetFileOperationVerb(e.operation, title);
        title.Append(ErrorText(" the "));
        title.Append(ErrorText(e.objectKind == vexil::kObjectKindFolder ? "folder" : "file"));
        // The space goes in only together with a name; without one the title ends "the file." with
        // no gap before the stop.
        if (e.subjectName.IsNotEmpty())
            title.Append(Plain(" "), &e.subjectName);
        title.Append(Plain("."));

        if (e.code == vexil::kFileFromNewerVersion) {
            const BCFString bundle(vexil::kBundleName);
            detail.Append(ErrorText("This file was created with a newer version of xx.  It is not compatible "
                                    "with the version of yy you are running now.  Please visit the Vexil web "
                                    "site for a newer version of zz."));
            // All three markers become the same bundle name; they are separate so that each place
            // in the sentence has its own.
            detail.Replace(Plain("xx"), bundle);
            detail.Replace(Plain("yy"), bundle);
            detail.Replace(Plain("zz"), bundle);
        } else if (e.code == vexil::kImproperFileType) {
            detail.Append(ErrorText("Improper file type/file format"));
        } else if (e.code == vexil::kNotAFolder) {
            detail.Append(ErrorText("It cannot be used as a folder"));
        } else if (e.code == vexil::kFileDamaged) {
            detail.Append(ErrorText("The file is damaged; it was left as it is"));
        } else if (e.code == vexil::kPasswordLockDamaged) {
            detail.Append(ErrorText(kLockDamagedText));
        } else {
            detail.Append(GetFileManagerErrorText(e.code));
        }
    } else if (e.domain == vexil::kNetworkDomain) {
        title.Append(ErrorText("An error occurred communicating with"));
        title.Append(Plain(" "), &e.subjectName);
        title.Append(Plain("."));

        if (e.code == vexil::kBufferOverflowed)
            detail.Append(ErrorText("Buffer overflowed"));
        else if (e.code == vexil::kSpoolLimitReached)
            detail.Append(ErrorText("The reply passed the capture limit set in the preferences"));
        else if (e.code == vexil::kReceiveDeadlinePassed)
            detail.Append(ErrorText("The reply took longer than the session's time limit"));
        else if (const char* words = ConnectFailureWords(e.code)) {
            // In words, with the number after them for whoever looks further.
            detail.Append(ErrorText(words));
            // The number in brackets is the extra code when there is one, else the exception's own
            // code. A timeout without an extra code shows no number: refused with extra 111 gives
            // "Connection refused (OS Error 111)", while a plain timeout gives "Timed out".
            const int32_t number = e.extra != 0 ? e.extra : (e.code == vexil::kTimedOut ? 0 : e.code);
            if (number != 0) {
                detail.Append(Plain(" ("));
                detail.Append(GetOSErrorNumberText(number));
                detail.Append(Plain(")"));
            }
        } else
            detail.Append(GetFileManagerErrorText(e.code));
        // Each network detail, whichever branch made it, goes on with the attempted step, as in
        // "Timed out while attempting to send data".
        detail.Append(Plain(" "));
        detail.Append(ErrorText("while attempting to"));
        detail.Append(Plain(" "));
        GetNetworkOperationVerb(e.operation, detail);
    } else if (e.code == vexil::kValueTooLarge) {
        // The detail stays empty here, which makes GetErrorMessage return the title alone. The
        // code is tested only outside the file and network domains; inside them it gets the
        // numbered text.
        title.Append(ErrorText("A value is too large to be stored."));
    } else if (e.code == vexil::kPasswordLockDamaged) {
        // The same text is a detail in the file branch, where the title already names the file;
        // here it has to be the title itself.
        title.Append(ErrorText(kLockDamagedText));
        title.Append(Plain("."));
    } else {
        // With no domain to describe the failure, the code appears in the title and its file
        // system text, or its number again, in the detail.
        detail.Append(GetFileManagerErrorText(e.code));
        title.Append(GetOSErrorText(e.code));
    }
}

BCFString GetErrorTitle(const BException& e)
{
    BCFStringMut title, detail;
    GetErrorTexts(e, title, detail);
    return title;
}

BCFString GetErrorDetail(const BException& e)
{
    BCFStringMut title, detail;
    GetErrorTexts(e, title, detail);
    return detail;
}

// Joins the two texts into one sentence: "An error occurred reading the file Notes." and "File not
// found" become "An error occurred reading the file Notes: File not found."
BCFString GetErrorMessage(const BException& e)
{
    BCFStringMut title, detail;
    GetErrorTexts(e, title, detail);
    // Returning here also protects the look at the detail's last character below, which needs at
    // least one character.
    if (!detail.IsNotEmpty())
        return title;
    // Drops the title's full stop so that the colon can take its place; a title that ended
    // otherwise would lose a letter.
    BCFStringMut message(title.Left(title.GetLength() - 1));
    message.Append(ErrorText(": "), &detail);
    // A detail of whole sentences ends with its own full stop.
    if (detail[detail.GetLength() - 1] != u'.')
        message.Append(Plain("."));
    return message;
}

// The name goes in as it is, between a lead that ends with a space and a tail that begins with
// one.
BCFString GetFileNameMessage(const BCFString& name)
{
    const BCFString tail = GetCommonString(300001);
    BCFStringMut message(LocalizedString(vexil::kCommonStringsTable, "The file "));
    message.Append(name, &tail);
    return message;
}

BCFString GetSelectionCountText(int32_t count, int32_t selected)
{
    // Only a count of exactly 1 takes the singular; 0 gives "0 items, 0 selected."
    BCFStringMut text(LocalizedString(vexil::kCommonStringsTable,
                                      count == 1 ? "xx item, yy selected." : "xx items, yy selected."));
    text.ReplaceXXYY(BCFString::FromInteger(count), BCFString::FromInteger(selected));
    return text;
}

void LogMessage(const BCFString& text, bool separated)
{
    const std::string bytes = ToMacRomanOrEmpty(text);
    if (separated)
        std::fputc('\n', stdout);
    // Writing by length and not through a format string lets a percent sign or a NUL in the text
    // through unchanged.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (separated)
        std::fputs("\n\n-------------------------------------------------------------\n", stdout);
    // Flushing at once puts the message out even if the program stops soon afterwards.
    std::fflush(stdout);
}

OSStatus ReportCaughtException()
{
    OSStatus status = 0;
    try {
        // Rethrowing the current exception lets the clauses below sort it by type. With no
        // exception being handled, this statement ends the program through std::terminate.
        throw;
    } catch (const BException& e) {
        LogMessage(Plain("Corvane BException caught in toolbox event handler. ") + GetErrorMessage(e), true);
        // Only a BException carries a status; after the other two clauses the result stays 0, so a
        // caller cannot tell from it alone that something was caught.
        status = e.code;
    } catch (const std::exception& e) {
        LogMessage(Plain("Corvane standard exception caught in toolbox event handler. ") + BCFString(e.what()),
                   true);
    } catch (...) {
        LogMessage(Plain("Corvane unknown exception type caught in toolbox event handler."), true);
    }
    vexil::Beep();
    return status;
}
