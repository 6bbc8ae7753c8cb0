#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/BVectorStream.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/TestIndicatorKind.h"

#include <gtest/gtest.h>

namespace {

using vexil::test::Bytes;
using vexil::test::BytesOf;
using vexil::test::StreamOf;
using vexil::test::ThrownCode;

class SpecStreamTest : public vexil::test::TestEnvironment
{
};

void Put(Bytes& b, uint64_t value, int n)
{
    for (int i = n - 1; i >= 0; --i)
        b.push_back(uint8_t(value >> (8 * i)));
}

void PutZeros(Bytes& b, size_t n)
{
    b.insert(b.end(), n, 0);
}

// Float bit patterns of the colour components used below.
constexpr uint32_t k0 = 0x00000000, k1 = 0x3F800000, kHalf = 0x3F000000, kQuarter = 0x3E800000;
constexpr uint32_t k04 = 0x3ECCCCCD, k06 = 0x3F19999A;
// 100000.0: a width of 1 as a scaled price.
constexpr uint64_t kWidth1 = 0x40F86A0000000000ull;

struct Rgba
{
    uint32_t r, g, b, a;
};
struct ColorPair
{
    Rgba dark, light;
};
constexpr ColorPair kBlack{{k0, k0, k0, k1}, {k0, k0, k0, k1}};
constexpr ColorPair kStreamGrey{{k04, k04, k04, k1}, {k06, k06, k06, k1}};
constexpr ColorPair kGreyHalf{{k04, k04, k04, kHalf}, {k06, k06, k06, kHalf}};

void PutPair(Bytes& b, const ColorPair& c)
{
    for (const Rgba& x : {c.dark, c.light}) {
        Put(b, x.r, 4);   // red
        Put(b, x.g, 4);   // green
        Put(b, x.b, 4);   // blue
        Put(b, x.a, 4);   // alpha
    }
}

// A line style of width 1 without adornment whose adornment colours equal its colours.
void PutLineStyle(Bytes& b, const ColorPair& c)
{
    PutPair(b, c);          // colours, dark then light (32)
    Put(b, kWidth1, 8);     // width 1.0
    Put(b, 13, 4);          // adornment 13: none
    PutPair(b, c);          // adornment colours (32)
    Put(b, 0, 4);           // reserved int32
    PutZeros(b, 240);       // reserved zeros: 320 bytes in all
}

void PutLineRec(Bytes& b, const ColorPair& line, const ColorPair& drop)
{
    b.push_back(1);         // line shown
    PutLineStyle(b, line);  // line style (320)
    b.push_back(0);         // drop lines not shown
    PutLineStyle(b, drop);  // drop-line style (320)
    Put(b, 0, 8);           // drop-line base 0.0
    b.push_back(0);         // reserved flag
    PutZeros(b, 80);        // reserved zeros: 731 bytes in all
}

// A parameter block whose lists are empty and whose two flags are 1 (34 bytes).
void PutEmptyBlock(Bytes& b)
{
    b.push_back(1);         // longs: allow duplicates
    Put(b, 0, 4);           // longs count
    Put(b, 0, 4);           // longs byte size
    Put(b, 0, 4);           // prices count
    b.push_back(1);         // flags: allow duplicates
    Put(b, 0, 4);           // flags count
    Put(b, 0, 4);           // flags byte size
    Put(b, 0, 4);           // dates count
    Put(b, 0, 4);           // tickers count
    Put(b, 0, 4);           // texts count
}

// A spec made with InitCommon plus one record of each further list.
std::shared_ptr<CIndicatorSpec> MakeCommonSpec()
{
    auto spec = std::make_shared<CIndicatorSpec>();
    spec->identity.typeCode = vexil::test::kTestKindCode;
    spec->InitCommon();
    spec->id = 7;
    spec->colors.push_back(CChartDualRGBARec({1.0f, 0.5f, 0.25f, 1.0f}, {0, 0, 0, 1.0f}));
    CIndicatorDisplayTypeRec displayType;
    displayType.code1 = 3;
    displayType.code2 = 4;
    displayType.value = BPrice::FromDouble(2.0);
    spec->displayTypes.push_back(displayType);
    CIndicatorShiftRec shift;
    shift.barShift = -2;
    shift.valueShift = BPrice::FromDouble(1.5);
    shift.valueUnit = 2;
    spec->shifts.push_back(shift);
    CIndicatorNormalizationRec normalization;
    normalization.mode = 3;
    normalization.anchor = BDate(0xBDFE3B80u);
    spec->normalizations.push_back(normalization);
    spec->calcData.assign(2, CIndicatorData());
    return spec;
}

Bytes CommonSpecFixture()
{
    Bytes b;
    Put(b, 1, 4);               // version
    Put(b, 7, 4);               // id
    Put(b, 0x5473744B, 4);      // identity: type code 'TstK'
    Put(b, 0, 4);               //   folder selector 0
    PutZeros(b, 20);            //   empty reference: header (creator, type, version, fingerprint)
    Put(b, 0xFFFFFFFF, 4);      //   alias: none (-1)
    Put(b, 0, 4);               //   file name: 0 bytes
    Put(b, 0, 4);               //   path: 0 folders
    Put(b, 0, 4);               //   date 1
    Put(b, 0, 4);               //   date 2
    Put(b, 2, 4);               // lines: count 2
    PutLineRec(b, kBlack, kBlack);
    PutLineRec(b, kBlack, kBlack);
    Put(b, 1, 4);               // horizontal lines: count 1
    b.push_back(1);             //   shown
    Put(b, 0, 8);               //   level 0.0
    Put(b, 0, 4);               //   mirror mode 0
    PutLineRec(b, kStreamGrey, kGreyHalf);
    PutZeros(b, 240);           //   reserved zeros: 984 bytes in all
    Put(b, 1, 4);               // colours: count 1
    PutPair(b, {{k1, kHalf, kQuarter, k1}, {k0, k0, k0, k1}});
    PutEmptyBlock(b);           // display parameters
    Put(b, 1, 4);               // display types: count 1
    Put(b, 3, 4);               //   first code
    Put(b, 4, 4);               //   second code
    Put(b, 0x41086A0000000000ull, 8);   // value 2.0
    PutLineRec(b, kBlack, kBlack);
    PutZeros(b, 80);            //   reserved zeros: 827 bytes in all
    Put(b, 1, 4);               // shifts: count 1
    Put(b, 0xFFFFFFFE, 4);      //   bar shift -2
    Put(b, 0x41024F8000000000ull, 8);   // value shift 1.5
    Put(b, 2, 4);               //   unit 2: points
    PutZeros(b, 80);            //   reserved zeros: 96 bytes in all
    Put(b, 1, 4);               // normalizations: count 1
    Put(b, 3, 4);               //   mode 3
    Put(b, 0xBDFE3B80, 4);      //   anchor date
    PutZeros(b, 80);            //   reserved zeros: 88 bytes in all
    b.push_back(1);             // calculation parameters: longs allow duplicates
    Put(b, 5, 4);               //   longs count
    Put(b, 20, 4);              //   longs byte size
    PutZeros(b, 20);            //   five longs 0
    Put(b, 0, 4);               //   prices count
    b.push_back(1);             //   flags allow duplicates
    Put(b, 1, 4);               //   flags count
    Put(b, 1, 4);               //   flags byte size
    b.push_back(0);             //   flag 0
    Put(b, 0, 4);               //   dates count
    Put(b, 0, 4);               //   tickers count
    Put(b, 0, 4);               //   texts count
    PutEmptyBlock(b);           // document data
    Put(b, 2, 4);               // calculated-data entries
    PutZeros(b, 236);           // reserved zeros
    return b;
}

Bytes Written(const CIndicatorSpec& spec)
{
    BVectorStream s;
    spec.StreamOut(s);
    return BytesOf(s);
}

TEST_F(SpecStreamTest, CommonSpecWritesTheHandMadeBytes)
{
    EXPECT_EQ(Written(*MakeCommonSpec()), CommonSpecFixture());
}

TEST_F(SpecStreamTest, ReadingBackKeepsTheIdOnlyWhenAsked)
{
    const auto written = MakeCommonSpec();
    for (const bool keepId : {true, false}) {
        SCOPED_TRACE(keepId);
        CIndicatorSpec read;
        const int32_t newId = read.id;
        BVectorStream s = StreamOf(CommonSpecFixture());
        read.StreamIn(s, keepId, true);
        EXPECT_EQ(read.id, keepId ? 7 : newId);
        EXPECT_EQ(read.calcData.size(), 2u);
        read.id = written->id;
        EXPECT_TRUE(read.IsEqual(*written));
        EXPECT_EQ(Written(read), CommonSpecFixture());
    }
}

TEST_F(SpecStreamTest, DamagedStreamsAreRefused)
{
    const Bytes fixture = CommonSpecFixture();
    const size_t linesCount = 56;                     // offset of the line count
    const size_t entries = fixture.size() - 236 - 4;  // offset of the calculated-data count
    struct Case
    {
        const char* name;
        size_t offset;      // where the bytes are replaced (or the stream cut)
        uint32_t value;     // the new int32
        bool cut;
    };
    const Case cases[] = {
        {"empty stream", 0, 0, true},
        {"cut inside the identity", 30, 0, true},
        {"cut inside a line record", 500, 0, true},
        {"cut in the reserved zeros", fixture.size() - 1, 0, true},
        {"line count beyond the bytes left", linesCount, 0x7FFFFFFF, false},
        {"calculated-data count above the limit", entries, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = fixture;
        if (c.cut)
            bytes.resize(c.offset);
        else
            for (int i = 0; i < 4; ++i)
                bytes[c.offset + i] = uint8_t(c.value >> (24 - 8 * i));
        BVectorStream s = StreamOf(bytes);
        vexil::test::TestIndicatorKind read;
        EXPECT_NE(ThrownCode([&] { read.StreamIn(s, true, false); }), 0);
    }
}

TEST_F(SpecStreamTest, ShortStoredListsKeepTheKindsEntriesAndAreValidated)
{
    // Stored: no lines and two calculation longs, the first out of range.
    CIndicatorSpec stored;
    stored.calcParams.longs.push_back(0);
    stored.calcParams.longs.push_back(20000);
    BVectorStream s;
    stored.StreamOut(s);
    s.Rewind();

    vexil::test::TestIndicatorKind read;
    read.StreamIn(s, false, false);
    EXPECT_EQ(read.lines.GetCount(), 2);
    EXPECT_EQ(read.horzLines.GetCount(), 1);
    EXPECT_EQ(read.calcParams.longs.items, (std::vector<int32_t>{1, 9999, 1, 9, 1}));
    EXPECT_EQ(read.calcParams.flags.GetCount(), 1);
}

} // namespace
