/*
 * Sends Apple events to a small object model and checks the replies and the model afterwards. The
 * application object is the root; documents and windows join its list of submodels when
 * constructed with it as container. The fixture keeps a director alive over that root while
 * requests are sent and specifiers resolved. Clone and move requests end in the root's
 * CreateElement, while whose clauses are nested descriptors tested against the windows' names.
 */
#include "ui/LModelDirector.h"

#include "foundation/LException.h"
#include "tests/foundation/TestEnvironment.h"
#include "ui/LModelObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

constexpr DescType kDocument = FourCharCode("docu");
constexpr DescType kWindow = FourCharCode("cwin");
constexpr DescType kName = FourCharCode("pnam");

// A named element whose contents are a text.
class Element : public LModelObject
{
public:
    Element(LModelObject* container, DescType kind, std::string name, std::string contents = {})
        : LModelObject(container, kind), mName(std::move(name)), mContents(std::move(contents))
    {
    }
    std::string GetModelName() override { return mName; }
    // Only documents answer pContents here; for windows it goes to the base class like other
    // properties this class does not know.
    void GetAEProperty(DescType property, const AEDesc& desiredTypes, AEDesc& value) override
    {
        if (property == kName)
            value = MakeTextDesc(mName);
        else if (property == pContents && GetModelKind() == kDocument)
            value = MakeTextDesc(mContents);
        else
            LModelObject::GetAEProperty(property, desiredTypes, value);
    }
    const std::string& Contents() const { return mContents; }

private:
    std::string mName;
    std::string mContents;
};

// The root: makes documents at the end, named "copy" and holding the contents given.
class Application : public LModelObject
{
public:
    Application() : LModelObject(nullptr, cApplication) { SetUseSubModelList(true); }
    // A null descriptor names the root. Specifiers built with an empty AEDesc as container
    // therefore start from the application.
    void MakeSelfSpecifier(const AEDesc&, AEDesc& specifier) override { specifier = AEDesc(); }
    LModelObject* CreateElement(DescType kind, DescType, LModelObject*, const AppleEvent& event, AEDesc&) override
    {
        // Windows cannot be made, which gives the failed clone test the error it expects.
        if (kind != kDocument)
            ThrowLException(errAENotHandled);
        std::string contents;
        // The new contents come from the event's property record. If the record or its contents
        // entry is absent, the text stays empty.
        if (const AEDesc* properties = event.Find(keyAEPropData))
            if (const AEDesc* text = properties->Find(pContents))
                contents = GetTextValue(*text);
        // The fixed name tells a copy from its original in the replies. The raw pointer is
        // returned, and the container given to the constructor lists the element.
        return new Element(this, kDocument, "copy", contents);
    }
};

AEDesc Examined()
{
    // The descriptor has just a type and no data. It stands for whichever object a whose clause is
    // testing at the moment.
    AEDesc examined;
    examined.descriptorType = typeObjectBeingExamined;
    return examined;
}

// "its name <op> text".
AEDesc NameTest(DescType op, const char* text)
{
    AEDesc test;
    test.descriptorType = typeCompDescriptor;
    test.Put(keyAECompOperator, MakeTypeDesc(op, typeEnumerated));
    // The left side is a property specifier whose container is the object being examined, so the
    // name is fetched anew for each candidate; the right side is a fixed text.
    test.Put(keyAEObject1, MakeObjectSpecifier(cProperty, Examined(), formPropertyID, MakeTypeDesc(kName)));
    test.Put(keyAEObject2, MakeTextDesc(text));
    return test;
}

// Terms are passed as a list even for kAENOT, which gets a single one. A term may be any test
// descriptor, such as the result of NameTest.
AEDesc Logical(DescType op, std::vector<AEDesc> terms)
{
    AEDesc test;
    test.descriptorType = typeLogicalDescriptor;
    test.Put(keyAELogicalOperator, MakeTypeDesc(op, typeEnumerated));
    test.Put(keyAELogicalTerms, MakeListDesc(std::move(terms)));
    return test;
}

class ObjectModelRequestsTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        mDirector = std::make_unique<LModelDirector>(&mApplication);
        mReport = new Element(&mApplication, kDocument, "Report", "abc");
        mNotes = new Element(&mApplication, kDocument, "Notes", "xyz");
        // One window shares the name "Notes" with a document, so a lookup must respect the kind as
        // well as the name.
        for (const char* name : {"Chart AAPL", "Chart IBM", "Notes"})
            new Element(&mApplication, kWindow, name);
    }
    void TearDown() override
    {
        // The director works on mApplication, so it goes first, while the root and the base
        // environment still exist.
        mDirector.reset();
        test::TestEnvironment::TearDown();
    }

    // The names of the objects a reply's direct object names, in order.
    static std::vector<std::string> Names(const AEDesc& reply)
    {
        std::vector<std::string> names;
        const AEDesc* direct = reply.Find(keyDirectObject);
        if (direct == nullptr)
            return names;
        // A reply naming one object holds a bare specifier, one naming several holds a list; both
        // are read as a list here.
        const std::vector<AEDesc> specifiers = direct->IsList() ? direct->items : std::vector<AEDesc>{*direct};
        for (const AEDesc& specifier : specifiers)
        {
            AEDesc token;
            // Reading the names resolves the specifiers again, so this also proves that they lead
            // back to existing objects.
            LModelDirector::Resolve(specifier, token);
            names.push_back(LModelObject::ObjectOfToken(token)->GetModelName());
        }
        return names;
    }
    std::vector<std::string> Contents()
    {
        std::vector<std::string> contents;
        AEDesc all;
        mApplication.GetAllSubModels(kDocument, all);
        // The cast to Element holds because the documents in these tests, copies included, are
        // created as Element.
        for (const AEDesc& token : all.items)
            contents.push_back(static_cast<Element*>(LModelObject::ObjectOfToken(token))->Contents());
        return contents;
    }

    Application mApplication;
    std::unique_ptr<LModelDirector> mDirector;
    Element* mReport = nullptr;
    Element* mNotes = nullptr;
};

} // namespace

