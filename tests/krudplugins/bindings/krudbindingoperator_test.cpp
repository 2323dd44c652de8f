/*
 * Checks what binding operators compute from the properties of an object. The fixture fills one
 * object with named properties; a test builds an operator from a function name and its inputs,
 * evaluates it against that object and compares type and value. Inputs come from properties, from
 * constants or from other operators, and the last two are found only through the implementation
 * that the operator is connected to. The tests also cover missing inputs, rings of operators, the
 * table of registered functions and cloning.
 */
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rudfilesdk/base/ksymbolpool.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One entry: destination (the input), source and the source's kind.
struct Input {
    const char* mDestination;
    const char* mSource;
    // Most inputs read a property, so a row gives a kind only when it wants a constant, an
    // operator or an unknown entry.
    const char* mKind = KRudBindingTableEntry::sPropertyEntry;
};

// The outcome of one evaluation, its value read as doubles.
struct Outcome {
    bool mOk = false;
    ERudType mType = eRUD_UNDEFINED;
    std::vector<double> mValues;
};

// The type must be the one the value was handed out with, since the pointer is cast by it alone. A
// type not listed gives no values, which makes ExpectValues fail on the size instead of comparing
// misread memory.
std::vector<double> Doubles(ERudType type, const void* value)
{
    switch (type) {
    case eRUD_BOOL: return {*static_cast<const bool*>(value) ? 1.0 : 0.0};
    case eRUD_INTEGER: return {double(*static_cast<const int*>(value))};
    case eRUD_FLOAT: return {*static_cast<const float*>(value)};
    case eRUD_NUMBER: return {*static_cast<const double*>(value)};
    case eRUD_VECTOR: {
        const rudDouble3& v = *static_cast<const rudDouble3*>(value);
        return {v[0], v[1], v[2]};
    }
    case eRUD_VECTOR4: {
        const rudDouble4& v = *static_cast<const rudDouble4*>(value);
        return {v[0], v[1], v[2], v[3]};
    }
    case eRUD_MATRIX: {
        const rudDouble44& m = *static_cast<const rudDouble44*>(value);
        return {m[3][0], m[3][1], m[3][2]};  // the translation row
    }
    default: return {};
    }
}

