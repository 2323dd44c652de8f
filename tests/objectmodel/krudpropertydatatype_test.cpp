/*
 * Checks the table of data types, which answers by id only between registering and unregistering.
 * The tests look up names and value types by id, the default data type of a value type, and the
 * names used in files in both directions. An unknown id, type or name gives an invalid data type
 * and not an error.
 */
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

#include <gtest/gtest.h>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// The string pool is created before the types are registered and destroyed after they are
// unregistered, so it is there for as long as they are.
class DataTypeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        KStringPool::Create();
        ASSERT_TRUE(KRudRegisterDataTypes());
    }
    void TearDown() override {
        KRudUnregisterDataTypes();
        KStringPool::Destroy();
    }
};

}  // namespace

// Does without the fixture, because it needs the state before registration. An invalid type still
// has a name, the empty string and not null.
TEST(KRudDataType, InvalidUntilRegisteredAndAfterwards) {
    EXPECT_FALSE(KRudGetDataType(eDT_NUMBER).IsValid());
    EXPECT_STREQ(KRudGetDataType(eDT_NUMBER).GetName(), "");
    KStringPool::Create();
    KRudRegisterDataTypes();
    EXPECT_TRUE(KRudGetDataType(eDT_NUMBER).IsValid());
    KRudUnregisterDataTypes();
    KStringPool::Destroy();
    EXPECT_FALSE(KRudGetDataType(eDT_NUMBER).IsValid());
    EXPECT_EQ(KRudDataType().GetType(), 0);
}

TEST_F(DataTypeTableTest, SetHasTheNamesAndTypesInOrder) {
    struct Case {
        int id;
        const char* name;
        int type;
    };
    const Case cases[] = {
        {eDT_BYTE, "Byte", eRUD_BYTE},
        {eDT_STRINGLIST, "stringlist", eRUD_ENUM},
        {eDT_KSTRING, "KString", eRUD_KSTRING},
        {eDT_REFERENCE, "Reference", eRUD_REFERENCE},
        {eDT_REFERENCE_IO, "Reference", eRUD_REFERENCE},
        {eDT_LCL_TRANSLATION, "Lcl Translation", eRUD_VECTOR},
        {eDT_VISIBILITY, "Visibility", eRUD_BOOL},
        {eDT_VISIBILITY_NUMBER, "Visibility", eRUD_NUMBER},
        {eDT_WARNING, "Warning", eRUD_KSTRING},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(KRudGetDataType(c.id).GetName(), c.name) << c.id;
        EXPECT_EQ(KRudGetDataType(c.id).GetType(), c.type) << c.id;
    }
    EXPECT_EQ(eDT_COUNT, 107);
    // The two share name and value type and still differ, so equality tells table entries apart
    // and does not go by what they contain.
    EXPECT_NE(KRudGetDataType(eDT_REFERENCE), KRudGetDataType(eDT_REFERENCE_IO));
    EXPECT_FALSE(KRudGetDataType(eDT_UNDEFINED_SLOT).IsValid());
    EXPECT_FALSE(KRudGetDataType(-1).IsValid());
}

TEST_F(DataTypeTableTest, DefaultDataTypeOfEachValueType) {
    // Starts at 1 because 0 has no default data type, as the last check shows.
    for (int type = 1; type < eRUD_TYPE_COUNT; ++type) {
        EXPECT_EQ(KRudDataTypeFromEnum(type).GetType(), type) << type;
    }
    EXPECT_EQ(KRudDataTypeFromEnum(eRUD_NUMBER), KRudGetDataType(eDT_NUMBER));
    EXPECT_EQ(KRudDataTypeFromEnum(eRUD_REFERENCE), KRudGetDataType(eDT_REFERENCE));
    for (int type : {0, -1, 24}) EXPECT_FALSE(KRudDataTypeFromEnum(type).IsValid()) << type;
}

// The two directions are not inverses: the visibility type is written as "Action", and "Vector3D"
// is read as the type named "Vector".
TEST_F(DataTypeTableTest, FileTypeNames) {
    struct Case {
        int id;
        const char* fileName;
    };
    const Case toFile[] = {
        {eDT_LCL_TRANSLATION, "ColorRGB"},  // not listed: the first name of type 14
        {eDT_VISIBILITY, "Action"},
        {eDT_REAL, "double"},
        {eDT_UNDEFINED_SLOT, "event"},
        {eDT_BOOL, "bool"},
        {eDT_MATRIX, "matrix4x4"},
        {eDT_REFERENCE, "Reference"},
        {eDT_DATETIME, "DateTime"},
    };
    for (const Case& c : toFile) {
        EXPECT_STREQ(KRudGetDataTypeNameForIO(KRudGetDataType(c.id)), c.fileName) << c.id;
    }

    // The undefined slot stands for a name that is not found, since its data type is invalid. Case
    // counts: "bool" is known and "Bool" is not.
    const Case fromFile[] = {
        {eDT_VECTOR, "Vector3D"},  // "Vector", not the data type named "Vector3D"
        {eDT_BOOL, "bool"},
        {eDT_UNDEFINED_SLOT, "Bool"},
        {eDT_REFERENCE_IO, "Reference"},
        {eDT_FLOAT, "float"},
        {eDT_UNDEFINED_SLOT, ""},
    };
    for (const Case& c : fromFile) {
        EXPECT_EQ(KRudGetDataTypeFromNameForIO(c.fileName), KRudGetDataType(c.id)) << c.fileName;
    }
    EXPECT_STREQ(KRudGetDataTypeFromNameForIO("Vector3D").GetName(), "Vector");
    EXPECT_FALSE(KRudGetDataTypeFromNameForIO(nullptr).IsValid());
}
