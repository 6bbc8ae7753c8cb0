#pragma once
// A node of the object model: knows its container, may keep sub-objects, answers
// element lookups (by position, name, ID, relative position and property), counts,
// builds its own specifier and handles requests by number. Errors are LException
// with the object model's codes. The tree is rooted in the application's model
// object. Main thread only; no Qt.

#include "ui/AEDesc.h"

#include <memory>
#include <vector>

class LModelObject
{
public:
    // No container, kind 'null'.
    LModelObject();
    // Joins container's sub-object list (when it keeps one).
    LModelObject(LModelObject* container, DescType kind);
    // Leaves the lazy list and its container; detaches and releases its sub-objects.
    virtual ~LModelObject();
    LModelObject(const LModelObject&) = delete;
    LModelObject& operator=(const LModelObject&) = delete;

    // ---- Tree
    // Deletes this object unless it is lazy.
    void ReleaseUnlessLazy();
    LModelObject* GetContainer() const { return mContainer; }
    void SetContainer(LModelObject* container);
    DescType GetModelKind() const { return mKind; }
    bool IsLazy() const { return mLazy; }
    // A lazy object is deleted after the request in progress (unless it holds sub-objects).
    void SetLazy(bool lazy);
    void SetUseSubModelList(bool use);
    void AddSubModel(LModelObject* object);
    void RemoveSubModel(LModelObject* object);
    // Whether object is this one's container or one of theirs.
    bool IsInside(const LModelObject* object) const;
    LModelObject* GetDefaultSubModel() const { return mDefaultSubModel; }
    void SetDefaultSubModel(LModelObject* object);
    LModelObject* GetDelegatingModel() const { return mDelegatingModel; }
    void SetDelegatingModel(LModelObject* object) { mDelegatingModel = object; }
    bool IsInDefaultChain() const;

    // ---- Element lookup (token out: a token, a list of tokens, or left null)
    // The default sub-object first, then GetTokenByForm; no token: errAENoSuchObject.
    void GetToken(DescType kind, DescType form, const AEDesc& keyData, AEDesc& token);
    void GetTokenByForm(DescType kind, DescType form, const AEDesc& keyData, AEDesc& token);
    // The default sub-object's count plus the sub-objects of kind ('****' all).
    virtual int32_t CountSubModels(DescType kind);
    // The position-th (from 1) sub-object of kind; nothing out of range.
    virtual void GetSubModelByPosition(DescType kind, int32_t position, AEDesc& token);
    // The first of kind whose name equals name ignoring case.
    virtual void GetSubModelByName(DescType kind, const std::string& name, AEDesc& token);
    virtual void GetSubModelByID(DescType kind, const AEDesc& id, AEDesc& token);
    // The next or previous object of this one's kind in its container.
    virtual void GetRelativeModel(DescType kind, DescType direction, AEDesc& token);
    // errAENotHandled.
    virtual void GetSubModelByOtherForm(DescType kind, DescType form, const AEDesc& keyData, AEDesc& token);
    void GetAllSubModels(DescType kind, AEDesc& list);
    // Position from 1 among the sub-objects of kind; errAENoSuchObject when absent.
    int32_t IndexOfSubModel(DescType kind, const LModelObject* object);
    LModelObject* GetInsertionTargetModel(DescType position);
    LModelObject* GetInsertionContainer(DescType position);
    LModelObject* GetInsertionElement(DescType position);

    // ---- What model classes answer (errAENotHandled in the base unless said)
    // Empty in the base.
    virtual std::string GetModelName();
    virtual bool CompareToModel(DescType op, LModelObject* other);
    virtual bool CompareToDescriptor(DescType op, const AEDesc& value);
    virtual bool CompareToUniqueID(DescType op, const AEDesc& id);
    // 'pcnt': this object's specifier; 'pcls': its kind; others errAEUnknownObjectType.
    virtual void GetAEProperty(DescType property, const AEDesc& desiredTypes, AEDesc& value);
    // errAEUnknownObjectType.
    virtual void SetAEProperty(DescType property, const AEDesc& value, AEDesc& reply);
    bool HasProperty(DescType property);
    // A kept property object; none in the base.
    virtual LModelObject* FindPropertyModel(DescType property);
    LModelObject* GetPropertyModel(DescType property);
    // The delegating object's specifier, else the container's with this one's on top.
    void MakeSpecifier(AEDesc& specifier);
    // By index in the container; none without container: errAENotHandled.
    virtual void MakeSelfSpecifier(const AEDesc& containerSpecifier, AEDesc& specifier);

    // ---- Requests
    // The default sub-object first; when it does not handle it, HandleEventByNumber.
    void HandleAppleEvent(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number);
    // 2005 delete, 2008/2009/2013 through the 'pcnt' property; others errAENotHandled.
    virtual void HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number);
    // The default sub-object first (exceptions ignored), then CreateElement.
    LModelObject* HandleCreateElement(DescType kind, DescType position, LModelObject* target,
                                      const AppleEvent& event, AEDesc& reply);
    virtual LModelObject* CreateElement(DescType kind, DescType position, LModelObject* target,
                                        const AppleEvent& event, AEDesc& reply);
    // The count as a 'long' descriptor.
    void HandleCount(DescType kind, AEDesc& result);
    // errAENotHandled for the application and properties; otherwise marks this lazy.
    virtual void HandleDelete(AEDesc& reply, AEDesc& result);
    // Deletes itself when lazy and without sub-objects.
    void CleanUpAfterEvent();
    // 2001: a create-element request to self for this object's kind at the event's
    // insertion location ('insh'; after this object when absent) with the clone
    // properties as 'prdt'; result: the new element's specifier. A failure copies
    // the inner reply's error number and text into reply and throws again.
    virtual void HandleClone(const AppleEvent& event, AEDesc& reply, AEDesc& result);
    // 2011: clones into the event's insertion location, then deletes this object;
    // result: the clone's specifier.
    virtual void HandleMove(const AppleEvent& event, AEDesc& reply, AEDesc& result);
    // Puts this object's 'pcnt' property into record under 'pcnt'; a failure leaves
    // it out.
    virtual void GetCloneProperties(AEDesc& record);
    // Sends (eventClass, eventID) to this process with this object's specifier as
    // the direct object, when execute (nothing is recorded, so nothing is sent
    // otherwise); answers the reply. A failed request throws its code.
    AEDesc SendSelfAppleEvent(OSType eventClass, OSType eventID, bool execute);
    // The sub-objects of kind for which the test (a comparison or logical
    // descriptor about the examined object) holds, as a list of tokens.
    void GetSubModelsByTest(DescType kind, const AEDesc& test, AEDesc& token);

    // The root of the tree; nullptr before the director exists.
    static LModelObject* GetApplicationModel();
    static void SetApplicationModel(LModelObject* application);
    // The object of a token; the null descriptor stands for the application.
    static LModelObject* ObjectOfToken(const AEDesc& token);
    // Runs CleanUpAfterEvent on every lazy object.
    static void CleanUpLazyModels();

protected:
    void SetModelKind(DescType kind) { mKind = kind; }

private:
    std::vector<LModelObject*> SubModelsOfKind(DescType kind) const;

    LModelObject* mContainer = nullptr;
    std::unique_ptr<std::vector<LModelObject*>> mSubModels;
    LModelObject* mDefaultSubModel = nullptr;
    LModelObject* mDelegatingModel = nullptr;
    DescType mKind = typeNull;
    bool mLazy = false;
};
