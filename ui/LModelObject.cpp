/*
 * Keeps a tree of model objects and carries requests and element lookups through it. Both go first
 * to the default sub-object, down that chain, and come back to the object itself when nothing
 * there answers. Lookups give tokens that stand for objects; MakeSpecifier goes the other way,
 * climbing the containers to describe an object by its place. Deletion is deferred: HandleDelete
 * puts an object on the lazy list in the process context, and CleanUpLazyModels frees it later.
 */
#include "ui/LModelObject.h"

#include "foundation/BCFString.h"
#include "foundation/LException.h"
#include "foundation/ProcessContext.h"
#include "ui/LModelProperty.h"

#include <algorithm>
#include <random>

namespace {

// The root and the lazy objects of the model (one per process context).
struct ModelState
{
    LModelObject* application = nullptr;
    // Holds the objects whose mLazy is set; SetLazy and the destructor keep the two in step, so no
    // entry outlives its object.
    std::vector<LModelObject*> lazy;
};

ModelState& ModelStateOf()
{
    return vexil::ProcessContext::Current().Get<ModelState>();
}

bool OfKind(const LModelObject* object, DescType kind)
{
    return kind == typeWildCard || object->GetModelKind() == kind;
}

} // namespace

LModelObject::LModelObject() = default;

LModelObject::LModelObject(LModelObject* container, DescType kind) : mContainer(container), mKind(kind)
{
    // A container without a list ignores this call, yet mContainer is set all the same: the object
    // can climb to its container but is not counted or released by it.
    if (container != nullptr)
        container->AddSubModel(this);
}

LModelObject::~LModelObject()
{
    // The list lives in the process context, so an object that outlives the context has nothing to
    // leave.
    if (mLazy && vexil::ProcessContext::Exists())
        std::erase(ModelStateOf().lazy, this);
    // Cuts both ends of the default link, here for the object below and next for the one above, so
    // neither keeps a pointer to this one.
    SetDefaultSubModel(nullptr);
    if (mDelegatingModel != nullptr && mDelegatingModel->mDefaultSubModel == this)
        mDelegatingModel->mDefaultSubModel = nullptr;
    if (mSubModels != nullptr)
    {
        const std::vector<LModelObject*> subModels = *mSubModels;
        mSubModels.reset();
        for (LModelObject* sub : subModels)
        {
            // Cleared first, or the sub-object's destructor would call RemoveSubModel on this
            // half-destroyed object. A lazy sub-object lives on without a container until
            // CleanUpLazyModels deletes it.
            sub->mContainer = nullptr;
            sub->ReleaseUnlessLazy();
        }
    }
    if (mContainer != nullptr)
        mContainer->RemoveSubModel(this);
}

void LModelObject::ReleaseUnlessLazy()
{
    if (!mLazy)
        delete this;
}

void LModelObject::SetContainer(LModelObject* container)
{
    // Also runs when the container stays the same: in a list of A, B, C, setting A's container
    // again takes A out and appends it, giving B, C, A.
    if (mContainer != nullptr)
        mContainer->RemoveSubModel(this);
    mContainer = container;
    if (container != nullptr)
        container->AddSubModel(this);
}

void LModelObject::SetLazy(bool lazy)
{
    // Without this check a second SetLazy(true) would enter the object on the list twice.
    if (lazy == mLazy)
        return;
    mLazy = lazy;
    std::vector<LModelObject*>& list = ModelStateOf().lazy;
    if (lazy)
        list.push_back(this);
    else
        std::erase(list, this);
}

void LModelObject::SetUseSubModelList(bool use)
{
    if (use && mSubModels == nullptr)
        mSubModels = std::make_unique<std::vector<LModelObject*>>();
    else if (!use)
        mSubModels.reset();
}

void LModelObject::AddSubModel(LModelObject* object)
{
    if (mSubModels != nullptr && std::find(mSubModels->begin(), mSubModels->end(), object) == mSubModels->end())
        mSubModels->push_back(object);
}

void LModelObject::RemoveSubModel(LModelObject* object)
{
    if (mSubModels != nullptr)
        std::erase(*mSubModels, object);
}

