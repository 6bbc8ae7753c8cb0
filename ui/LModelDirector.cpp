/*
 * Carries requests to the object model. SendToSelf maps an event to a number, Dispatch runs the
 * handler for it and turns exceptions into a status, and the handlers use Resolve to turn nested
 * specifiers into tokens. Resolve picks from one object with AccessFromModel or from a list with
 * AccessFromList, which filters through EvaluateTest, and that calls Resolve again for both sides
 * of a comparison. The director, the nesting depth and the stack of examined objects are shared
 * through one DirectorState per process context. SendToSelf needs a living director, and lazy
 * objects still left are cleaned up when the outermost Dispatch ends.
 */
#include "ui/LModelDirector.h"

#include "foundation/LException.h"
#include "foundation/ProcessContext.h"
#include "ui/LModelObject.h"

#include <string>
#include <vector>

namespace {

bool IsFloating(DescType type)
{
    return type == typeIEEE64BitFloatingPoint || type == FourCharCode("exte") || type == FourCharCode("sing");
}

bool IsBoolean(DescType type)
{
    return type == typeBoolean || type == typeTrue || type == typeFalse;
}

// CompareDescriptors uses this for doubles and 64-bit integers. Equality is exact, so two doubles
// that differ in the last bit are unequal.
template <class T>
bool CompareValues(DescType op, T left, T right)
{
    switch (op)
    {
    case kAELessThan:
        return left < right;
    case kAELessThanEquals:
        return left <= right;
    case kAEEquals:
        return left == right;
    case kAEGreaterThan:
        return left > right;
    case kAEGreaterThanEquals:
        return left >= right;
    default:
        ThrowLException(errAENotHandled);
    }
}

// The director in place, how deep requests to self are nested, and the objects that
// test clauses are examining (innermost last); one per process context.
struct DirectorState
{
    // Not owned. The constructor sets it and the destructor of the same director clears it.
    LModelDirector* director = nullptr;
    // 1 while the outermost Dispatch runs, higher inside requests made during it.
    int32_t depth = 0;
    // A stack, because resolving one side of a test may run another test on other objects.
    std::vector<AEDesc> examined;
};

DirectorState& DirectorStateOf()
{
    return vexil::ProcessContext::Current().Get<DirectorState>();
}

// Keeps the examined object's token in place while a test about it is evaluated.
class Examining
{
public:
    // Push and pop are tied to a scope so that the stack is restored when Resolve or a comparison
    // throws.
    explicit Examining(const AEDesc& token) { DirectorStateOf().examined.push_back(token); }
    ~Examining() { DirectorStateOf().examined.pop_back(); }
    Examining(const Examining&) = delete;
    Examining& operator=(const Examining&) = delete;
};

} // namespace

LModelDirector::LModelDirector(LModelObject* application)
{
    LModelObject::SetApplicationModel(application);
    DirectorStateOf().director = this;
}

LModelDirector::~LModelDirector()
{
    // Lazy objects end while the application model is still set.
    LModelObject::CleanUpLazyModels();
    LModelObject::SetApplicationModel(nullptr);
    // If another director has been made since, its entry is left alone.
    if (DirectorStateOf().director == this)
        DirectorStateOf().director = nullptr;
}

LModelDirector* LModelDirector::GetDirector()
{
    // Exists is asked first, so a call outside any process context gets nullptr without touching
    // Current.
    return vexil::ProcessContext::Exists() ? DirectorStateOf().director : nullptr;
}