// All operators are evaluated against mObject, and their inputs name its properties, so renaming
// or changing one here affects each test that uses it.
class BindingOperatorTest : public SceneManagerTest {
protected:
    // The base class goes first, because the manager is needed for the first object created here.
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        mObject = KRudObject::Create(mManager, "Material");
        ASSERT_NE(mObject, nullptr);
        Number("oneAndHalf", 1.5);
        Number("twoAndQuarter", 2.25);
        Number("one", 1.0);
        Number("zero", 0.0);
        Number("halfPi", kPi / 2);
        Number("oneEighty", 180.0);
        Number("onePointNine", 1.9);
        Number("minusTwo", -2.0);
        Value("int0", eDT_INTEGER, eRUD_INTEGER, 0);
        Value("int1", eDT_INTEGER, eRUD_INTEGER, 1);
        Value("int2", eDT_INTEGER, eRUD_INTEGER, 2);
        Value("yes", eDT_BOOL, eRUD_BOOL, true);
        Value("no", eDT_BOOL, eRUD_BOOL, false);
        // Serves both as degrees, giving pi/2, pi and 0 in radians, and as the translation of a
        // matrix.
        Value("vector", eDT_VECTOR, eRUD_VECTOR, rudDouble3{{90.0, 180.0, 0.0}});
        Value("text", eDT_KSTRING, eRUD_KSTRING, KString("map1"));
        Value("textOne", eDT_KSTRING, eRUD_KSTRING, KString("1"));
        // 250 cm are 2.5 m, so MultiplyDistOp with int2 gives 5.0.
        Value("distance", eDT_DISTANCE, eRUD_DISTANCE, rudDistance(250.0f, KRudSystemUnit::cm));
        // This reference and the compound below exist to be refused: AssignOp must fail on both,
        // though the properties are there.
        KRudProperty::CreateOnObject(mObject, "reference", KRudGetDataType(eDT_REFERENCE));
        KRudProperty group = KRudProperty::CreateOnObject(mObject, "group", KRudGetDataType(eDT_COMPOUND));
        // As a child of the group it is reached by the path "group|inner", not by its bare name.
        KRudProperty inner = KRudProperty::Create(group, "inner", KRudGetDataType(eDT_NUMBER));
        const double seven = 7.0;
        inner.Set(&seven, eRUD_NUMBER);
    }

    void Number(const char* name, double value) { Value(name, eDT_NUMBER, eRUD_NUMBER, value); }

    // The value is passed on by address, so T has to be the C++ type that belongs to the given
    // type: double for eRUD_NUMBER, int for eRUD_INTEGER.
    template <class T>
    void Value(const char* name, int dataType, ERudType type, const T& value)
    {
        KRudProperty property = KRudProperty::CreateOnObject(mObject, name, KRudGetDataType(dataType));
        ASSERT_TRUE(property.Set(&value, type)) << name;
    }

    // The operator is not connected to an implementation here. That is enough for property
    // entries; a test with constant or operator entries has to pass the operator to Implementation
    // as well. The target name is what other operators find it by, and matters only to them.
    KRudBindingOperator* MakeOperator(const char* function, const std::vector<Input>& inputs,
                                      const char* target = "")
    {
        KRudBindingOperator* op = KRudBindingOperator::Create(mManager, "Op");
        const KString functionName(function);
        const KString targetName(target);
        op->GetFunctionName().Set(&functionName, eRUD_KSTRING);
        op->GetTargetName().Set(&targetName, eRUD_KSTRING);
        for (const Input& input : inputs)
            AddInput(op, input);
        return op;
    }

    static void AddInput(KRudBindingOperator* op, const Input& input)
    {
        KRudBindingTableEntry* entry = op->AddNewEntry();
        entry->mDestination = input.mDestination;
        entry->mSource = input.mSource;
        // True sets the kind of the source side, which decides where the source name is looked up.
        // The kind of the destination stays as the entry was made.
        entry->SetEntryType(input.mKind, true);
    }

    // The value arrives in memory that the caller must release with the type it came with. It is
    // looked at even when the evaluation fails, because ConditionalOperator can return false and
    // still hand out a value, which would otherwise leak and go unnoticed.
    Outcome Evaluate(KRudBindingOperator* op)
    {
        Outcome outcome;
        void* value = nullptr;
        outcome.mOk = op->Evaluate(mObject, &outcome.mType, &value);
        if (value) {
            outcome.mValues = Doubles(outcome.mType, value);
            EXPECT_TRUE(KRudTypeDeallocate(outcome.mType, value));
        }
        return outcome;
    }

    // Connecting the operators as sources of the root property is what lets them find each other
    // by target name and reach the constants. The order of the list is the order of connection.
    KRudImplementation* Implementation(const std::vector<KRudBindingOperator*>& operators)
    {
        KRudImplementation* implementation = KRudImplementation::Create(mManager, "Impl");
        for (KRudBindingOperator* op : operators)
            EXPECT_TRUE(KRudProperty(implementation->GetRootProperty()).ConnectSrcObject(op));
        return implementation;
    }

    KRudObject* mObject = nullptr;
};