bool LModelObject::IsInside(const LModelObject* object) const
{
    for (const LModelObject* c = mContainer; c != nullptr; c = c->mContainer)
    {
        if (c == object)
            return true;
    }
    return false;
}

void LModelObject::SetDefaultSubModel(LModelObject* object)
{
    // The old link is undone before the new one is made, so setting the same object again leaves
    // it linked.
    if (mDefaultSubModel != nullptr)
        mDefaultSubModel->mDelegatingModel = nullptr;
    mDefaultSubModel = object;
    if (object != nullptr)
        object->mDelegatingModel = this;
}

bool LModelObject::IsInDefaultChain() const
{
    if (this == GetApplicationModel())
        return true;
    return mDelegatingModel != nullptr && mDelegatingModel->IsInDefaultChain();
}

// ---- Element lookup

void LModelObject::GetToken(DescType kind, DescType form, const AEDesc& keyData, AEDesc& token)
{
    if (mDefaultSubModel != nullptr)
    {
        try
        {
            mDefaultSubModel->GetToken(kind, form, keyData, token);
        }
        catch (...)
        {
            // The default sub-object throws errAENoSuchObject when it finds nothing, which here
            // just means it is this object's turn. The token is emptied in case the failed attempt
            // had begun to fill it.
            token = AEDesc();
        }
    }
    if (token.IsNull())
    {
        try
        {
            GetTokenByForm(kind, form, keyData, token);
        }
        catch (const LException&)
        {
            throw;
        }
        catch (...)
        {
            ThrowLException(errAENoSuchObject);
        }
    }
    if (token.IsNull())
        ThrowLException(errAENoSuchObject);
}

void LModelObject::GetTokenByForm(DescType kind, DescType form, const AEDesc& keyData, AEDesc& token)
{
    switch (form)
    {
    case formUniqueID:
        GetSubModelByID(kind, keyData, token);
        break;
    case formAbsolutePosition: {
        // Zero stands for no element: the lookup is skipped, the token stays null and GetToken
        // throws errAENoSuchObject. Last and middle give it when the count is 0.
        int64_t position = 0;
        if (keyData.descriptorType == typeAbsoluteOrdinal || keyData.descriptorType == typeEnumerated)
        {
            const int32_t count = CountSubModels(kind);
            switch (vexil::GetTypeValue(keyData))
            {
            case kAEAll:
                GetAllSubModels(kind, token);
                return;
            case kAEFirst:
                position = 1;
                break;
            case kAELast:
                position = count;
                break;
            case kAEMiddle:
                // For an even count this is the lower of the two middle elements: 4 gives 5 / 2 =
                // 2, while 5 gives 6 / 2 = 3. The wider type keeps the + 1 from overflowing.
                position = (int64_t(count) + 1) / 2;
                break;
            case kAEAny: {
                // The distribution below needs a lower bound no greater than its upper one, so an
                // empty set leaves early with a null token.
                if (count <= 0)
                    return;
                static std::minstd_rand generator{std::random_device{}()};
                position = std::uniform_int_distribution<int32_t>(1, count)(generator);
                break;
            }
            default:
                ThrowLException(errAENoSuchObject);
            }
        }
        else
        {
            position = vexil::GetLongValue(keyData);
            if (position < 0)
            {
                // Counted from the end: -1 is the last.
                position = int64_t(CountSubModels(kind)) + position + 1;
                // With 5 elements, -1 gives 5 and -5 gives 1, while -6 gives 0, which lies before
                // the first.
                if (position <= 0)
                    ThrowLException(errAENoSuchObject);
            }
        }
        if (position != 0)
            GetSubModelByPosition(kind, int32_t(position), token);
        break;
    }
    case formName:
        GetSubModelByName(kind, vexil::GetTextValue(keyData), token);
        break;
    case formPropertyID: {
        const DescType property = vexil::GetTypeValue(keyData);
        // A kept property object is preferred. Otherwise a lazy one is made, provided the property
        // can be read, and the clean-up frees it; an unknown property leaves the token null.
        LModelObject* object = FindPropertyModel(property);
        if (object == nullptr && HasProperty(property))
            object = new LModelProperty(property, this, true);
        if (object != nullptr)
            token = vexil::MakeTokenDesc(object);
        break;
    }
    case formRelativePosition:
        GetRelativeModel(kind, vexil::GetTypeValue(keyData), token);
        break;
    case formTest:
        GetSubModelsByTest(kind, keyData, token);
        break;
    default:
        GetSubModelByOtherForm(kind, form, keyData, token);
        break;
    }
}