int32_t LModelDirector::GetEventNumber(OSType eventClass, OSType eventID)
{
    struct Entry
    {
        OSType eventClass;
        OSType eventID;
        int32_t number;
    };
    // Having a number does not mean having a case in Dispatch: numbers without one go on to the
    // model objects through HandleAppleEvent.
    static constexpr Entry kNumbers[] = {
        {FourCharCode("aevt"), FourCharCode("oapp"), 1001}, {FourCharCode("aevt"), FourCharCode("odoc"), 1002},
        {FourCharCode("aevt"), FourCharCode("pdoc"), 1003}, {FourCharCode("aevt"), FourCharCode("quit"), 1004},
        {FourCharCode("aevt"), FourCharCode("rapp"), 1005}, {FourCharCode("aevt"), FourCharCode("pref"), 1006},
        {FourCharCode("core"), FourCharCode("clon"), kAEClone},
        {FourCharCode("core"), FourCharCode("cnte"), kAECountElements},
        {FourCharCode("core"), FourCharCode("crel"), kAECreateElement},
        {FourCharCode("core"), FourCharCode("delo"), kAEDelete},
        {FourCharCode("core"), FourCharCode("doex"), kAEDoesObjectExist},
        {FourCharCode("core"), FourCharCode("getd"), 2008}, {FourCharCode("core"), FourCharCode("dsiz"), 2009},
        {FourCharCode("core"), FourCharCode("move"), kAEMove}, {FourCharCode("core"), FourCharCode("setd"), 2013},
    };
    for (const Entry& entry : kNumbers)
    {
        if (entry.eventClass == eventClass && entry.eventID == eventID)
            return entry.number;
    }
    // 0 stands for an unknown event, so no entry in the table may use it.
    return 0;
}

OSStatus LModelDirector::SendToSelf(const AppleEvent& event, AEDesc& reply)
{
    LModelDirector* director = GetDirector();
    const int32_t number = GetEventNumber(event.eventClass, event.eventID);
    const OSStatus status = director != nullptr && number != 0 ? director->Dispatch(event, reply, number)
                                                               : OSStatus(errAENotHandled);
    // Dispatch puts only the message into the reply. The code is added here, so a direct caller of
    // Dispatch has to take it from the returned status.
    if (status != 0)
        reply.Put(keyErrorNumber, vexil::MakeLongDesc(status));
    return status;
}

OSStatus LModelDirector::Dispatch(const AppleEvent& event, AEDesc& reply, int32_t number)
{
    // A request to self made while handling another must not end the lazy objects
    // the outer request still uses.
    struct Nesting
    {
        Nesting() { ++DirectorStateOf().depth; }
        ~Nesting() { --DirectorStateOf().depth; }
    };
    OSStatus status = 0;
    // Declared outside the try, so the depth still counts this request during the clean-up below
    // and drops on return.
    const Nesting nesting;
    try
    {
        switch (number)
        {
        case kAECountElements:
            HandleCountElements(event, reply);
            break;
        case kAECreateElement:
            HandleCreateElement(event, reply);
            break;
        case kAEDoesObjectExist:
            HandleDoesObjectExist(event, reply);
            break;
        default:
            HandleAppleEvent(event, reply, number);
            break;
        }
    }
    catch (const LException& e)
    {
        status = e.GetErrorCode();
        const std::string message = e.what();
        if (!message.empty())
            reply.Put(keyErrorString, vexil::MakeTextDesc(message));
    }
    catch (int code)
    {
        // The low 16 bits are read as a signed number: -1708 stays as it is, 70000 becomes 4464.
        status = int16_t(code);
    }
    catch (...)
    {
        status = errAENotHandled;
    }
    // Reached after failures too, since the handlers above swallow the exception. At depth 2 or
    // more the objects are left to the outer request.
    if (DirectorStateOf().depth == 1)
        LModelObject::CleanUpLazyModels();
    return status;
}

