#pragma once
// The descriptors the object model passes around in-process: a four-character type
// with either bytes, a list of descriptors, or keyed fields (records, object
// specifiers, events and replies). Numbers are kept in host order. No Qt.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LModelObject;

using DescType = OSType;
using AEKeyword = OSType;

// Descriptor types.
constexpr DescType typeNull = FourCharCode("null");
constexpr DescType typeWildCard = FourCharCode("****");
constexpr DescType typeLongInteger = FourCharCode("long");
constexpr DescType typeSInt64 = FourCharCode("comp");
constexpr DescType typeIEEE64BitFloatingPoint = FourCharCode("doub");
constexpr DescType typeBoolean = FourCharCode("bool");
constexpr DescType typeTrue = FourCharCode("true");
constexpr DescType typeFalse = FourCharCode("fals");
constexpr DescType typeType = FourCharCode("type");
constexpr DescType typeEnumerated = FourCharCode("enum");
constexpr DescType typeAbsoluteOrdinal = FourCharCode("abso");
constexpr DescType typeChar = FourCharCode("TEXT");
constexpr DescType typeAEList = FourCharCode("list");
constexpr DescType typeAERecord = FourCharCode("reco");
constexpr DescType typeObjectSpecifier = FourCharCode("obj ");
constexpr DescType typeInsertionLoc = FourCharCode("insl");
constexpr DescType typeToken = FourCharCode("Toke");
constexpr DescType typeAppleEvent = FourCharCode("aevt");

// Keywords.
constexpr AEKeyword keyDirectObject = FourCharCode("----");
constexpr AEKeyword keyAEDesiredClass = FourCharCode("want");
constexpr AEKeyword keyAEContainer = FourCharCode("from");
constexpr AEKeyword keyAEKeyForm = FourCharCode("form");
constexpr AEKeyword keyAEKeyData = FourCharCode("seld");
constexpr AEKeyword keyAEObject = FourCharCode("kobj");
constexpr AEKeyword keyAEPosition = FourCharCode("kpos");
constexpr AEKeyword keyAEInsertHere = FourCharCode("insh");
constexpr AEKeyword keyAEObjectClass = FourCharCode("kocl");
constexpr AEKeyword keyAEPropData = FourCharCode("prdt");
constexpr AEKeyword keyAEData = FourCharCode("data");
constexpr AEKeyword keyAERequestedType = FourCharCode("rtyp");
constexpr AEKeyword keyErrorString = FourCharCode("errs");
constexpr AEKeyword keyErrorNumber = FourCharCode("errn");

// Key forms, positions and properties.
constexpr DescType formAbsolutePosition = FourCharCode("indx");
constexpr DescType formName = FourCharCode("name");
constexpr DescType formUniqueID = FourCharCode("ID  ");
constexpr DescType formPropertyID = FourCharCode("prop");
constexpr DescType formRelativePosition = FourCharCode("rele");
constexpr DescType kAEAll = FourCharCode("all ");
constexpr DescType kAEFirst = FourCharCode("firs");
constexpr DescType kAELast = FourCharCode("last");
constexpr DescType kAEMiddle = FourCharCode("midd");
constexpr DescType kAEAny = FourCharCode("any ");
constexpr DescType kAENext = FourCharCode("next");
constexpr DescType kAEPrevious = FourCharCode("prev");
constexpr DescType kAEBefore = FourCharCode("befo");
constexpr DescType kAEAfter = FourCharCode("afte");
constexpr DescType kAEBeginning = FourCharCode("bgng");
constexpr DescType kAEEnd = FourCharCode("end ");
constexpr DescType kAEReplace = FourCharCode("rplc");
constexpr DescType cApplication = FourCharCode("capp");
// The class of any object (counting it counts every item).
constexpr DescType cObject = FourCharCode("cobj");
constexpr DescType cProperty = FourCharCode("prop");
constexpr DescType pContents = FourCharCode("pcnt");
constexpr DescType pClass = FourCharCode("pcls");
constexpr DescType pSelection = FourCharCode("sele");

