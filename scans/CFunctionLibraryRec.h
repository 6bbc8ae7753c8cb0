#pragma once
// One row of the function library catalogue: a built-in of the formula language
// with its short name, category, parameter text, description and up to three notes.

#include "containers/BVector.h"
#include "foundation/BCFString.h"

#include <cstdint>

class CFunctionLibraryRec
{
public:
    CFunctionLibraryRec() = default;
    // One constructor per number of notes; notes beyond that number hold "".
    CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                        const BCFString& parameterText, const BCFString& description,
                        const BCFString& note1, const BCFString& note2, const BCFString& note3);
    CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                        const BCFString& parameterText, const BCFString& description,
                        const BCFString& note1, const BCFString& note2);
    CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                        const BCFString& parameterText, const BCFString& description, const BCFString& note1);
    CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                        const BCFString& parameterText, const BCFString& description);

    // Name (or short name) followed directly by the parameter text: "MA(Period, TypeCode, Array)";
    // operators and price fields give their bare name.
    BCFString GetSyntaxLine(bool useShortNames) const;
    // Note 1 to 3; "" outside that range.
    const BCFString& GetNote(int32_t index) const;

    // Rows are equal when their names are equal ignoring case, and order by name ignoring case.
    bool operator==(const CFunctionLibraryRec& other) const { return Name == other.Name; }
    bool operator<(const CFunctionLibraryRec& other) const { return Name < other.Name; }

    BCFString Name;
    BCFString ShortName;
    int32_t Category = 0;
    BCFString ParameterText;
    BCFString Description;
    int32_t NoteCount = 0;
    BCFString Note1;
    BCFString Note2;
    BCFString Note3;
};

// The category codes of the rows; the window's pop-up uses 1 for every row.
enum class FunctionCategory : int32_t {
    All = 1,
    Indicators = 3,
    Dates = 4,
    SavedFormulas = 5,
    Math = 6,
    Operators = 7,
    Patterns = 8,
    PriceFields = 9,
    Series = 10,
};