void ExpectValues(const Outcome& outcome, const std::vector<double>& expected, double tolerance = 1e-6)
{
    // Stops here on a different size, since the loop would otherwise index past the end of the
    // shorter list.
    ASSERT_EQ(outcome.mValues.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(outcome.mValues[i], expected[i], tolerance) << "component " << i;
}

// Type and values are compared only where mOk is true; in the failing rows they are fillers.
struct FunctionCase {
    const char* mLabel;
    const char* mFunction;
    std::vector<Input> mInputs;
    bool mOk;
    ERudType mType;
    std::vector<double> mValues;
};

TEST_F(BindingOperatorTest, FunctionsOnPropertyEntries)
{
    // Some of the numbers: 2.25 to the power of 1.5 is 3.375. SpotDistributionChooser turns 1 into
    // 4 and leaves 0 and 2 as they are, so 1.9, truncated to 1, gives 4 as well. With phi at pi/2
    // and theta at zero both up axes give (1, 0, 0); theta at pi/2 with Y up moves the point to
    // (0, 0, -1). SymbolIDOp reads an int as its text, so int2 has the id of "2".
    const std::vector<FunctionCase> cases = {
        {"add", "AddOp", {{"X", "oneAndHalf"}, {"Y", "twoAndQuarter"}}, true, eRUD_FLOAT, {3.75}},
        {"subtract", "SubstractOp", {{"X", "oneAndHalf"}, {"Y", "twoAndQuarter"}}, true, eRUD_FLOAT, {-0.75}},
        {"multiply", "MultiplyOp", {{"X", "oneAndHalf"}, {"Y", "twoAndQuarter"}}, true, eRUD_FLOAT, {3.375}},
        {"power", "PowerOp", {{"X", "twoAndQuarter"}, {"Y", "oneAndHalf"}}, true, eRUD_FLOAT, {3.375}},
        {"add without Y", "AddOp", {{"X", "oneAndHalf"}}, false, eRUD_UNDEFINED, {}},
        // Inputs read as floats from ints and bools; not from vectors or text.
        {"add int and bool", "AddOp", {{"X", "int2"}, {"Y", "yes"}}, true, eRUD_FLOAT, {3.0}},
        {"add a vector", "AddOp", {{"X", "vector"}, {"Y", "one"}}, false, eRUD_UNDEFINED, {}},
        {"add text", "AddOp", {{"X", "textOne"}, {"Y", "one"}}, false, eRUD_UNDEFINED, {}},
        {"distance in metres", "MultiplyDistOp", {{"X", "distance"}, {"Y", "int2"}}, true, eRUD_FLOAT, {5.0}},
        {"distance from a number", "MultiplyDistOp", {{"X", "one"}, {"Y", "int2"}}, false, eRUD_UNDEFINED, {}},
        {"one over x", "OneOverXOp", {{"X", "int2"}}, true, eRUD_FLOAT, {0.5}},
        {"degrees", "DegreeToRadian", {{"X", "oneEighty"}}, true, eRUD_FLOAT, {float(kPi)}},
        {"vector degrees", "VectorDegreeToVectorRadian", {{"X", "vector"}}, true, eRUD_VECTOR,
         {kPi / 2, kPi, 0.0}},
        {"assign", "AssignOp", {{"X", "twoAndQuarter"}}, true, eRUD_NUMBER, {2.25}},
        {"assign a group's member", "AssignOp", {{"X", "group|inner"}}, true, eRUD_NUMBER, {7.0}},
        {"assign a reference", "AssignOp", {{"X", "reference"}}, false, eRUD_UNDEFINED, {}},
        {"assign a compound", "AssignOp", {{"X", "group"}}, false, eRUD_UNDEFINED, {}},
        {"assign a missing property", "AssignOp", {{"X", "missing"}}, false, eRUD_UNDEFINED, {}},
        {"assign an unknown entry", "AssignOp", {{"X", "one", KRudBindingTableEntry::sUnknownEntry}},
         false, eRUD_UNDEFINED, {}},
        {"matrix", "TRSToMatrix", {{"T", "vector"}, {"R", "zero"}, {"S", "one"}}, true, eRUD_MATRIX,
         {90.0, 180.0, 0.0}},
        {"matrix without R", "TRSToMatrix", {{"T", "vector"}, {"S", "one"}}, false, eRUD_UNDEFINED, {}},
        {"spherical, Y up", "SphericalToCartesian",
         {{"rho", "one"}, {"theta", "zero"}, {"phi", "halfPi"}, {"YUp", "yes"}}, true, eRUD_VECTOR,
         {1.0, 0.0, 0.0}},
        {"spherical, Z up", "SphericalToCartesian",
         {{"rho", "one"}, {"theta", "zero"}, {"phi", "halfPi"}, {"YUp", "no"}}, true, eRUD_VECTOR,
         {1.0, 0.0, 0.0}},
        {"spherical, theta pi/2", "SphericalToCartesian",
         {{"rho", "one"}, {"theta", "halfPi"}, {"phi", "halfPi"}, {"YUp", "yes"}}, true, eRUD_VECTOR,
         {0.0, 0.0, -1.0}},
        {"spherical without YUp", "SphericalToCartesian",
         {{"rho", "one"}, {"theta", "zero"}, {"phi", "halfPi"}}, false, eRUD_UNDEFINED, {}},
        {"spot 1", "SpotDistributionChooser", {{"X", "int1"}}, true, eRUD_INTEGER, {4.0}},
        {"spot 0", "SpotDistributionChooser", {{"X", "int0"}}, true, eRUD_INTEGER, {0.0}},
        {"spot 2", "SpotDistributionChooser", {{"X", "int2"}}, true, eRUD_INTEGER, {2.0}},
        // Ints read from text and, truncated, from numbers.
        {"spot from text", "SpotDistributionChooser", {{"X", "textOne"}}, true, eRUD_INTEGER, {4.0}},
        {"spot from a number", "SpotDistributionChooser", {{"X", "onePointNine"}}, true, eRUD_INTEGER, {4.0}},
        {"spot from a vector", "SpotDistributionChooser", {{"X", "vector"}}, false, eRUD_UNDEFINED, {}},
        {"symbol", "SymbolIDOp", {{"StringEntry", "text"}}, true, eRUD_INTEGER,
         {double(KSymbol("map1", "UVMapName").GetId())}},
        {"symbol of an int", "SymbolIDOp", {{"StringEntry", "int2"}}, true, eRUD_INTEGER,
         {double(KSymbol("2", "UVMapName").GetId())}},
        {"unknown function", "NoSuchOp", {{"X", "one"}}, false, eRUD_UNDEFINED, {}},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.mLabel);
        KRudBindingOperator* op = MakeOperator(c.mFunction, c.mInputs);
        const Outcome outcome = Evaluate(op);
        EXPECT_EQ(outcome.mOk, c.mOk);
        if (c.mOk) {
            EXPECT_EQ(outcome.mType, c.mType);
            // Wider than the default tolerance, as many of these results pass through floats.
            ExpectValues(outcome, c.mValues, 1e-5);
        }
        EXPECT_EQ(Evaluate(op).mOk, c.mOk);  // the same again, with the function kept
    }
}