std::vector<LModelObject*> LModelObject::SubModelsOfKind(DescType kind) const
{
    std::vector<LModelObject*> found;
    if (mSubModels != nullptr)
    {
        for (LModelObject* sub : *mSubModels)
        {
            if (OfKind(sub, kind))
                found.push_back(sub);
        }
    }
    return found;
}

int32_t LModelObject::CountSubModels(DescType kind)
{
    // The count runs down the whole default chain: 2 in the default sub-object and 3 here give 5.
    int32_t count = mDefaultSubModel != nullptr ? mDefaultSubModel->CountSubModels(kind) : 0;
    return count + int32_t(SubModelsOfKind(kind).size());
}

void LModelObject::GetSubModelByPosition(DescType kind, int32_t position, AEDesc& token)
{
    const std::vector<LModelObject*> found = SubModelsOfKind(kind);
    if (position >= 1 && size_t(position) <= found.size())
        token = vexil::MakeTokenDesc(found[size_t(position - 1)]);
}

void LModelObject::GetSubModelByName(DescType kind, const std::string& name, AEDesc& token)
{
    const BCFString wanted = BCFString::FromUTF8(name);
    for (LModelObject* sub : SubModelsOfKind(kind))
    {
        if (BCFString::FromUTF8(sub->GetModelName()).IsEqual(wanted, false))
        {
            token = vexil::MakeTokenDesc(sub);
            return;
        }
    }
}

void LModelObject::GetSubModelByID(DescType kind, const AEDesc& id, AEDesc& token)
{
    if (mSubModels == nullptr)
        return;
    for (LModelObject* sub : *mSubModels)
    {
        // The kind must be equal, so typeWildCard gets no special treatment here. The base
        // CompareToUniqueID throws, so a kind looked up by ID needs an override.
        if (sub->GetModelKind() == kind && sub->CompareToUniqueID(kAEEquals, id))
        {
            token = vexil::MakeTokenDesc(sub);
            return;
        }
    }
}

// Goes by this object's own kind, not the one asked for. Without a container it searches the
// application's sub-objects. The first has no previous and the last no next, which leaves the
// token null.
void LModelObject::GetRelativeModel(DescType, DescType direction, AEDesc& token)
{
    LModelObject* container = mContainer != nullptr ? mContainer : GetApplicationModel();
    if (container == nullptr)
        return;
    const std::vector<LModelObject*> siblings = container->SubModelsOfKind(mKind);
    const auto at = std::find(siblings.begin(), siblings.end(), this);
    if (at == siblings.end())
        return;
    if (direction == kAENext && at + 1 != siblings.end())
        token = vexil::MakeTokenDesc(*(at + 1));
    else if (direction == kAEPrevious && at != siblings.begin())
        token = vexil::MakeTokenDesc(*(at - 1));
}

void LModelObject::GetSubModelByOtherForm(DescType, DescType, const AEDesc&, AEDesc&)
{
    ThrowLException(errAENotHandled);
}

void LModelObject::GetAllSubModels(DescType kind, AEDesc& list)
{
    // With no elements the answer is an empty list rather than a null token, so asking for all of
    // them does not fail.
    if (list.IsNull())
        list = vexil::MakeListDesc({});
    const int32_t count = CountSubModels(kind);
    for (int32_t position = 1; position <= count; ++position)
    {
        AEDesc token;
        GetSubModelByPosition(kind, position, token);
        if (!token.IsNull())
            list.items.push_back(token);
    }
}

