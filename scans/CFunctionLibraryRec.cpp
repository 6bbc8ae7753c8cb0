/*
 * Fills catalogue rows and gives back their display text. The shorter constructors delegate to the
 * one with three notes, passing empty strings for the notes they lack, and then correct the note
 * count.
 */
#include "scans/CFunctionLibraryRec.h"

CFunctionLibraryRec::CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                                         const BCFString& parameterText, const BCFString& description,
                                         const BCFString& note1, const BCFString& note2, const BCFString& note3)
    : Name(name), ShortName(shortName), Category(category), ParameterText(parameterText), Description(description),
      NoteCount(3), Note1(note1), Note2(note2), Note3(note3)
{
}

CFunctionLibraryRec::CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                                         const BCFString& parameterText, const BCFString& description,
                                         const BCFString& note1, const BCFString& note2)
    : CFunctionLibraryRec(name, shortName, category, parameterText, description, note1, note2, BCFString())
{
    // The delegated constructor has finished by now and left the count at 3, so it can only be
    // lowered here in the body.
    NoteCount = 2;
}

CFunctionLibraryRec::CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                                         const BCFString& parameterText, const BCFString& description,
                                         const BCFString& note1)
    : CFunctionLibraryRec(name, shortName, category, parameterText, description, note1, BCFString(), BCFString())
{
    NoteCount = 1;
}

CFunctionLibraryRec::CFunctionLibraryRec(const BCFString& name, const BCFString& shortName, int32_t category,
                                         const BCFString& parameterText, const BCFString& description)
    : CFunctionLibraryRec(name, shortName, category, parameterText, description, BCFString(), BCFString(),
                          BCFString())
{
    NoteCount = 0;
}

BCFString CFunctionLibraryRec::GetSyntaxLine(bool useShortNames) const
{
    // No separator is added: the parentheses are part of the parameter text, so "MA" and
    // "(Period)" give "MA(Period)", and an empty parameter text leaves the bare name.
    return (useShortNames ? ShortName : Name) + ParameterText;
}

const BCFString& CFunctionLibraryRec::GetNote(int32_t index) const
{
    // Static because the method returns a reference, which must outlive the call. The notes are
    // returned as references into the row and last only as long as it does.
    static const BCFString kEmpty;
    switch (index) {
    case 1:
        return Note1;
    case 2:
        return Note2;
    case 3:
        return Note3;
    default:
        return kEmpty;
    }
}