TEST_F(BindingOperatorTest, NullArgumentsFail)
{
    KRudBindingOperator* op = MakeOperator("AssignOp", {{"X", "one"}});
    ERudType type = eRUD_UNDEFINED;
    void* value = nullptr;
    EXPECT_FALSE(op->Evaluate(nullptr, &type, &value));
    EXPECT_FALSE(op->Evaluate(mObject, nullptr, &value));
    EXPECT_FALSE(op->Evaluate(mObject, &type, nullptr));
    // The entry functions are called directly too, so they have to check their own arguments and
    // cannot rely on Evaluate having done so.
    EXPECT_FALSE(op->EvaluateEntry(nullptr, "X", &type, &value));
    EXPECT_FALSE(op->EvaluateEntryAsFloat(mObject, "X", nullptr));
    // No failed call may have stored anything, for nobody here would release it.
    EXPECT_EQ(value, nullptr);
}

TEST_F(BindingOperatorTest, SwitchFallsBackToDefaultUntilTheCaseExists)
{
    // The value of "switch" makes the name of the input to deliver: 2 asks for "case_2". Only
    // "case_1" is there, so the default's 2.25 comes out.
    KRudBindingOperator* op = MakeOperator(
        "SwitchOperator", {{"switch", "int2"}, {"case_1", "oneAndHalf"}, {"default", "twoAndQuarter"}});
    Outcome outcome = Evaluate(op);
    EXPECT_TRUE(outcome.mOk);
    EXPECT_EQ(outcome.mType, eRUD_NUMBER);
    ExpectValues(outcome, {2.25});

    // Added after the first evaluation, the entry must still be found, so inputs cannot be settled
    // once and kept. The type of the result changes along with the input chosen.
    AddInput(op, {"case_2", "vector"});
    outcome = Evaluate(op);
    EXPECT_TRUE(outcome.mOk);
    EXPECT_EQ(outcome.mType, eRUD_VECTOR);
    ExpectValues(outcome, {90.0, 180.0, 0.0});

    // The number -2.0 is read as an int and keeps its sign in the name, which gives "case_-2".
    KRudBindingOperator* negative =
        MakeOperator("SwitchOperator", {{"switch", "minusTwo"}, {"case_-2", "one"}});
    outcome = Evaluate(negative);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {1.0});
    // 2.25 does not lead to "case_-2", and without a default nothing is left to deliver.
    KRudBindingOperator* noCase =
        MakeOperator("SwitchOperator", {{"switch", "twoAndQuarter"}, {"case_-2", "one"}});
    EXPECT_FALSE(Evaluate(noCase).mOk);
    // The default stands in for a missing case, not for a missing "switch".
    KRudBindingOperator* noSwitch = MakeOperator("SwitchOperator", {{"default", "one"}});
    EXPECT_FALSE(Evaluate(noSwitch).mOk);
}