void LModelDirector::HandleAppleEvent(const AppleEvent& event, AEDesc& reply, int32_t number)
{
    AEDesc result;
    bool handled = false;
    // Without a direct object the try is skipped and the application gets the request.
    const AEDesc direct = vexil::GetOptionalParam(event, keyDirectObject);
    if (!direct.IsNull())
    {
        try
        {
            AEDesc token;
            Resolve(direct, token);
            HandleEventOnTokens(event, token, result, reply, number);
            // Set only once the objects have handled the event. The two codes caught below
            // therefore lead to the application whether Resolve or an object's handler threw them.
            handled = true;
        }
        catch (const LException& e)
        {
            // A direct object that is no object of the model goes to the application.
            if (e.GetErrorCode() != errAENoSuchObject && e.GetErrorCode() != errAENotAnObjSpec)
                throw;
        }
    }
    if (!handled)
    {
        LModelObject* application = LModelObject::GetApplicationModel();
        if (application == nullptr)
            ThrowLException(errAENotHandled);
        application->HandleAppleEvent(event, reply, result, number);
    }
    if (!result.IsNull())
        reply.Put(keyDirectObject, result);
}

void LModelDirector::HandleEventOnTokens(const AppleEvent& event, const AEDesc& token, AEDesc& result, AEDesc& reply,
                                         int32_t number)
{
    // Lists may hold lists; the recursion goes down to single tokens and the results keep the same
    // nesting.
    if (!token.IsList())
    {
        LModelObject::ObjectOfToken(token)->HandleAppleEvent(event, reply, result, number);
        return;
    }
    result = vexil::MakeListDesc({});
    const bool hasInsertion = event.Find(keyAEInsertHere) != nullptr;
    // A copy, because its insertion location moves along with the items. For A and B, A goes to
    // the place asked for and B directly after A's result.
    AppleEvent each = event;
    for (const AEDesc& item : token.items)
    {
        AEDesc itemResult;
        HandleEventOnTokens(each, item, itemResult, reply, number);
        // Each next item goes after the previous one's result, so they stay in order.
        if (hasInsertion && !itemResult.IsNull())
            each.Put(keyAEInsertHere, vexil::MakeInsertionLoc(itemResult, kAEAfter));
        // Items without a result are left out, so this list can be shorter than the token list.
        if (!itemResult.IsNull())
            result.items.push_back(itemResult);
    }
}

void LModelDirector::HandleCountElements(const AppleEvent& event, AEDesc& reply)
{
    AEDesc container;
    const AEDesc direct = vexil::GetOptionalParam(event, keyDirectObject);
    if (!direct.IsNull())
        Resolve(direct, container);
    const DescType kind = vexil::GetTypeValue(vexil::GetRequiredParam(event, keyAEObjectClass));
    reply.Put(keyDirectObject, vexil::MakeLongDesc(CountTokens(kind, container)));
}

int32_t LModelDirector::CountTokens(DescType kind, const AEDesc& container)
{
    if (!container.IsList())
        return LModelObject::ObjectOfToken(container)->CountSubModels(kind);
    // Counts a nested list as one item, whereas the loop below skips nested lists. Three items of
    // which one is a list give 3 here and at most 2 for a particular kind.
    if (kind == cObject)
        return int32_t(container.items.size());
    int32_t count = 0;
    for (const AEDesc& item : container.items)
    {
        if (!item.IsList() && LModelObject::ObjectOfToken(item)->GetModelKind() == kind)
            ++count;
    }
    return count;
}

