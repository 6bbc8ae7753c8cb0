/*
 * Tests how object specifiers are resolved, how descriptors compare and where the director sends a
 * request. Objects of two kinds are mixed under one root, so that positions and counts must
 * respect the kind asked for. Requests go through Dispatch with a number that selects the action,
 * and the root records those that reach it. Resolve reports failure by throwing LException,
 * whereas Dispatch returns the error as a status.
 */
#include "ui/LModelDirector.h"

#include "foundation/LException.h"
#include "tests/foundation/TestEnvironment.h"
#include "ui/LModelObject.h"
#include "ui/LModelProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

constexpr DescType kItem = FourCharCode("item");
constexpr DescType kOther = FourCharCode("othr");

class NamedModel : public LModelObject
{
public:
    NamedModel(LModelObject* container, DescType kind, std::string name)
        : LModelObject(container, kind), mName(std::move(name))
    {
    }
    std::string GetModelName() override { return mName; }

private:
    std::string mName;
};

// The root, answering as the application does: records the application requests and
// has no data.
class RootModel : public LModelObject
{
public:
    RootModel() : LModelObject(nullptr, cApplication) { SetUseSubModelList(true); }
    // Numbers from 2000 up are refused before being recorded, so for them the returned status is
    // the only trace that the root was asked.
    void HandleEventByNumber(const AppleEvent&, AEDesc&, AEDesc&, int32_t number) override
    {
        if (number >= 2000)
            ThrowLException(errAENotHandled);
        numbers.push_back(number);
    }
    void MakeSelfSpecifier(const AEDesc&, AEDesc& specifier) override { specifier = AEDesc(); }
    std::vector<int32_t> numbers;
};

AEDesc Element(DescType kind, DescType form, const AEDesc& data, const AEDesc& container = AEDesc())
{
    return MakeObjectSpecifier(kind, container, form, data);
}

class ObjectModelTest : public test::TestEnvironment
{
protected:
    // Items "a" to the count-th letter, with two objects of another kind among them.
    void MakeItems(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            new NamedModel(&mRoot, kItem, std::string(1, char('a' + i)));
            // With 3 items the list is a, b, x, c, y. The x splits the run of items and the y
            // follows the last, so code that ignored the kind would give wrong positions at both
            // places.
            if (i == 1)
                new NamedModel(&mRoot, kOther, "x");
        }
        new NamedModel(&mRoot, kOther, "y");
    }
    // The resolved item's name, or the error code as text.
    static std::string ResolveName(const AEDesc& specifier)
    {
        // Turning errors into text lets one table column hold either an item name or a code such
        // as "-1728".
        try
        {
            AEDesc token;
            LModelDirector::Resolve(specifier, token);
            return LModelObject::ObjectOfToken(token)->GetModelName();
        }
        catch (const LException& e)
        {
            return std::to_string(e.GetErrorCode());
        }
    }

    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        mDirector = std::make_unique<LModelDirector>(&mRoot);
    }
    void TearDown() override
    {
        mDirector.reset();
        test::TestEnvironment::TearDown();
    }

    RootModel mRoot;
    std::unique_ptr<LModelDirector> mDirector;
};