TEST_F(BindingOperatorTest, ConditionalDeliversTheChosenBranch)
{
    KRudBindingOperator* chosen = MakeOperator(
        "ConditionalOperator", {{"predicate", "yes"}, {"ifTrue", "oneAndHalf"}, {"ifFalse", "int2"}});
    // The result is the input itself and not a converted copy: here the number 1.5, and below,
    // from int2, an integer.
    Outcome outcome = Evaluate(chosen);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {1.5});

    // Without a predicate "ifFalse" is still delivered, with false.
    KRudBindingOperator* undecided =
        MakeOperator("ConditionalOperator", {{"ifTrue", "oneAndHalf"}, {"ifFalse", "int2"}});
    outcome = Evaluate(undecided);
    EXPECT_FALSE(outcome.mOk);
    EXPECT_EQ(outcome.mType, eRUD_INTEGER);
    ExpectValues(outcome, {2.0});
}

TEST_F(BindingOperatorTest, ConstantAndOperatorEntriesResolveThroughTheImplementation)
{
    // X is looked up among the constants of the implementation, while Y is worked out by
    // evaluating the operator whose target name is "half".
    KRudBindingOperator* sum = MakeOperator(
        "AddOp",
        {{"X", "gain", KRudBindingTableEntry::sConstantEntry},
         {"Y", "half", KRudBindingTableEntry::sOperatorEntry}},
        "sum");
    KRudBindingOperator* half = MakeOperator("AssignOp", {{"X", "oneAndHalf"}}, "half");
    // Nowhere to look them up yet.
    EXPECT_FALSE(Evaluate(sum).mOk);

    KRudImplementation* implementation = Implementation({sum, half});
    // A constant is a plain child property of the compound that GetConstants returns, so it may
    // have any type a property has; this one is an integer.
    KRudProperty gain = KRudProperty::Create(implementation->GetConstants(), "gain",
                                             KRudGetDataType(eDT_INTEGER));
    const int four = 4;
    ASSERT_TRUE(gain.Set(&four, eRUD_INTEGER));
    // The same operator that failed above now succeeds: the constant 4 plus the 1.5 of "half" is
    // 5.5.
    const Outcome outcome = Evaluate(sum);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {5.5});

    // Missing constants and operators fail.
    KRudBindingOperator* missing = MakeOperator(
        "AddOp",
        {{"X", "loss", KRudBindingTableEntry::sConstantEntry},
         {"Y", "half", KRudBindingTableEntry::sOperatorEntry}});
    KRudBindingOperator* missingOperator = MakeOperator(
        "AddOp",
        {{"X", "gain", KRudBindingTableEntry::sConstantEntry},
         {"Y", "whole", KRudBindingTableEntry::sOperatorEntry}});
    // Both are connected like the others, so the one thing missing is the constant "loss" or the
    // operator "whole". Left unconnected they would fail for want of an implementation and prove
    // nothing about the names.
    KRudProperty root(implementation->GetRootProperty());
    root.ConnectSrcObject(missing);
    root.ConnectSrcObject(missingOperator);
    EXPECT_FALSE(Evaluate(missing).mOk);
    EXPECT_FALSE(Evaluate(missingOperator).mOk);
}