TEST_F(ObjectModelRequestsTest, CloneAndMoveSentToSelf)
{
    // Clone: a copy with the same contents; the reply names it.
    AEDesc reply = mReport->SendSelfAppleEvent(FourCharCode("core"), FourCharCode("clon"), true);
    EXPECT_EQ(Names(reply), std::vector<std::string>{"copy"});
    // The clone is added at the end, behind Report and Notes.
    EXPECT_EQ(Contents(), (std::vector<std::string>{"abc", "xyz", "abc"}));

    // Move: the copy stays, the original is gone once the request is over.
    reply = mNotes->SendSelfAppleEvent(FourCharCode("core"), FourCharCode("move"), true);
    EXPECT_EQ(Names(reply), std::vector<std::string>{"copy"});
    EXPECT_EQ(Contents(), (std::vector<std::string>{"abc", "abc", "xyz"}));
    EXPECT_EQ(mApplication.CountSubModels(kDocument), 3);

    // Not executing sends nothing.
    EXPECT_TRUE(mReport->SendSelfAppleEvent(FourCharCode("core"), FourCharCode("clon"), false).fieldKeys.empty());
    EXPECT_EQ(mApplication.CountSubModels(kDocument), 3);
}

TEST_F(ObjectModelRequestsTest, CloneOfWhatCannotBeMadeFailsWithTheInnerError)
{
    AEDesc token;
    // Asking for kWindow picks the window called "Notes" and not the document of that name.
    LModelDirector::Resolve(MakeObjectSpecifier(kWindow, AEDesc(), formName, MakeTextDesc("Notes")), token);
    LModelObject* window = LModelObject::ObjectOfToken(token);
    try
    {
        window->SendSelfAppleEvent(FourCharCode("core"), FourCharCode("clon"), true);
        FAIL() << "the clone of a window succeeded";
    }
    catch (const LException& e)
    {
        // The error thrown by CreateElement while the clone is being made comes out unchanged to
        // the sender of the outer request.
        EXPECT_EQ(e.GetErrorCode(), errAENotHandled);
    }
    // The failed clone leaves the three windows as they were.
    EXPECT_EQ(mApplication.CountSubModels(kWindow), 3);
}

TEST_F(ObjectModelRequestsTest, WhoseClausesSelectWindowsByName)
{
    struct Row
    {
        const char* what;
        AppleEvent event;
        OSStatus status;
        std::vector<std::string> names;   // of the reply's objects
        int32_t count;                    // for count elements; -1 otherwise
    };
    auto windowsWhose = [](const AEDesc& test) {
        return MakeObjectSpecifier(kWindow, AEDesc(), formTest, test);
    };
    auto get = [](const AEDesc& direct) {
        AppleEvent event(FourCharCode("core"), FourCharCode("getd"));
        event.Put(keyDirectObject, direct);
        return event;
    };
    auto count = [](const AEDesc& direct) {
        AppleEvent event(FourCharCode("core"), FourCharCode("cnte"));
        event.Put(keyDirectObject, direct);
        event.Put(keyAEObjectClass, MakeTypeDesc(cObject));
        return event;
    };
    const AEDesc charts = windowsWhose(NameTest(kAEBeginsWith, "Chart"));
    // The "and" row is empty because matching is exact in case: "Chart IBM" ends with IBM but has
    // no capital A, and "Chart AAPL" has the A but not the ending. An empty result is still status
    // 0. The last two rows use the whose clause as a container, counting its two matches and
    // taking position -1 among them.
    const std::vector<Row> rows = {
        {"name begins with", get(charts), 0, {"Chart AAPL", "Chart IBM"}, -1},
        {"name equals", get(windowsWhose(NameTest(kAEEquals, "Notes"))), 0, {"Notes"}, -1},
        {"not", get(windowsWhose(Logical(kAENOT, {NameTest(kAEBeginsWith, "Chart")}))), 0, {"Notes"}, -1},
        {"or", get(windowsWhose(Logical(kAEOR, {NameTest(kAEEndsWith, "IBM"), NameTest(kAEEquals, "Notes")}))), 0,
         {"Chart IBM", "Notes"}, -1},
        {"and", get(windowsWhose(Logical(kAEAND, {NameTest(kAEContains, "A"), NameTest(kAEEndsWith, "IBM")}))), 0,
         {}, -1},
        {"count of a whose list", count(charts), 0, {}, 2},
        {"last of a whose list", get(MakeObjectSpecifier(kWindow, charts, formAbsolutePosition, MakeLongDesc(-1))), 0,
         {"Chart IBM"}, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        AEDesc reply;
        EXPECT_EQ(LModelDirector::SendToSelf(row.event, reply), row.status);
        // The direct object is a number for count requests and object specifiers for the others,
        // so the two need different readers.
        if (row.count >= 0)
        {
            EXPECT_EQ(GetLongValue(*reply.Find(keyDirectObject)), row.count);
        }
        else if (row.status == 0)
        {
            EXPECT_EQ(Names(reply), row.names);
        }
    }
}

} // namespace vexil::test
