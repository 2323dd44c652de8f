/*
 * Checks typed equality by handing pairs of values to KRudTypeCompare as bare addresses with a
 * type code. The code alone tells the function how to read the memory, so the C++ type in each row
 * has to match it. All rows are evaluated while the table is built, and the loop afterwards
 * reports mismatches by label, so one wrong row does not hide the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypecompare.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// One T for both arguments keeps the two sides alike, but nothing ties T to the type code: a row
// that pairs them wrongly makes the comparison read the wrong bytes.
template <class T>
bool Compare(const T& a, const T& b, int type) {
    return KRudTypeCompare(&a, &b, type);
}

// The other fifteen elements come from the default constructor, so two matrices made for the same
// place can differ in that element only.
rudDouble44 MatrixWith(int row, int column, double value) {
    rudDouble44 matrix;
    matrix[row][column] = value;
    return matrix;
}

}  // namespace

TEST(KRudTypeCompare, EqualityPerType) {
    struct Case {
        const char* what;
        bool result;
        bool expected;
    };
    // hello3 reaches the text of hello1 by appending to a copy of hello2, so their equality has to
    // come from the characters.
    const KString hello1("hello"), hello2("hel");
    KString hello3(hello2);
    hello3 += "lo";
    rudBlob blobA, blobB;
    blobA.Assign("abc", 3);
    blobB.Assign("abc", 3);
    rudBlob blobC;
    blobC.Assign("abd", 3);
    const double nan = std::nan("");
    // Half floats compare as bits, so 0x8000 (minus zero) differs from 0x0000, while floats
    // compare as numbers and both zeros are equal. A NaN differs even from itself. The 64-bit
    // values have identical low halves, all zero bits, so comparing only 32 bits would wrongly
    // call them equal.
    const Case cases[] = {
        {"byte", Compare<int8_t>(-1, -1, eRUD_BYTE), true},
        {"bool", Compare<uint8_t>(1, 0, eRUD_BOOL), false},
        {"half float bits", Compare<uint16_t>(0x8000, 0x0000, eRUD_HALFFLOAT), false},
        {"enum", Compare<int32_t>(7, 7, eRUD_ENUM), true},
        {"64-bit", Compare<uint64_t>(1ull << 40, 1ull << 41, eRUD_ULONGLONG), false},
        {"float as number", Compare<float>(0.0f, -0.0f, eRUD_FLOAT), true},
        {"double NaN", Compare<double>(nan, nan, eRUD_NUMBER), false},
        {"vector2", Compare(rudDouble2{{1, 2}}, rudDouble2{{1, 2}}, eRUD_VECTOR2), true},
        {"vector last component", Compare(rudDouble3{{1, 2, 3}}, rudDouble3{{1, 2, 4}}, eRUD_VECTOR), false},
        {"vector4", Compare(rudDouble4{{1, 2, 3, 4}}, rudDouble4{{1, 2, 3, 4}}, eRUD_VECTOR4), true},
        {"matrix last element", Compare(MatrixWith(3, 3, 1), MatrixWith(3, 3, 2), eRUD_MATRIX), false},
        {"matrix", Compare(MatrixWith(2, 1, 5), MatrixWith(2, 1, 5), eRUD_MATRIX), true},
        {"distinct strings, same text", Compare(hello1, hello3, eRUD_KSTRING), true},
        {"strings", Compare(hello1, hello2, eRUD_KSTRING), false},
        {"time", Compare(KTime(5), KTime(5), eRUD_TIME), true},
        {"separate blobs, same bytes", Compare(blobA, blobB, eRUD_BLOB), true},
        {"blobs", Compare(blobA, blobC, eRUD_BLOB), false},
        {"distance unit", Compare(rudDistance::rudDistanceFromText(1, "m"),
                                  rudDistance::rudDistanceFromText(1, "cm"), eRUD_DISTANCE), false},
        {"distance", Compare(rudDistance::rudDistanceFromText(1, "m"),
                             rudDistance::rudDistanceFromText(1, "meters"), eRUD_DISTANCE), true},
        {"date", Compare(rudDateTime(), rudDateTime(), eRUD_DATETIME), true},
        {"reference", Compare<uint8_t>(1, 1, eRUD_REFERENCE), false},
        {"undefined", Compare<uint8_t>(1, 1, eRUD_UNDEFINED), false},
        {"unknown code", Compare<uint8_t>(1, 1, 24), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    int value = 0;
    // A null operand gives false instead of being read.
    EXPECT_FALSE(KRudTypeCompare(&value, nullptr, eRUD_INTEGER));
}