int32_t LModelObject::IndexOfSubModel(DescType kind, const LModelObject* object)
{
    const std::vector<LModelObject*> found = SubModelsOfKind(kind);
    const auto at = std::find(found.begin(), found.end(), object);
    // Absence throws rather than giving 0, so a returned position is at least 1.
    if (at == found.end())
        ThrowLException(errAENoSuchObject);
    return int32_t(at - found.begin()) + 1;
}

LModelObject* LModelObject::GetInsertionTargetModel(DescType)
{
    LModelObject* target = this;
    while (target->mDefaultSubModel != nullptr)
        target = target->mDefaultSubModel;
    return target;
}

LModelObject* LModelObject::GetInsertionContainer(DescType position)
{
    switch (position)
    {
    // These places are relative to the object from outside, so its container takes the insertion;
    // beginning and end lie within the object itself.
    case kAEAfter:
    case kAEBefore:
    case typeNull:
    case kAEReplace:
        return mContainer;
    case kAEBeginning:
    case kAEEnd:
        return this;
    default:
        ThrowLException(errAENotHandled);
    }
}

LModelObject* LModelObject::GetInsertionElement(DescType position)
{
    switch (position)
    {
    case typeNull:
    case kAEReplace:
        return this;
    case kAEAfter:
    case kAEBefore:
    case kAEBeginning:
    case kAEEnd:
        return nullptr;
    default:
        ThrowLException(errAENotHandled);
    }
}

// ---- What model classes answer

std::string LModelObject::GetModelName()
{
    return std::string();
}

bool LModelObject::CompareToModel(DescType, LModelObject*)
{
    ThrowLException(errAENotHandled);
}

bool LModelObject::CompareToDescriptor(DescType, const AEDesc&)
{
    ThrowLException(errAENotHandled);
}

bool LModelObject::CompareToUniqueID(DescType, const AEDesc&)
{
    ThrowLException(errAENotHandled);
}

void LModelObject::GetAEProperty(DescType property, const AEDesc&, AEDesc& value)
{
    switch (property)
    {
    case pContents:
        MakeSpecifier(value);
        break;
    case pClass:
        value = vexil::MakeTypeDesc(mKind);
        break;
    default:
        ThrowLException(errAEUnknownObjectType);
    }
}

void LModelObject::SetAEProperty(DescType, const AEDesc&, AEDesc&)
{
    ThrowLException(errAEUnknownObjectType);
}

