/*
 * Checks the reader and writer of property lists in XML form. A hand-written document and the same
 * value built in code are compared in both directions; tables then cover forms the reader accepts,
 * documents it must refuse, and awkward values that must survive a round trip. ReadPlist returns
 * an empty optional for a refused document and can pass the reason out through its second
 * argument.
 */
#include "foundation/PlistCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vexil::PrefArray;
using vexil::PrefBytes;
using vexil::PrefDate;
using vexil::PrefValue;
using vexil::ReadPlist;
using vexil::WritePlist;

namespace {

// A small document written by hand: every kind once, keys in code-unit order.
const char kSmallDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>Count</key>\n"
    "\t<integer>-9999</integer>\n"                // int64
    "\t<key>Empty</key>\n"
    "\t<dict/>\n"                                 // empty dictionary, self-closed
    "\t<key>Flag</key>\n"
    "\t<true/>\n"                                 // boolean
    "\t<key>List</key>\n"
    "\t<array>\n"                                 // array in element order, one more tab inside
    "\t\t<integer>1</integer>\n"
    "\t\t<string>two</string>\n"
    "\t</array>\n"
    "\t<key>Name</key>\n"
    "\t<string>A&amp;B &lt;x&gt; \"q\"</string>\n" // & < > escaped, quotes literal
    "\t<key>Ratio</key>\n"
    "\t<real>12.5</real>\n"                       // shortest real text
    "\t<key>Rect</key>\n"
    "\t<data>AAoAFAEsAZA=</data>\n"               // base64 of 00 0A 00 14 01 2C 01 90
    "\t<key>When</key>\n"
    "\t<date>2001-02-03T04:05:06Z</date>\n"       // 981173106 s after 1970-01-01 UTC
    "</dict>\n"
    "</plist>\n";

PrefValue SmallValue()
{
    // A default PrefValue serves as an empty dictionary, so Set works on it at once; the "Empty"
    // entry below relies on the same.
    PrefValue root;
    // The keys are set in the reverse of their document order, so a match with the hand-written
    // text shows that the writer orders by key and not by insertion.
    root.Set("When", PrefValue(PrefDate{981173106}));
    root.Set("Rect", PrefValue(PrefBytes{0x00, 0x0A, 0x00, 0x14, 0x01, 0x2C, 0x01, 0x90}));
    root.Set("Ratio", PrefValue(12.5));
    root.Set("Name", PrefValue("A&B <x> \"q\""));
    root.Set("List", PrefValue(PrefArray{PrefValue(1), PrefValue("two")}));
    root.Set("Flag", PrefValue(true));
    root.Set("Empty", PrefValue());
    root.Set("Count", PrefValue(-9999));
    return root;
}

std::string InPlist(const std::string& body)
{
    // There is no DOCTYPE here, so the accepted cases built with this helper also show that the
    // reader does not need one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

std::string Nested(int depth)
{
    // Depth counts the arrays alone, without the plist element: Nested(1) holds one empty array.
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return InPlist(s);
}

} // namespace

TEST(PlistCodec, WritesTheHandWrittenDocument)
{
    EXPECT_EQ(WritePlist(SmallValue()), kSmallDocument);
}

TEST(PlistCodec, ReadsTheHandWrittenDocument)
{
    std::optional<PrefValue> read = ReadPlist(kSmallDocument);
    // Stops the test here on a refusal, because the next line dereferences the optional.
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == SmallValue());
}

TEST(PlistCodec, ReadsAcceptedForms)
{
    struct Case
    {
        const char* name;
        std::string document;
        PrefValue expected;
    };
    // Character references may be decimal or hexadecimal: &#65; is A and &#x42; is B, while
    // &#x1F600; becomes two UTF-16 units. CR LF and a lone CR in text become one line feed. A real
    // written as 3 stays a real. The seven base64 letters carry 42 bits, which give 5 whole bytes
    // without the usual padding. The year 1904 starts 24107 days before 1970, and 24107 * 86400 =
    // 2082844800 seconds.
    const Case cases[] = {
        {"references", InPlist("<string>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;</string>"),
         PrefValue(BCFString(u"<>&\"'AB\U0001F600"))},
        {"cdata and comment", InPlist("<string>a<![CDATA[<&>]]><!-- c -->b</string>"), PrefValue("a<&>b")},
        {"line ends", InPlist("<string>a\r\nb\rc</string>"), PrefValue("a\nb\nc")},
        {"empty forms", InPlist("<array><string/><data/><array/></array>"),
         PrefValue(PrefArray{PrefValue(""), PrefValue(PrefBytes{}), PrefValue(PrefArray{})})},
        {"padded numbers", InPlist("<array><integer> +7 </integer><real>-1e3</real><real>3</real></array>"),
         PrefValue(PrefArray{PrefValue(7), PrefValue(-1000.0), PrefValue(3.0)})},
        {"base64 lines, no padding", InPlist("<data>\n\tAAoA\n\tFAE\n</data>"),
         PrefValue(PrefBytes{0x00, 0x0A, 0x00, 0x14, 0x01})},
        {"date before 1970", InPlist("<date>1904-01-01T00:00:00Z</date>"), PrefValue(PrefDate{-2082844800})},
        {"bare root, no declaration", "<plist><false/></plist>", PrefValue(false)},
        {"later key wins", InPlist("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"),
         [] {
             PrefValue d;
             d.Set("k", PrefValue(2));
             return d;
         }()},
        {"depth 64", Nested(64), [] {
             // The innermost array is level 1 and the loop wraps it 63 times, which reaches 64,
             // the deepest nesting accepted; 65 is among the refused documents.
             PrefValue v{PrefArray{}};
             for (int i = 1; i < 64; ++i)
                 v = PrefValue(PrefArray{v});
             return v;
         }()},
    };
    for (const Case& c : cases)
    {
        std::string error;
        std::optional<PrefValue> read = ReadPlist(c.document, &error);
        ASSERT_TRUE(read) << c.name << ": " << error;
        EXPECT_TRUE(*read == c.expected) << c.name;
    }
}

