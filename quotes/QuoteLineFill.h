#pragma once
// Quote lines with missing prices filled in, for calculations that need a full bar
// (an Open, High or Low of 0 means the price was not recorded).

class CQuoteLineRec;

// Copies source into destination (date, second word, six prices), then replaces a
// zero Open, High or Low (rounded test) by the line's Close. Safe when both are the
// same line.
void CopyQuoteLineFillOHL(CQuoteLineRec& destination, const CQuoteLineRec& source);