void LModelDirector::HandleCreateElement(const AppleEvent& event, AEDesc& reply)
{
    const DescType kind = vexil::GetTypeValue(vexil::GetRequiredParam(event, keyAEObjectClass));
    LModelObject* object = LModelObject::GetApplicationModel();
    // The place used when 'insh' is absent or of a type not tested below: the beginning of the
    // application.
    DescType position = kAEBeginning;
    const AEDesc where = vexil::GetOptionalParam(event, keyAEInsertHere);
    if (where.descriptorType == typeInsertionLoc)
    {
        position = vexil::GetTypeValue(vexil::GetRequiredParam(where, keyAEPosition));
        const AEDesc at = vexil::GetOptionalParam(where, keyAEObject);
        // An insertion location without an object keeps the application but uses the location's
        // own position.
        if (!at.IsNull())
        {
            AEDesc token;
            Resolve(at, token);
            object = LModelObject::ObjectOfToken(token);
        }
    }
    else if (where.descriptorType == typeObjectSpecifier)
    {
        AEDesc token;
        Resolve(where, token);
        object = LModelObject::ObjectOfToken(token);
        // A bare object specifier carries no position, so the new element goes to the end of that
        // object.
        position = kAEEnd;
    }
    if (object == nullptr)
        ThrowLException(kAENoInsertionContainer);
    // Two steps: the object names the target the position refers to, then the target names the
    // container that does the creating. The container gets both, so it can place the element
    // relative to the target.
    LModelObject* target = object->GetInsertionTargetModel(position);
    LModelObject* container = target->GetInsertionContainer(position);
    if (container == nullptr)
        container = LModelObject::GetApplicationModel();
    if (container == nullptr)
        ThrowLException(kAENoInsertionContainer);
    // When the container returns no object, the request still succeeds and the reply simply has no
    // direct object.
    if (LModelObject* made = container->HandleCreateElement(kind, position, target, event, reply))
    {
        AEDesc specifier;
        made->MakeSpecifier(specifier);
        reply.Put(keyDirectObject, specifier);
    }
}

void LModelDirector::HandleDoesObjectExist(const AppleEvent& event, AEDesc& reply)
{
    bool exists = false;
    try
    {
        AEDesc token;
        Resolve(vexil::GetRequiredParam(event, keyDirectObject), token);
        // A test that matches nothing yields an empty list and no exception, so emptiness has to
        // be checked here as well.
        exists = !token.IsList() || !token.items.empty();
    }
    catch (const LException& e)
    {
        // Only a missing object means no. Other errors, such as a malformed specifier, fail the
        // request.
        if (e.GetErrorCode() != errAENoSuchObject)
            throw;
    }
    reply.Put(keyDirectObject, vexil::MakeBoolDesc(exists));
}

// The token is cleared before the specifier is read, so the two must not be the same descriptor.
void LModelDirector::Resolve(const AEDesc& specifier, AEDesc& token)
{
    token = AEDesc();
    if (specifier.descriptorType == typeType && vexil::GetTypeValue(specifier) == pSelection)
    {
        // The short form is rewritten as the selection property of the null container, then takes
        // the ordinary path below.
        Resolve(vexil::MakeObjectSpecifier(cProperty, AEDesc(), formPropertyID, vexil::MakeTypeDesc(pSelection)), token);
        return;
    }
    // This ends the recursion through containers: the outermost container is null and gives a null
    // token.
    if (specifier.IsNull())
        return;
    if (specifier.descriptorType == typeObjectBeingExamined)
    {
        if (DirectorStateOf().examined.empty())
            ThrowLException(errAENoSuchObject);
        // The innermost examined object is meant, which is the one whose test is being evaluated
        // now.
        token = DirectorStateOf().examined.back();
        return;
    }
    if (specifier.descriptorType != typeObjectSpecifier)
        ThrowLException(errAENotAnObjSpec);
    AEDesc container;
    // The container comes first, so word 2 of paragraph 3 of document 1 is resolved as document,
    // paragraph, word. A container that fails stops the whole specifier by its exception.
    Resolve(vexil::GetRequiredParam(specifier, keyAEContainer), container);
    const DescType kind = vexil::GetTypeValue(vexil::GetRequiredParam(specifier, keyAEDesiredClass));
    const DescType form = vexil::GetTypeValue(vexil::GetRequiredParam(specifier, keyAEKeyForm));
    const AEDesc keyData = vexil::GetRequiredParam(specifier, keyAEKeyData);
    if (container.IsList())
        AccessFromList(kind, container, form, keyData, token);
    else
        AccessFromModel(kind, container, form, keyData, token);
}

