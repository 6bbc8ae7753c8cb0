#pragma once
// The vocabulary of the formula language: built-in function names and their
// short aliases, the parameter keywords that choose an option inside an argument
// list, the price fields, the operator words and the names a formula may not
// define. Built once by BuildKeywordTable and read-only afterwards, so every
// evaluation on every task reads the same tables without locks.

#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One keyword: its id and its text. Entries order and compare by name alone,
// ignoring case; the id takes no part.
struct CVoskKeywordRec
{
    int32_t id = 0;
    BCFString name;

    friend bool operator<(const CVoskKeywordRec& a, const CVoskKeywordRec& b) { return a.name < b.name; }
    friend bool operator==(const CVoskKeywordRec& a, const CVoskKeywordRec& b) { return a.name == b.name; }
};

// Sorted by name ignoring case, no duplicates (an equal name replaces the entry).
using CVoskKeywordTable = BVectorSorted<CVoskKeywordRec>;
// In insertion order; construct with allowDuplicates 1 so every insert appends.
using CVoskKeywordList = BVector<CVoskKeywordRec>;

namespace vexil {
// Id ranges of the keyword kinds.
enum : int32_t
{
    kFirstFunctionId = 1,
    kLastFunctionId = 118,
    kFirstParamKeywordId = 1,
    kLastParamKeywordId = 45,
    // A price field's id is this base plus its quote-field bit (1002 Open ... 1064 Open Interest).
    kPriceFieldIdBase = 1000,
};

// Operator ids, in the operator table's order.
enum : int32_t
{
    kOpMultiply = 2001,
    kOpDivide = 2002,
    kOpAdd = 2003,
    kOpSubtract = 2004,
    kOpLessOrEqual = 2005,
    kOpGreaterOrEqual = 2006,
    kOpNotEqual = 2007,
    kOpEqual = 2008,
    kOpLess = 2009,
    kOpGreater = 2010,
    kOpAnd = 2011,
    kOpOr = 2012,
};

// Every table of the vocabulary. The mixed-case tables are only the source of the
// upper-case ones and of the reserved names; the evaluator reads the upper-case
// function and alias tables by position, the price-field and operator lists
// directly, and the choice-set lookup reads the upper-case parameter lists.
struct VoskKeywordTables
{
    CVoskKeywordTable functionNames;        // 118 long names as written, ids 1..118
    CVoskKeywordTable aliases;              // 118 short aliases, one per function id
    CVoskKeywordTable upperFunctionNames;   // functionNames upper-cased
    CVoskKeywordTable upperAliases;         // aliases upper-cased
    CVoskKeywordList paramKeywords{uint8_t(1)};         // 45 long parameter keywords, id order
    CVoskKeywordList paramAliases{uint8_t(1)};          // 45 short parameter keywords, id order
    CVoskKeywordList upperParamKeywords{uint8_t(1)};    // paramKeywords upper-cased, id order
    CVoskKeywordList upperParamAliases{uint8_t(1)};     // paramAliases upper-cased, id order
    CVoskKeywordList priceFields{uint8_t(1)};           // "OPEN" ... "OPENINTEREST", ids 1000 + field bit
    CVoskKeywordList priceFieldAliases{uint8_t(1)};     // "O" ... "I", same ids
    // The first unit of each name of priceFields and priceFieldAliases, in their
    // order: held apart from the names, so that an expression's words are checked
    // against them without reading every name.
    std::vector<char16_t> priceFieldFirstUnits;
    std::vector<char16_t> priceFieldAliasFirstUnits;
    CVoskKeywordList operators{uint8_t(1)};             // "*" ... "OR", ids 2001..2012
    // The first unit of each operator, in their order (0 for an empty one).
    std::vector<char16_t> operatorFirstUnits;
    BVectorSorted<BCFString> reservedNames; // 263 names, sorted ignoring case
    // The same names upper-cased in one block, as (offset, length) sorted by text:
    // an ASCII name is looked up without reading 263 separate strings. Empty when
    // a reserved name is not ASCII (case then needs the general comparison).
    std::u16string reservedUpperText;
    std::vector<std::pair<uint32_t, uint32_t>> reservedUpperSpans;
    // KeywordPrefixKey of each span's text, in span order: a lookup searches these
    // packed keys and reads the text only where a key matches.
    std::vector<uint64_t> reservedUpperKeys;
    // Positions in upperFunctionNames and upperAliases by exact text, sorted by
    // that text: a formula's few words find their keywords without a walk
    // through every keyword at every expression.
    std::vector<std::pair<std::u16string, int32_t>> upperFunctionPositions;
    std::vector<std::pair<std::u16string, int32_t>> upperAliasPositions;
    // Where the entries of each index begin by their first unit: those beginning
    // with unit u < 128 are [starts[u], starts[u + 1]), the rest from starts[128].
    // A word is then looked for among the few keywords sharing its first letter.
    std::array<uint32_t, 129> upperFunctionStarts{};
    std::array<uint32_t, 129> upperAliasStarts{};
    // KeywordPrefixKey of each entry of the two indexes, in their order: a lookup
    // searches these few packed keys and reads only the texts whose key matches.
    std::vector<uint64_t> upperFunctionKeys;
    std::vector<uint64_t> upperAliasKeys;
    // The lengths of the entries of each index by their first unit (as starts):
    // bit min(length, 32) - 1. A word of a length no keyword with its first unit
    // has, such as a price field's letter, is not looked up at all.
    std::array<uint32_t, 129> upperFunctionLengths{};
    std::array<uint32_t, 129> upperAliasLengths{};
    // Upper-case long names and aliases by function id (1..118; entry 0 empty).
    std::vector<BCFString> upperNameById;
    std::vector<BCFString> upperAliasById;
    // The upper-case long names and aliases of the built-ins that read other
    // documents (107, 109, 110, 111), non-empty ones only, held together.
    std::vector<std::u16string> upperDocumentWords;
};

// The first four units of `text` packed into one number (0 past its end), so that
// texts in order have their keys in order, and equal texts equal keys.
inline uint64_t KeywordPrefixKey(std::u16string_view text)
{
    uint64_t key = 0;
    for (size_t i = 0; i < 4; ++i)
        key = key << 16 | (i < text.size() ? uint64_t(text[i]) : 0);
    return key;
}

// The bit standing for a keyword length (at least 1) in the length masks.
inline uint32_t KeywordLengthBit(size_t length) { return uint32_t(1) << (std::min(length, size_t(32)) - 1); }

// The process-wide tables: empty until BuildKeywordTable has run, unchanging after.
const VoskKeywordTables& GetVoskKeywordTables();
} // namespace vexil

// Fills every table. Idempotent and thread-safe: the first call builds, every
// later call (from any thread) waits for that build and returns.
void BuildKeywordTable();

// The upper-case long name of function `id` (118 gives "PREVIOUS"); empty for an
// unknown id or before the build.
BCFString GetKeywordLongName(int32_t id);
// The upper-case alias of function `id` (28 gives "MA", 24 "ZIGZAG"); empty for an
// unknown id or before the build.
BCFString GetKeywordShortName(int32_t id);
// True when `name` equals, ignoring case, any keyword, price field, operator word,
// "TRUE" or "FALSE"; false for an empty name.
bool IsReservedName(const BCFString& name);