TEST_F(BindingOperatorTest, AFailedOperatorEntryHandsOutNothing)
{
    // The undecided condition hands out "ifFalse" with false; through an
    // entry it gives nothing, and a switch goes on to its default.
    KRudBindingOperator* undecided = MakeOperator("ConditionalOperator", {{"ifFalse", "int2"}}, "undecided");
    KRudBindingOperator* assign =
        MakeOperator("AssignOp", {{"X", "undecided", KRudBindingTableEntry::sOperatorEntry}});
    KRudBindingOperator* choose = MakeOperator(
        "SwitchOperator", {{"switch", "int1"},
                           {"case_1", "undecided", KRudBindingTableEntry::sOperatorEntry},
                           {"default", "oneAndHalf"}});
    // All three must share one implementation, or "undecided" would not be found at all and the
    // test would pass for the wrong reason.
    Implementation({undecided, assign, choose});
    const Outcome assigned = Evaluate(assign);
    EXPECT_FALSE(assigned.mOk);
    EXPECT_TRUE(assigned.mValues.empty());
    // 1 leads to "case_1", whose operator fails, so the default is used. The type tells the two
    // apart: a number of 1.5, not the integer 2 of "ifFalse".
    const Outcome chosen = Evaluate(choose);
    EXPECT_TRUE(chosen.mOk);
    EXPECT_EQ(chosen.mType, eRUD_NUMBER);
    ExpectValues(chosen, {1.5});
}

TEST_F(BindingOperatorTest, OperatorsThatReachThemselvesFail)
{
    // A ring of two, and an operator naming its own target.
    KRudBindingOperator* a =
        MakeOperator("AssignOp", {{"X", "b", KRudBindingTableEntry::sOperatorEntry}}, "a");
    KRudBindingOperator* b =
        MakeOperator("AssignOp", {{"X", "a", KRudBindingTableEntry::sOperatorEntry}}, "b");
    KRudBindingOperator* self =
        MakeOperator("AddOp", {{"X", "self", KRudBindingTableEntry::sOperatorEntry}, {"Y", "one"}},
                     "self");
    Implementation({a, b, self});
    // Each evaluation asks for another one that leads back to its start, so without a check the
    // calls would never end.
    EXPECT_FALSE(Evaluate(a).mOk);
    EXPECT_FALSE(Evaluate(b).mOk);
    EXPECT_FALSE(Evaluate(self).mOk);

    // Broken up, the ring evaluates.
    b->GetEntry(0)->mSource = "oneAndHalf";
    // Source name and kind have to change together: the kind decides whether "oneAndHalf" is taken
    // for a property or for an operator's target.
    b->GetEntry(0)->SetEntryType(KRudBindingTableEntry::sPropertyEntry, true);
    // The failures above must leave no mark behind, or an operator once caught in a ring would
    // stay refused. Now a takes 1.5 from b.
    const Outcome outcome = Evaluate(a);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {1.5});
}

TEST_F(BindingOperatorTest, IsSceneYUpReadsTheScenesAxisSystem)
{
    // The function has no inputs. It depends on the scene that the evaluated object is connected
    // to, so it fails as long as there is none.
    KRudBindingOperator* op = MakeOperator("IsSceneYUp", {});
    EXPECT_FALSE(Evaluate(op).mOk);

    KRudScene* scene = KRudScene::Create(mManager, "Scene");
    ASSERT_TRUE(KRudProperty(scene->GetRootProperty()).ConnectSrcObject(mObject));
    // Up axis 3 is not Y up, whatever its sign, while 1 is reported as Y up just like 2.
    struct AxisCase {
        int mUp;
        double mYUp;
    } cases[] = {{3, 0.0}, {2, 1.0}, {1, 1.0}, {-3, 0.0}};
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.mUp);
        // Operator and scene stay the same through the loop, so the axis system has to be read
        // afresh on each evaluation.
        scene->GetGlobalSettings()->SetAxisSystem(KRudAxisSystem(c.mUp, 1, 0));
        const Outcome outcome = Evaluate(op);
        EXPECT_TRUE(outcome.mOk);
        EXPECT_EQ(outcome.mType, eRUD_BOOL);
        ExpectValues(outcome, {c.mYUp});
    }
}