void LModelDirector::AccessFromModel(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData,
                                     AEDesc& token)
{
    token = AEDesc();
    LModelObject* object = LModelObject::ObjectOfToken(container);
    if (object == nullptr)
        ThrowLException(errAENoSuchObject);
    // GetToken may have filled part of the token before throwing; the caller then sees a null one.
    try
    {
        object->GetToken(kind, form, keyData, token);
    }
    catch (...)
    {
        token = AEDesc();
        throw;
    }
}

void LModelDirector::AccessFromList(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData,
                                    AEDesc& token)
{
    token = AEDesc();
    try
    {
        // Position and test select among the tokens already in the list and do not look at kind.
        // The remaining forms ask each item for something of that kind.
        if (form == formAbsolutePosition)
        {
            const auto count = int64_t(container.items.size());
            int64_t position = 0;
            if (keyData.descriptorType == typeAbsoluteOrdinal || keyData.descriptorType == typeEnumerated)
            {
                switch (vexil::GetTypeValue(keyData))
                {
                case kAEAll:
                    // All items means the list itself, nested lists included.
                    token = container;
                    return;
                case kAEFirst:
                    position = 1;
                    break;
                case kAELast:
                    position = count;
                    break;
                case kAEMiddle:
                    // Rounds towards the front: the 3rd of 5, the 2nd of 4. An empty list gives 0,
                    // which is outside the range checked below.
                    position = (count + 1) / 2;
                    break;
                default:
                    // Other ordinals take the first item, or none from an empty list.
                    position = count > 0 ? 1 : 0;
                    break;
                }
            }
            else
            {
                position = vexil::GetLongValue(keyData);
                // Negative positions count from the end: in a list of 5, -1 becomes 5 and -5
                // becomes 1.
                if (position < 0)
                    position = count + position + 1;
            }
            if (position >= 1 && position <= count)
                token = container.items[size_t(position - 1)];
            return;
        }
        AEDesc list = vexil::MakeListDesc({});
        if (form == formTest)
        {
            for (const AEDesc& item : container.items)
            {
                // Each item is examined in turn and the matches keep their order. An error in one
                // test drops the whole result.
                if (EvaluateTest(keyData, item))
                    list.items.push_back(item);
            }
            token = list;
            return;
        }
        // One result per item in the same order, so the name of every item gives a list as long as
        // the container. If one item lacks the element, the exception ends the whole access.
        for (const AEDesc& item : container.items)
        {
            AEDesc found;
            AccessFromModel(kind, item, form, keyData, found);
            list.items.push_back(found);
        }
        token = list;
    }
    catch (...)
    {
        token = AEDesc();
        throw;
    }
}

bool LModelDirector::CompareTokens(DescType op, const AEDesc& left, const AEDesc& right)
{
    // The left side has to be an object's token; the model object decides how it compares with
    // another object or a plain value.
    LModelObject* object = LModelObject::ObjectOfToken(left);
    if (right.descriptorType == typeToken)
        return object->CompareToModel(op, LModelObject::ObjectOfToken(right));
    return object->CompareToDescriptor(op, right);
}

bool LModelDirector::CompareDescriptors(DescType op, const AEDesc& left, const AEDesc& right)
{
    // One text side is enough for equality to be tested as text. The other three operators in the
    // condition below read both sides as text whatever their types.
    const bool text = left.descriptorType == typeChar || right.descriptorType == typeChar;
    if (op == kAEBeginsWith || op == kAEContains || op == kAEEndsWith || (op == kAEEquals && text))
    {
        const std::string a = vexil::GetTextValue(left);
        const std::string b = vexil::GetTextValue(right);
        // A shorter text cannot equal, begin with, contain or end with a longer one. The check
        // also keeps a.size() - b.size() below from wrapping around, as sizes are unsigned.
        if (a.size() < b.size())
            return false;
        switch (op)
        {
        case kAEEquals:
            return a == b;
        case kAEBeginsWith:
            return a.compare(0, b.size(), b) == 0;
        case kAEEndsWith:
            return a.compare(a.size() - b.size(), b.size(), b) == 0;
        // Only kAEContains is left here, since the outer condition admits no other operator.
        default:
            return a.find(b) != std::string::npos;
        }
    }
    // Only equality is special for booleans; other operators on them go on to the numeric
    // comparisons.
    if (op == kAEEquals && (IsBoolean(left.descriptorType) || IsBoolean(right.descriptorType)))
        return vexil::GetBoolValue(left) == vexil::GetBoolValue(right);
    // One floating side turns both into doubles, so 2 and 2.5 compare as 2.0 and 2.5. Two integers
    // stay 64-bit below, which keeps values above 2^53 exact.
    if (IsFloating(left.descriptorType) || IsFloating(right.descriptorType))
        return CompareValues(op, vexil::GetDoubleValue(left), vexil::GetDoubleValue(right));
    return CompareValues(op, vexil::GetInt64Value(left), vexil::GetInt64Value(right));
}