TEST_F(ObjectModelTest, AbsolutePositions)
{
    struct Case
    {
        int items;
        AEDesc key;
        const char* expected;
    };
    // Positions count from 1, or backwards from -1, among objects of the kind asked for; 0 and
    // anything past either end fail. The middle of an even count is the lower one: b of four
    // items, c of five.
    const Case cases[] = {
        {5, MakeLongDesc(1), "a"},
        {5, MakeLongDesc(-1), "e"},
        {5, MakeLongDesc(-5), "a"},
        {5, MakeLongDesc(-6), "-1728"},
        {5, MakeLongDesc(6), "-1728"},
        {5, MakeLongDesc(0), "-1728"},
        {4, MakeTypeDesc(kAEMiddle, typeAbsoluteOrdinal), "b"},
        {5, MakeTypeDesc(kAEMiddle, typeAbsoluteOrdinal), "c"},
        {4, MakeTypeDesc(kAELast, typeAbsoluteOrdinal), "d"},
        {4, MakeTypeDesc(kAEFirst, typeAbsoluteOrdinal), "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " items, expecting " << c.expected);
        // Empties the root before the next row. Deleting an object takes it off the root's list,
        // so position 1 is a new object each time and the loop ends.
        while (mRoot.CountSubModels(typeWildCard) > 0)
        {
            AEDesc first;
            mRoot.GetSubModelByPosition(typeWildCard, 1, first);
            delete LModelObject::ObjectOfToken(first);
        }
        MakeItems(c.items);
        EXPECT_EQ(ResolveName(Element(kItem, formAbsolutePosition, c.key)), c.expected);
    }
}

TEST_F(ObjectModelTest, NamesRelativesAndExistence)
{
    MakeItems(3);
    // Lookup by name ignores case: "B" finds the item "b".
    EXPECT_EQ(ResolveName(Element(kItem, formName, MakeTextDesc("B"))), "b");
    const AEDesc second = Element(kItem, formAbsolutePosition, MakeLongDesc(2));
    // The object right after b is x, which is of the other kind, so the next item is c.
    EXPECT_EQ(ResolveName(Element(kItem, formRelativePosition, MakeTypeDesc(kAENext, typeEnumerated), second)), "c");
    EXPECT_EQ(ResolveName(Element(kItem, formRelativePosition, MakeTypeDesc(kAEPrevious, typeEnumerated), second)),
              "a");

    for (const auto& [name, exists] : {std::pair{"c", true}, std::pair{"missing", false}})
    {
        AppleEvent event(FourCharCode("core"), FourCharCode("doex"));
        event.Put(keyDirectObject, Element(kItem, formName, MakeTextDesc(name)));
        AEDesc reply;
        // A missing object is a valid answer here: the status stays 0 and the reply says false.
        EXPECT_EQ(mDirector->Dispatch(event, reply, kAEDoesObjectExist), 0);
        EXPECT_EQ(GetBoolValue(GetRequiredParam(reply, keyDirectObject)), exists) << name;
    }
}

TEST_F(ObjectModelTest, CountElements)
{
    MakeItems(3);
    // Selects the three items and the two other objects, so this container resolves to a list of
    // five.
    const AEDesc everything = Element(typeWildCard, formAbsolutePosition, MakeTypeDesc(kAEAll, typeAbsoluteOrdinal));
    struct Case
    {
        AEDesc container;
        DescType kind;
        int32_t count;
    };
    const Case cases[] = {
        {AEDesc(), kItem, 3},
        {AEDesc(), typeWildCard, 5},
        {everything, cObject, 5},   // a list counts its items
        {everything, kItem, 3},     // or only the items of the kind
    };
    for (const Case& c : cases)
    {
        AppleEvent event(FourCharCode("core"), FourCharCode("cnte"));
        // Without a direct object the request counts in the application itself.
        if (!c.container.IsNull())
            event.Put(keyDirectObject, c.container);
        event.Put(keyAEObjectClass, MakeTypeDesc(c.kind));
        AEDesc reply;
        EXPECT_EQ(mDirector->Dispatch(event, reply, kAECountElements), 0);
        EXPECT_EQ(GetLongValue(GetRequiredParam(reply, keyDirectObject)), c.count);
    }
}

TEST_F(ObjectModelTest, Comparisons)
{
    struct Case
    {
        DescType op;
        AEDesc left, right;
        bool expected;
    };
    // A suffix longer than the text, as in "abc" against "abcd", is simply false. Mixed number
    // types compare by value, so 2 is less than 2.5, and true equals 1.
    const Case cases[] = {
        {kAEContains, MakeTextDesc("abc"), MakeTextDesc("b"), true},
        {kAEEndsWith, MakeTextDesc("abc"), MakeTextDesc("abcd"), false},
        {kAEEndsWith, MakeTextDesc("abc"), MakeTextDesc("bc"), true},
        {kAEBeginsWith, MakeTextDesc("abc"), MakeTextDesc("ab"), true},
        {kAEBeginsWith, MakeTextDesc("abc"), MakeTextDesc("b"), false},
        {kAEEquals, MakeTextDesc("abc"), MakeTextDesc("ABC"), false},   // exact
        {kAELessThan, MakeLongDesc(2), MakeDoubleDesc(2.5), true},
        {kAEGreaterThanEquals, MakeLongDesc(-3), MakeLongDesc(-3), true},
        {kAEEquals, MakeBoolDesc(true), MakeLongDesc(1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LModelDirector::CompareDescriptors(c.op, c.left, c.right), c.expected);
    // An operator the comparison does not know throws and does not pass for false.
    EXPECT_THROW(LModelDirector::CompareDescriptors(FourCharCode("????"), MakeLongDesc(1), MakeLongDesc(1)),
                 LException);
}

TEST_F(ObjectModelTest, RequestsReachTheirObjects)
{
    MakeItems(2);
    struct Case
    {
        AEDesc direct;
        int32_t number;
        OSStatus status;
        DescType resultType;
        std::vector<int32_t> atRoot;
    };
    const AEDesc item = Element(kItem, formName, MakeTextDesc("a"));
    // Builds a specifier for a property of the item "a", so the request is about the property and
    // not the item.
    const auto property = [&](DescType code) { return Element(cProperty, formPropertyID, MakeTypeDesc(code), item); };
    // Request 1002 reaches the root when its object cannot be resolved, but is refused when item
    // "a" is found, and then the root records nothing.
    const Case cases[] = {
        // An unresolvable direct object leaves the request to the application.
        {Element(kItem, formName, MakeTextDesc("none")), 1002, 0, typeNull, {1002}},
        {property(pClass), 2008, 0, typeType, {}},
        {property(pClass), 2009, 0, typeLongInteger, {}},
        {property(pContents), 2008, 0, typeObjectSpecifier, {}},
        {property(pClass), 2013, errAEUnknownObjectType, typeNull, {}},
        {item, 1002, errAENotHandled, typeNull, {}},
        // An unknown property is no object: the application answers, and has no data.
        {property(FourCharCode("zzzz")), 2008, errAENotHandled, typeNull, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        mRoot.numbers.clear();
        // Class and ID are the same in each row; the number given to Dispatch decides what is
        // done. The data parameter goes along even where the request has no use for it.
        AppleEvent event(FourCharCode("core"), FourCharCode("getd"));
        event.Put(keyDirectObject, c.direct);
        event.Put(keyAEData, MakeLongDesc(1));
        AEDesc reply;
        EXPECT_EQ(mDirector->Dispatch(event, reply, c.number), c.status);
        EXPECT_EQ(GetOptionalParam(reply, keyDirectObject).descriptorType, c.resultType);
        EXPECT_EQ(mRoot.numbers, c.atRoot);
    }
    AEDesc reply;
    AppleEvent get(FourCharCode("core"), FourCharCode("getd"));
    get.Put(keyDirectObject, property(pClass));
    mDirector->Dispatch(get, reply, 2008);
    // The table checked just the type of the class reply; this checks its value, the kind the item
    // was created with.
    EXPECT_EQ(GetTypeValue(GetRequiredParam(reply, keyDirectObject)), kItem);
}

} // namespace
} // namespace vexil::test