TEST_F(BindingOperatorTest, NodePositionAndDirectionGiveTheNodesGlobalTranslation)
{
    KRudNode* parent = KRudNode::Create(mManager, "Parent");
    KRudNode* node = KRudNode::Create(mManager, "Node");
    ASSERT_TRUE(parent->AddChild(node));
    const rudDouble3 offset{{1.0, 2.0, 3.0}};
    const rudDouble3 translation{{10.0, 20.0, 30.0}};
    // The parent is moved as well, to tell global from local: 1 + 10, 2 + 20 and 3 + 30 give 11,
    // 22 and 33. The fourth component is 0 for both functions.
    ASSERT_TRUE(parent->FindProperty("Lcl Translation").Set(&offset, eRUD_VECTOR));
    ASSERT_TRUE(node->FindProperty("Lcl Translation").Set(&translation, eRUD_VECTOR));
    KRudProperty light = KRudProperty::CreateOnObject(mObject, "light", KRudGetDataType(eDT_OBJECT));
    for (const char* function : {"NodePosition", "NodeDirection"}) {
        SCOPED_TRACE(function);
        // Each function takes a single input, which bears the function's own name.
        KRudBindingOperator* op = MakeOperator(function, {{function, "light"}});
        EXPECT_FALSE(Evaluate(op).mOk);  // nothing connected yet
        // The property holds no value of its own; the node is the object connected to it as a
        // source.
        ASSERT_TRUE(light.ConnectSrcObject(node));
        const Outcome outcome = Evaluate(op);
        EXPECT_TRUE(outcome.mOk);
        EXPECT_EQ(outcome.mType, eRUD_VECTOR4);
        ExpectValues(outcome, {11.0, 22.0, 33.0, 0.0});
        // The next function starts by expecting a failure with nothing connected, so the node has
        // to come off again.
        light.DisconnectSrcObject(node);
        // Only property entries name the node's property.
        KRudBindingOperator* constant =
            MakeOperator(function, {{function, "light", KRudBindingTableEntry::sConstantEntry}});
        EXPECT_FALSE(Evaluate(constant).mOk);
    }
}

TEST_F(BindingOperatorTest, UnregisteredFunctionsAreOnlyKeptByOperatorsThatMadeThem)
{
    KRudBindingOperator* older = MakeOperator("AddOp", {{"X", "one"}, {"Y", "one"}});
    // This evaluation matters: it makes the operator fetch its function, which it then keeps when
    // the functions are unregistered.
    ASSERT_TRUE(Evaluate(older).mOk);

    KRudBindingOperator::UnregisterFunctions();
    // Made after the functions were taken out, so it has no kept function to fall back on.
    KRudBindingOperator* newer = MakeOperator("AddOp", {{"X", "one"}, {"Y", "one"}});
    EXPECT_FALSE(Evaluate(newer).mOk);
    const Outcome outcome = Evaluate(older);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {2.0});

    // Registering twice enters each function once: one unregistration
    // takes it out again.
    KRudBindingOperator::RegisterFunctions();
    KRudBindingOperator::RegisterFunctions();
    KRudBindingOperator::UnregisterFunctions();
    EXPECT_FALSE(Evaluate(newer).mOk);
    // The failed lookups must not be remembered, for the same operator works once its function is
    // back. It also leaves the functions registered for the tests that run after this one in the
    // same process.
    KRudBindingOperator::RegisterFunctions();
    EXPECT_TRUE(Evaluate(newer).mOk);
}

TEST_F(BindingOperatorTest, ClonesMakeTheirOwnFunction)
{
    KRudBindingOperator* op = MakeOperator("AddOp", {{"X", "one"}, {"Y", "oneAndHalf"}}, "sum");
    // Evaluated before cloning so that the original already holds a function, which the clone must
    // not share.
    ASSERT_TRUE(Evaluate(op).mOk);
    KRudBindingOperator* clone = op->TypedClone(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    // The object's name is not carried over, but the target name is, and that is the one other
    // operators look for.
    EXPECT_STREQ(clone->GetName(), "");
    EXPECT_EQ(clone->GetTargetName().Get(), "sum");
    EXPECT_EQ(clone->GetFunctionName().Get(), "AddOp");
    ASSERT_EQ(clone->GetEntryCount(), 2);
    EXPECT_STREQ(clone->GetEntry(1)->GetSource(), "oneAndHalf");
    // With the original gone, the clone can succeed only with entries and a function of its own: 1
    // + 1.5 is 2.5.
    op->Destroy();
    const Outcome outcome = Evaluate(clone);
    EXPECT_TRUE(outcome.mOk);
    ExpectValues(outcome, {2.5});

    KRudBindingOperator* instance = clone->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetFunctionName().Get(), "AddOp");
    // Clone types other than those handled give null, so callers have to check the result.
    EXPECT_EQ(clone->Clone(nullptr, 4), nullptr);
}

}  // namespace