void LModelDirector::DisposeToken(AEDesc& token)
{
    if (token.IsList())
    {
        // The items are disposed of one by one before the list itself is cleared, since clearing
        // alone would not tell their objects.
        for (AEDesc& item : token.items)
            DisposeToken(item);
    }
    else if (token.descriptorType == typeToken)
    {
        if (LModelObject* object = LModelObject::ObjectOfToken(token))
            object->CleanUpAfterEvent();
    }
    token = AEDesc();
}

bool LModelDirector::EvaluateTest(const AEDesc& test, const AEDesc& examined)
{
    if (test.descriptorType == typeLogicalDescriptor)
    {
        const DescType op = vexil::GetTypeValue(vexil::GetRequiredParam(test, keyAELogicalOperator));
        const AEDesc terms = vexil::GetRequiredParam(test, keyAELogicalTerms);
        if (op == kAENOT)
        {
            // NOT takes exactly one term; a list with none or several is refused.
            if (terms.items.size() != 1)
                ThrowLException(errAENotHandled);
            return !EvaluateTest(terms.items[0], examined);
        }
        if (op != kAEAND && op != kAEOR)
            ThrowLException(errAENotHandled);
        for (const AEDesc& term : terms.items)
        {
            // Stops at the first term that settles the answer: a false one makes AND return false,
            // a true one makes OR return true. Later terms are then not evaluated, so errors in
            // them do not show.
            if (EvaluateTest(term, examined) != (op == kAEAND))
                return op == kAEOR;
        }
        // No term settled it, so AND holds and OR does not. An empty list of terms gives the same
        // answers.
        return op == kAEAND;
    }
    if (test.descriptorType != typeCompDescriptor)
        ThrowLException(errAENotHandled);
    // Must stand before both Resolve calls, which look up the examined object on this stack, and
    // stays until the function returns.
    const Examining examining(examined);
    const DescType op = vexil::GetTypeValue(vexil::GetRequiredParam(test, keyAECompOperator));
    AEDesc left;
    // The left side must resolve to an object; a plain value here throws errAENotAnObjSpec. Only
    // the right side may be a literal.
    Resolve(vexil::GetRequiredParam(test, keyAEObject1), left);
    AEDesc right = vexil::GetRequiredParam(test, keyAEObject2);
    const bool rightIsObject =
        right.descriptorType == typeObjectSpecifier || right.descriptorType == typeObjectBeingExamined;
    if (rightIsObject)
    {
        // A separate descriptor, because Resolve would clear right before reading it if it were
        // passed as both input and output.
        AEDesc value;
        Resolve(right, value);
        right = value;
    }
    const bool holds = CompareTokens(op, left, right);
    // The property objects made for one examined object are done with; the examined
    // objects themselves stay for the request.
    for (AEDesc* token : {&left, &right})
    {
        if (token->descriptorType == typeToken && LModelObject::ObjectOfToken(*token)->GetModelKind() == cProperty)
            DisposeToken(*token);
    }
    return holds;
}