TEST(PlistCodec, RefusesForbiddenAndMalformedDocuments)
{
    // Most cases carry a single fault. The padding of the large document is only spaces, and white
    // space after the root is otherwise accepted, so its size alone must refuse it.
    // 9223372036854775808 is one more than the largest int64_t, 2001 has no 29 February, and
    // 0x110000 is one past the last Unicode code point. In the UTF-8 case 0xC3 opens a two-byte
    // sequence that 0x28 cannot continue.
    const std::pair<const char*, std::string> cases[] = {
        {"internal subset", "<!DOCTYPE plist [ <!ENTITY x \"y\"> ]>\n<plist><string>&x;</string></plist>"},
        {"entity declaration", "<!ENTITY x \"y\">\n<plist><string/></plist>"},
        {"unknown reference", InPlist("<string>&x;</string>")},
        {"depth 65", Nested(65)},
        {"too large", InPlist("<string/>") + std::string(vexil::kPlistMaxBytes, ' ')},
        {"invalid UTF-8", InPlist("<string>\xC3\x28</string>")},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><true/></plist>"},
        {"root not plist", "<dict/>"},
        {"no value", InPlist("")},
        {"two values", InPlist("<true/><false/>")},
        {"content after root", InPlist("<true/>") + "<x/>"},
        {"mismatched end", InPlist("<string>a</str>")},
        {"element in text", InPlist("<string>a<b/></string>")},
        {"unknown element", InPlist("<number>1</number>")},
        {"key without value", InPlist("<dict><key>k</key></dict>")},
        {"value without key", InPlist("<dict><true/></dict>")},
        {"integer overflow", InPlist("<integer>9223372036854775808</integer>")},
        {"integer junk", InPlist("<integer>12a</integer>")},
        {"real junk", InPlist("<real>1.5x</real>")},
        {"date form", InPlist("<date>2001-02-03 04:05:06</date>")},
        {"date day", InPlist("<date>2001-02-29T00:00:00Z</date>")},
        {"base64 letter", InPlist("<data>AA*A</data>")},
        {"base64 after padding", InPlist("<data>AA==AA</data>")},
        {"character reference range", InPlist("<string>&#x110000;</string>")},
        {"unterminated", "<plist><array><true/>"},
    };
    for (const auto& [name, document] : cases)
        EXPECT_FALSE(ReadPlist(document)) << name;
}

TEST(PlistCodec, EveryValueReadsBackIdentical)
{
    // Units that XML 1.0 cannot hold or that a reader would alter: zero, a control character, a CR
    // that would turn into a line feed, and 0xFFFE. The u'b' keeps 0xD800 and 0xDC00 apart, so
    // both are unpaired surrogates, while 0xD83D 0xDE00 is a valid pair that must stay together.
    const char16_t awkward[] = {u'a', 0x0000, 0x0001, u'\r', u'\t', 0xD800, u'b', 0xDC00, 0xFFFE, 0xD83D, 0xDE00};
    // NaN is unequal to itself under the plain == for doubles, so this test also needs PrefValue
    // to treat two NaNs as equal. One and two bytes of data cover both lengths of base64 padding.
    // The dates are the second before 1970 and the last second of the year 9999, the end of
    // four-digit years.
    const PrefValue cases[] = {
        PrefValue(BCFString(reinterpret_cast<const UniChar*>(awkward), CFIndex(std::size(awkward)))),
        PrefValue(std::numeric_limits<int64_t>::min()),
        PrefValue(-0.0),
        PrefValue(0.1),
        PrefValue(std::numeric_limits<double>::infinity()),
        PrefValue(std::numeric_limits<double>::quiet_NaN()),
        PrefValue(std::numeric_limits<double>::denorm_min()),
        PrefValue(PrefBytes{0xFF}),
        PrefValue(PrefBytes{0xFF, 0x00}),
        PrefValue(PrefDate{-1}),
        PrefValue(PrefDate{253402300799}),
    };
    for (const PrefValue& value : cases)
    {
        PrefValue root;
        // The key holds a letter outside ASCII and two characters that XML must escape, so keys
        // need the same care as text.
        root.Set(BCFString(u"k\u00E9y&<"), value);
        std::string written = WritePlist(root);
        std::optional<PrefValue> read = ReadPlist(written);
        ASSERT_TRUE(read) << written;
        EXPECT_TRUE(*read == root) << written;
    }
}
