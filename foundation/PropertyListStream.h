#pragma once
// The length-prefixed form in which documents embed a property list: a
// big-endian int32 byte length L, then L bytes of an XML property list (UTF-8).
// L of 0 or below stands for no property list.

#include "foundation/PrefValue.h"

class BStream;

// Writes the form of list; with no list, or when its text would not fit the
// length field, writes the length 0 alone.
void StreamOutPropertyList(BStream& stream, const vexil::PrefRef& list);
// Reads the form. Null for a length of 0 or below and for bytes that do not
// parse as a property list (the bytes are consumed either way); a length
// beyond the bytes left throws the stream's short-read BException before
// anything is allocated.
vexil::PrefRef StreamInPropertyList(BStream& stream);
