#pragma once
// A text whose consecutive runs carry their own colour: legends and headings are
// built with it by engines, and drawn run by run by the views.

#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BRGBAColorRec.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>
#include <vector>

class BStream;

// One run: a length in UTF-16 units and its colour.
struct BColorStringRec
{
    int32_t length = 0;
    BRGBAColorRec color;

    bool operator==(const BColorStringRec& other) const = default;

    // Stream form: int32 length, then the colour's 16 bytes (20 bytes, big-endian).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

template <> struct vexil::StreamMinSize<BColorStringRec> { static constexpr int32_t value = 20; };

// Invariant: the run lengths are positive and add up to the text length.
class BColorString
{
public:
    // Empty text, no runs.
    BColorString() = default;
    // The text as one run in color (no run for an empty text).
    BColorString(const BCFString& text, const BRGBAColorRec& color);

    const BCFString& GetText() const { return mText; }
    const std::vector<BColorStringRec>& GetRuns() const { return mRuns; }
    bool IsEmpty() const { return mText.GetLength() == 0; }

    // Appends text in the colour of the last run, opaque black when there is none.
    void Append(const BCFString& text);
    // Appends text as a run of its own; an empty text changes nothing.
    void AppendColored(const BCFString& text, const BRGBAColorRec& color);
    // Appends other's text and each of its runs.
    void AppendColorString(const BColorString& other);
    // Empty text, no runs.
    void Clear();
    // Gives every run color.
    void SetColor(const BRGBAColorRec& color);
    // The n units from start (cut at the end), each in the colour it has here; empty
    // when start is past the end or n <= 0.
    BColorString Mid(int32_t start, int32_t n) const;
    // Empties target, then appends text as one run in color.
    static void SetColored(BColorString& target, const BCFString& text, const BRGBAColorRec& color);

    // Stream form: the text's stream form (int32 UTF-8 byte count, UTF-8 bytes), int32 run
    // count, then each run's 20 bytes.
    void StreamOut(BStream& stream) const;
    // Reads the stream form; data whose runs are not positive or do not cover the text
    // exactly is refused (BException -19) and the string is left as it was.
    void StreamIn(BStream& stream);

    bool operator==(const BColorString& other) const;

private:
    BCFStringMut mText;
    std::vector<BColorStringRec> mRuns;
};