// Test clauses ("whose"): a comparison of obj1 (about the examined object) with obj2
// by relo, or a logical operator over terms.
constexpr DescType formTest = FourCharCode("test");
constexpr DescType typeCompDescriptor = FourCharCode("cmpd");
constexpr DescType typeLogicalDescriptor = FourCharCode("logi");
constexpr DescType typeObjectBeingExamined = FourCharCode("exmn");
constexpr AEKeyword keyAECompOperator = FourCharCode("relo");
constexpr AEKeyword keyAEObject1 = FourCharCode("obj1");
constexpr AEKeyword keyAEObject2 = FourCharCode("obj2");
constexpr AEKeyword keyAELogicalOperator = FourCharCode("logc");
constexpr AEKeyword keyAELogicalTerms = FourCharCode("term");
constexpr DescType kAEAND = FourCharCode("AND ");
constexpr DescType kAEOR = FourCharCode("OR  ");
constexpr DescType kAENOT = FourCharCode("NOT ");

// Comparison operators.
constexpr DescType kAELessThan = FourCharCode("<   ");
constexpr DescType kAELessThanEquals = FourCharCode("<=  ");
constexpr DescType kAEEquals = FourCharCode("=   ");
constexpr DescType kAEGreaterThan = FourCharCode(">   ");
constexpr DescType kAEGreaterThanEquals = FourCharCode(">=  ");
constexpr DescType kAEBeginsWith = FourCharCode("bgwt");
constexpr DescType kAEContains = FourCharCode("cont");
constexpr DescType kAEEndsWith = FourCharCode("ends");

// Object model error codes.
constexpr int32_t errAEDescNotFound = -1701;
constexpr int32_t errAENotHandled = -1708;
constexpr int32_t errAEParamMissed = -1715;
constexpr int32_t errAENotAnObjSpec = -1727;
constexpr int32_t errAENoSuchObject = -1728;
constexpr int32_t errAEUnknownObjectType = -1731;
constexpr int32_t errAETypeError = -10001;
constexpr int32_t errAENotASingleObject = -10014;
// A create-element request with nowhere to put the element.
constexpr int32_t kAENoInsertionContainer = 1852402768;

struct AEDesc
{
    DescType descriptorType = typeNull;
    std::vector<uint8_t> data;                         // a plain value
    std::vector<AEDesc> items;                         // a list
    // A record, specifier or event: fieldKeys[i] names fieldValues[i]. Two
    // vectors, because a pair holding the still incomplete AEDesc cannot be.
    std::vector<AEKeyword> fieldKeys;
    std::vector<AEDesc> fieldValues;

    bool IsNull() const { return descriptorType == typeNull; }
    bool IsList() const { return descriptorType == typeAEList; }
    // The field under key; nullptr when absent.
    const AEDesc* Find(AEKeyword key) const;
    // Sets (or replaces) the field under key.
    void Put(AEKeyword key, const AEDesc& value);
};

// An event: its class and ID, parameters as fields.
struct AppleEvent : AEDesc
{
    AppleEvent() { descriptorType = typeAppleEvent; }
    AppleEvent(OSType eventClass, OSType eventID) : eventClass(eventClass), eventID(eventID)
    {
        descriptorType = typeAppleEvent;
    }
    OSType eventClass = 0;
    OSType eventID = 0;
};

namespace vexil {

AEDesc MakeLongDesc(int32_t value);
AEDesc MakeDoubleDesc(double value);
AEDesc MakeBoolDesc(bool value);
AEDesc MakeTypeDesc(DescType value, DescType type = typeType);
// Text as UTF-8 bytes.
AEDesc MakeTextDesc(const std::string& text);
AEDesc MakeTokenDesc(LModelObject* object);
AEDesc MakeListDesc(std::vector<AEDesc> items);
// An object specifier: element of kind in container by form and key data.
AEDesc MakeObjectSpecifier(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData);
// An insertion location: position relative to object.
AEDesc MakeInsertionLoc(const AEDesc& object, DescType position);

// Values with coercion; a descriptor that cannot be coerced throws LException
// errAETypeError.
int32_t GetLongValue(const AEDesc& desc);
int64_t GetInt64Value(const AEDesc& desc);
double GetDoubleValue(const AEDesc& desc);
bool GetBoolValue(const AEDesc& desc);
// 'type' and 'enum' (and 'abso') values.
DescType GetTypeValue(const AEDesc& desc);
// Text of at most 255 bytes; numbers are written out.
std::string GetTextValue(const AEDesc& desc);
// The object of a token: 'Toke' its object, null the application's, a list throws
// errAENotASingleObject, anything else errAEUnknownObjectType.
LModelObject* GetTokenObject(const AEDesc& token);
// A required parameter (throws errAEDescNotFound) or an optional one (null when absent).
AEDesc GetRequiredParam(const AEDesc& event, AEKeyword key);
AEDesc GetOptionalParam(const AEDesc& event, AEKeyword key);

} // namespace vexil
