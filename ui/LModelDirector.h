#pragma once
// The one director of the object model: resolves object specifiers into tokens, hands
// each request to the model object it addresses, and answers count-elements,
// create-element and does-object-exist itself. Requests come from inside the program
// only (start-up documents, menu commands). Main thread only; no Qt.

#include "ui/AEDesc.h"

class LModelObject;

// Request numbers the director answers itself.
constexpr int32_t kAECountElements = 2003;
constexpr int32_t kAECreateElement = 2004;
constexpr int32_t kAEDoesObjectExist = 2006;
// Request numbers the model objects answer.
constexpr int32_t kAEClone = 2001;
constexpr int32_t kAEDelete = 2005;
constexpr int32_t kAEMove = 2011;

class LModelDirector
{
public:
    // Makes application the root of the model.
    explicit LModelDirector(LModelObject* application);
    ~LModelDirector();
    LModelDirector(const LModelDirector&) = delete;
    LModelDirector& operator=(const LModelDirector&) = delete;

    // One request by number: 0, or the error's code (a thrown number: its low 16 bits;
    // anything else errAENotHandled), an error message going to the reply as 'errs'.
    // Lazy objects end afterwards.
    OSStatus Dispatch(const AppleEvent& event, AEDesc& reply, int32_t number);
    // The request number of an event class and ID; 0 for an event the model does
    // not know.
    static int32_t GetEventNumber(OSType eventClass, OSType eventID);
    // An event of this process to itself, dispatched at once by the director (lazy
    // objects end only when the outermost request does); a failure also puts its
    // code into the reply as 'errn'. errAENotHandled without a director or for an
    // unknown event.
    static OSStatus SendToSelf(const AppleEvent& event, AEDesc& reply);
    // The director in place; nullptr before one is made.
    static LModelDirector* GetDirector();

    // The slots Dispatch calls; they throw.
    // The direct object's objects (the application when it names none that exists).
    void HandleAppleEvent(const AppleEvent& event, AEDesc& reply, int32_t number);
    // 'kocl' elements in '----' (the application when absent) as 'long'.
    void HandleCountElements(const AppleEvent& event, AEDesc& reply);
    // A 'kocl' element at 'insh'; its specifier as '----'.
    void HandleCreateElement(const AppleEvent& event, AEDesc& reply);
    // Whether '----' names an object, as 'bool'.
    void HandleDoesObjectExist(const AppleEvent& event, AEDesc& reply);
    void HandleEventOnTokens(const AppleEvent& event, const AEDesc& token, AEDesc& result, AEDesc& reply,
                             int32_t number);

    // A specifier (or the null descriptor, or 'sele' as a type) into a token; throws
    // errAENotAnObjSpec for anything else, errAENoSuchObject when nothing matches.
    static void Resolve(const AEDesc& specifier, AEDesc& token);
    static void AccessFromModel(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData,
                                AEDesc& token);
    static void AccessFromList(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData,
                               AEDesc& token);
    // left's object compared with right (a token's object or a value).
    static bool CompareTokens(DescType op, const AEDesc& left, const AEDesc& right);
    // Numbers (as double when either side is floating point, else 64-bit), booleans for
    // '=' on booleans, texts of at most 255 bytes ('=', 'bgwt', 'cont', 'ends'; exact);
    // other operators errAENotHandled.
    static bool CompareDescriptors(DescType op, const AEDesc& left, const AEDesc& right);
    static int32_t CountTokens(DescType kind, const AEDesc& container);
    // Done with a token: its lazy objects without sub-objects end now; token becomes null.
    static void DisposeToken(AEDesc& token);
    // Whether the test (a comparison or logical descriptor) holds for the examined
    // object's token; the test's specifiers reach that object through 'exmn'.
    static bool EvaluateTest(const AEDesc& test, const AEDesc& examined);
};