bool LModelObject::HasProperty(DescType property)
{
    if (property == pClass || property == pContents)
        return true;
    try
    {
        // Reads the value and drops it, so a GetAEProperty override runs here too and should do no
        // more than read. Whatever it throws counts as the property being absent.
        AEDesc value;
        GetAEProperty(property, vexil::MakeListDesc({vexil::MakeTypeDesc(typeWildCard)}), value);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

LModelObject* LModelObject::FindPropertyModel(DescType)
{
    return nullptr;
}

LModelObject* LModelObject::GetPropertyModel(DescType property)
{
    LModelObject* object = FindPropertyModel(property);
    // Does not ask HasProperty first, so an unknown property shows up only when the object is
    // used. The new object is lazy and needs no delete from the caller.
    return object != nullptr ? object : new LModelProperty(property, this, true);
}

void LModelObject::MakeSpecifier(AEDesc& specifier)
{
    // A default sub-object is described as the object that delegates to it, so it does not appear
    // as a level of its own.
    if (mDelegatingModel != nullptr)
    {
        mDelegatingModel->MakeSpecifier(specifier);
        return;
    }
    AEDesc containerSpecifier;
    if (mContainer != nullptr)
        mContainer->MakeSpecifier(containerSpecifier);
    // At the top the container specifier is null and the base MakeSelfSpecifier throws, so a root
    // has to override it before specifiers below it can be built.
    MakeSelfSpecifier(containerSpecifier, specifier);
}

void LModelObject::MakeSelfSpecifier(const AEDesc& containerSpecifier, AEDesc& specifier)
{
    if (mContainer == nullptr)
        ThrowLException(errAENotHandled);
    // The index holds only for now: the object at 3 becomes 2 once an earlier one of its kind
    // leaves. HandleMove therefore detaches a moved object before describing the clone.
    const int32_t index = mContainer->IndexOfSubModel(mKind, this);
    if (index == 0)
        ThrowLException(errAENotHandled);
    specifier = vexil::MakeObjectSpecifier(mKind, containerSpecifier, formAbsolutePosition,
                                           vexil::MakeLongDesc(index));
}

// ---- Requests

void LModelObject::HandleAppleEvent(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number)
{
    if (mDefaultSubModel != nullptr)
    {
        try
        {
            mDefaultSubModel->HandleAppleEvent(event, reply, result, number);
            return;
        }
        catch (const LException& e)
        {
            // Only errAENotHandled passes the request on to this object; another error means the
            // default sub-object took it and failed, so it goes to the caller.
            if (e.GetErrorCode() != errAENotHandled)
                throw;
        }
    }
    HandleEventByNumber(event, reply, result, number);
}

void LModelObject::HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number)
{
    switch (number)
    {
    case 2001:
        HandleClone(event, reply, result);
        break;
    case 2005:
        HandleDelete(reply, result);
        break;
    case 2011:
        HandleMove(event, reply, result);
        break;
    case 2008:
    case 2009:
    case 2013: {
        // Reading, sizing and setting an object are done on its contents property; a property
        // object made just for this is lazy and ends with the clean-up.
        LModelObject* contents = GetPropertyModel(pContents);
        if (contents == nullptr)
            ThrowLException(int32_t(FourCharCode("nilP")));
        contents->HandleEventByNumber(event, reply, result, number);
        break;
    }
    default:
        ThrowLException(errAENotHandled);
    }
}

LModelObject* LModelObject::HandleCreateElement(DescType kind, DescType position, LModelObject* target,
                                                const AppleEvent& event, AEDesc& reply)
{
    if (mDefaultSubModel != nullptr)
    {
        try
        {
            if (LModelObject* made = mDefaultSubModel->HandleCreateElement(kind, position, target, event, reply))
                return made;
        }
        catch (...)
        {
        }
    }
    return CreateElement(kind, position, target, event, reply);
}

LModelObject* LModelObject::CreateElement(DescType, DescType, LModelObject*, const AppleEvent&, AEDesc&)
{
    ThrowLException(errAENotHandled);
}

void LModelObject::HandleCount(DescType kind, AEDesc& result)
{
    result = vexil::MakeLongDesc(CountSubModels(kind));
}

void LModelObject::HandleDelete(AEDesc&, AEDesc&)
{
    if (mKind == cApplication || mKind == cProperty)
        ThrowLException(errAENotHandled);
    // Only marks the object: it keeps its container and is still counted until the clean-up, and
    // pointers to it stay usable for the rest of the request.
    SetLazy(true);
}

void LModelObject::CleanUpAfterEvent()
{
    // An object that still holds sub-objects stays on the lazy list and is tried again at the next
    // clean-up.
    if (mLazy && (mSubModels == nullptr || mSubModels->empty()))
        delete this;
}

LModelObject* LModelObject::GetApplicationModel()
{
    return vexil::ProcessContext::Exists() ? ModelStateOf().application : nullptr;
}

void LModelObject::SetApplicationModel(LModelObject* application)
{
    ModelStateOf().application = application;
}

LModelObject* LModelObject::ObjectOfToken(const AEDesc& token)
{
    LModelObject* object = vexil::GetTokenObject(token);
    return object != nullptr ? object : GetApplicationModel();
}

void LModelObject::CleanUpLazyModels()
{
    // Each clean-up may take objects off the list; work on a snapshot.
    const std::vector<LModelObject*> lazy = ModelStateOf().lazy;
    // If an owner that keeps a list comes before its lazy property, the owner is passed over for
    // still holding it, the property is deleted, and the owner goes at the next call.
    for (LModelObject* object : lazy)
    {
        // Looks for the pointer before using it, because the end of an earlier object may have
        // ended this one too.
        if (std::find(ModelStateOf().lazy.begin(), ModelStateOf().lazy.end(), object) == ModelStateOf().lazy.end())
            continue;
        try
        {
            object->CleanUpAfterEvent();
        }
        catch (...)
        {
        }
    }
}
