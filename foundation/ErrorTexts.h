#pragma once
// Error alert titles and details built from a BException, the platform status
// texts, and the console report of an exception caught in a platform callback.
// Every text is looked up in the "Corvane Common Errors" table; a missing entry
// gives the English text.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>

class BCFStringMut;
class BException;

// Empties both texts, then fills them from the exception's domain, operation,
// object kind, code and subject name.
void GetErrorTexts(const BException& e, BCFStringMut& title, BCFStringMut& detail);
BCFString GetErrorTitle(const BException& e);
BCFString GetErrorDetail(const BException& e);
// "<title without its last character>: <detail>." or just the title when the
// detail is empty.
BCFString GetErrorMessage(const BException& e);
// The file system's text for code, else "OS Error <code>".
BCFString GetFileManagerErrorText(int32_t code);
// "An OS Error of type <code> occured."
BCFString GetOSErrorText(int32_t code);
// "OS Error <code>"
BCFString GetOSErrorNumberText(int32_t code);
// Appends the verb of a file operation ("writing" ... "accessing") to text.
void GetFileOperationVerb(int32_t operation, BCFStringMut& text);
// Appends the phrase of a network operation ("create the connection" ...) to text.
void GetNetworkOperationVerb(int32_t operation, BCFStringMut& text);
// "The file <name> already exists.  Replace it?"
BCFString GetFileNameMessage(const BCFString& name);
// "<count> item(s), <selected> selected."
BCFString GetSelectionCountText(int32_t count, int32_t selected);
// Writes text to standard output in Mac Roman, literally. separated: a newline,
// the text, two newlines and a line of 61 '-'.
void LogMessage(const BCFString& text, bool separated);
// Call only inside a catch handler: logs the exception being handled, beeps
// once and returns its status (a BException's code, else 0).
OSStatus ReportCaughtException();
