#pragma once
// The clipboard calls engines use, over the installed clipboard seam: text in
// the UTF-16 'utxt' and Mac Roman 'TEXT' flavours, and bytes of any flavour.

#include "foundation/MacTypes.h"

#include <cstdint>

class BCFString;

// True when the clipboard holds 'utxt' or 'TEXT'.
bool ScrapHasText();
// True when the clipboard holds the flavour.
bool ScrapHasFlavor(OSType flavor);
// The flavour's size in bytes; 0 when absent.
int32_t GetScrapFlavorByteCount(OSType flavor);
// Copies up to *byteCount bytes of the flavour into buffer; *byteCount becomes
// the bytes copied. Returns 0, or -102 (no such flavour).
OSStatus GetScrapFlavor(OSType flavor, int32_t* byteCount, void* buffer);
// 'utxt' when there, else 'TEXT' as Mac Roman, else "".
BCFString GetScrapText();
// Puts the text as 'utxt' and 'TEXT' (clearing first); an empty text puts
// nothing and leaves the clipboard as it was. Returns 0.
OSStatus PutScrapText(const BCFString& text, uint32_t flavorFlags = 0);
// Puts one flavour, clearing the clipboard first when clear is set. Returns 0,
// or -50 for a negative count or missing bytes.
OSStatus PutScrapFlavor(OSType flavor, int32_t byteCount, const void* bytes, bool clear, uint32_t flavorFlags = 0);
