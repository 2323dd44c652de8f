// The functions of the binding operators and their process-wide registry.
//
//   name                          inputs (entry destinations)      result
//   "AssignOp"                    X                                X as it is
//   "ConditionalOperator"         predicate (bool), ifTrue, ifFalse the chosen one
//   "SwitchOperator"              switch (int), case_<n>, default  the chosen one
//   "TRSToMatrix"                 T, R, S (vectors)                matrix
//   "AddOp", "SubstractOp",
//   "MultiplyOp", "PowerOp"       X, Y (floats)                    float
//   "MultiplyDistOp"              X (distance), Y (float)          float, X in metres times Y
//   "OneOverXOp", "DegreeToRadian" X (float)                       float
//   "VectorDegreeToVectorRadian"  X (vector)                       vector
//   "SphericalToCartesian"        rho, theta, phi (floats), YUp    vector
//   "IsSceneYUp"                  none                             bool
//   "SymbolIDOp"                  StringEntry (text)               int
//   "SpotDistributionChooser"     X (int)                          int
//   "NodePosition", "NodeDirection" a property entry of that name  vector4
//
// Every function fails when an input it needs fails; the inputs of one
// call are all evaluated even when an earlier one failed.

#include <cmath>
#include <cstdio>

#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/ksymbolpool.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

using Function = KRudBindingOperator::Function;

// Hands result out as a new value of type.
template <class T>
bool Deliver(ERudType type, const T& result, ERudType* outType, void** outValue)
{
    // The storage comes from type but is written as T, so the two must match, as rudInteger1 and
    // eRUD_INTEGER do. The outputs are set only after the allocation succeeded; from then on the
    // caller owns the value and releases it with KRudTypeDeallocate and the same type.
    void* value = KRudTypeAllocate(type);
    if (!value)
        return false;
    *static_cast<T*>(value) = result;
    *outType = type;
    *outValue = value;
    return true;
}

// The functions' common first step: every argument must be given.
class BindingFunction : public Function {
public:
    bool Evaluate(const KRudBindingOperator* op, const KRudObject* object, ERudType* outType,
                  void** outValue) const final
    {
        return op && object && outType && outValue && Compute(*op, object, outType, outValue);
    }

protected:
    virtual bool Compute(const KRudBindingOperator& op, const KRudObject* object,
                         ERudType* outType, void** outValue) const = 0;
};

class KRudAssignBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "AssignOp";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        return op.EvaluateEntry(object, "X", outType, outValue);
    }
};

// The chosen branch's value is handed out even when the predicate fails
// ("ifFalse" then), with false.
class KRudConditionalBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "ConditionalOperator";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        bool predicate = false;
        const bool decided = op.EvaluateEntryAsBool(object, "predicate", &predicate);
        // A true predicate selects "ifTrue"; both a false one and a failed read select "ifFalse",
        // and decided keeps these two apart in the return value.
        const char* branch = decided && predicate ? "ifTrue" : "ifFalse";
        // Only the chosen branch is evaluated. With a failed predicate and an "ifFalse" of 2.0,
        // the outputs hold 2.0 and the call returns false, so a direct caller of Evaluate has to
        // free that value; EvaluateEntry does so for operator entries.
        const bool delivered = op.EvaluateEntry(object, branch, outType, outValue);
        return decided && delivered;
    }
};

class KRudSwitchBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "SwitchOperator";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        int selector = 0;
        // Without a selector nothing is chosen: "default" stands in for a missing case, not for a
        // missing switch value.
        if (!op.EvaluateEntryAsInt(object, "switch", &selector))
            return false;
        // Room for the longest name with a 32-bit int: "case_" has 5 characters, -2147483648 has
        // 11, and the closing zero makes 17.
        char caseName[24];
        std::snprintf(caseName, sizeof caseName, "case_%d", selector);
        // A selector of 3 reads "case_3". The "default" entry is read when that entry is absent
        // and also when it exists but cannot be evaluated; EvaluateEntry leaves nothing to free
        // after a failure, so the second attempt may reuse the outputs.
        return op.EvaluateEntry(object, caseName, outType, outValue) ||
               op.EvaluateEntry(object, "default", outType, outValue);
    }
};

class KRudTRSToMatrixBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "TRSToMatrix";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        rudDouble3 t, r, s;
        const bool hasT = op.EvaluateEntryAsVector(object, "T", &t);
        const bool hasR = op.EvaluateEntryAsVector(object, "R", &r);
        const bool hasS = op.EvaluateEntryAsVector(object, "S", &s);
        // The flags are combined only after all three reads, since && between the calls would stop
        // at the first failure and leave the later inputs unevaluated.
        if (!(hasT && hasR && hasS))
            return false;
        const KRudAffineMatrix matrix(KRudVector4(t[0], t[1], t[2]), KRudVector4(r[0], r[1], r[2]),
                                      KRudVector4(s[0], s[1], s[2]));
        // Naming rudDouble44 makes Deliver write plain matrix storage instead of deducing
        // KRudAffineMatrix as the type to write.
        return Deliver<rudDouble44>(eRUD_MATRIX, matrix, outType, outValue);
    }
};

// Float results of "X" and "Y" read as floats: Derived::Apply(x, y).
template <class Derived>
class FloatPairFunction : public BindingFunction {
protected:
    // Derived is the class that inherits from this one, so Apply is found at compile time and need
    // not be virtual. Inputs of other number types become floats before Apply sees them, so large
    // integers can lose digits: 16777217 arrives as 16777216.
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        float x = 0.0f;
        float y = 0.0f;
        const bool hasX = op.EvaluateEntryAsFloat(object, "X", &x);
        const bool hasY = op.EvaluateEntryAsFloat(object, "Y", &y);
        return hasX && hasY && Deliver(eRUD_FLOAT, Derived::Apply(x, y), outType, outValue);
    }
};

class KRudAddBOF : public FloatPairFunction<KRudAddBOF> {
public:
    static constexpr const char* sFunctionName = "AddOp";
    static float Apply(float x, float y) { return x + y; }
};

class KRudSubstractBOF : public FloatPairFunction<KRudSubstractBOF> {
public:
    static constexpr const char* sFunctionName = "SubstractOp";
    static float Apply(float x, float y) { return x - y; }
};

class KRudMultiplyBOF : public FloatPairFunction<KRudMultiplyBOF> {
public:
    static constexpr const char* sFunctionName = "MultiplyOp";
    static float Apply(float x, float y) { return x * y; }
};

// The power is formed as exp(Y * log X), so X should be positive: 2 and 3 give exp(3 * 0.693),
// about 8. A negative X has no real logarithm and gives NaN for every Y, whole exponents included.
class KRudPowerBOF : public FloatPairFunction<KRudPowerBOF> {
public:
    static constexpr const char* sFunctionName = "PowerOp";
    // In single precision throughout.
    static float Apply(float x, float y) { return std::exp(y * std::log(x)); }
};

// X must be a distance, since its unit is needed to get metres; a plain number in X makes the
// function fail. An X of 250 cm and a Y of 2 give 2.5 * 2 = 5.
class KRudMultiplyDistBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "MultiplyDistOp";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        rudDistance x;
        float y = 0.0f;
        const bool hasX = op.EvaluateEntryAsDistance(object, "X", &x);
        const bool hasY = op.EvaluateEntryAsFloat(object, "Y", &y);
        return hasX && hasY &&
               Deliver(eRUD_FLOAT, x.ValueAs(KRudSystemUnit::m) * y, outType, outValue);
    }
};

// Float results of "X" read as a float: Derived::Apply(x).
template <class Derived>
class FloatFunction : public BindingFunction {
protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        float x = 0.0f;
        return op.EvaluateEntryAsFloat(object, "X", &x) &&
               Deliver(eRUD_FLOAT, Derived::Apply(x), outType, outValue);
    }
};

constexpr double kRadiansPerDegree = 0.017453292519943295;

class KRudOneOverXBOF : public FloatFunction<KRudOneOverXBOF> {
public:
    static constexpr const char* sFunctionName = "OneOverXOp";
    // A zero X gives an infinite result.
    static float Apply(float x) { return 1.0f / x; }
};

// X is widened to double for the multiplication and the product is narrowed once at the end: 180
// becomes about 3.1415927.
class KRudDegreeToRadian : public FloatFunction<KRudDegreeToRadian> {
public:
    static constexpr const char* sFunctionName = "DegreeToRadian";
    static float Apply(float x) { return static_cast<float>(x * kRadiansPerDegree); }
};

class KRudVectorDegreeToVectorRadian : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "VectorDegreeToVectorRadian";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        rudDouble3 x;
        if (!op.EvaluateEntryAsVector(object, "X", &x))
            return false;
        for (int i = 0; i < 3; ++i)
            x[i] *= kRadiansPerDegree;
        return Deliver(eRUD_VECTOR, x, outType, outValue);
    }
};

// Angles in radians; sines and cosines in single precision.
class KRudSphericalToCartesianBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "SphericalToCartesian";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        float rho = 0.0f;
        float theta = 0.0f;
        float phi = 0.0f;
        bool yUp = false;
        const bool hasRho = op.EvaluateEntryAsFloat(object, "rho", &rho);
        const bool hasTheta = op.EvaluateEntryAsFloat(object, "theta", &theta);
        const bool hasPhi = op.EvaluateEntryAsFloat(object, "phi", &phi);
        const bool hasYUp = op.EvaluateEntryAsBool(object, "YUp", &yUp);
        if (!(hasRho && hasTheta && hasPhi && hasYUp))
            return false;
        // phi is the angle from the up axis, and theta turns around that axis, starting at X. With
        // phi 0 the sine is 0, so the whole length goes into up whatever theta is; with phi at
        // half pi the point lies in the ground plane.
        const float s = std::sin(phi);
        const float x = rho * s * std::cos(theta);
        const float side = rho * s * std::sin(theta);
        const float up = rho * std::cos(phi);
        rudDouble3 result;
        result[0] = x;
        // Both layouts describe the same point. With x 1, side 2 and up 3, Z up gives (1, 2, 3)
        // and Y up gives (1, 3, -2); the minus sign makes the change a rotation about X, where a
        // mere swap of the two would mirror the result.
        result[1] = yUp ? up : side;
        result[2] = yUp ? -side : up;
        return Deliver(eRUD_VECTOR, result, outType, outValue);
    }
};

// True unless the up axis of the object's scene is Z.
class KRudIsYup : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "IsSceneYUp";

protected:
    bool Compute(const KRudBindingOperator&, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        const KRudScene* scene = object->GetScene();
        const KRudGlobalSettings* settings = scene ? scene->GetGlobalSettings() : nullptr;
        if (!settings)
            return false;
        // GetUpVector also fills in a sign, which is not used, so the direction along the axis
        // makes no difference. An X up axis gives true just as Y does.
        int sign = 1;
        const bool yUp = settings->GetAxisSystem().GetUpVector(sign) != 3;
        return Deliver<rudBool1>(eRUD_BOOL, yUp, outType, outValue);
    }
};

class KRudSymbolIDBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "SymbolIDOp";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        KString text;
        // The result is the id of the symbol made from the text and "UVMapName"; the text itself
        // is not parsed, so "12" is not read as the number 12.
        return op.EvaluateEntryAsString(object, "StringEntry", &text) &&
               Deliver<rudInteger1>(eRUD_INTEGER, KSymbol(text.Buffer(), "UVMapName").GetId(),
                                    outType, outValue);
    }
};

class KRudSpotDistributionChooserBOF : public BindingFunction {
public:
    static constexpr const char* sFunctionName = "SpotDistributionChooser";

protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        int x = 0;
        // Only 1 is remapped, so 1 and 4 both give 4, while 0, 2 and 3 come out as they are.
        return op.EvaluateEntryAsInt(object, "X", &x) &&
               Deliver<rudInteger1>(eRUD_INTEGER, x == 1 ? 4 : x, outType, outValue);
    }
};

// The global translation at time 0 (w 0) of the first node connected as a
// source to the property that the property entry of Derived's name gives.
template <class Derived>
class NodeTranslationFunction : public BindingFunction {
protected:
    bool Compute(const KRudBindingOperator& op, const KRudObject* object, ERudType* outType,
                 void** outValue) const override
    {
        // The entry is looked up under the function's own name, so an operator that runs
        // "NodePosition" needs a property entry whose destination is "NodePosition".
        const KRudProperty property = op.GetEntryProperty(object, Derived::sFunctionName);
        // The property's own value is not read; it only leads to the node. Index 0 takes the first
        // node, and further connected ones are ignored.
        auto* node = KRudCast<KRudNode>(property.GetSrcObjectOfClass(KRudNode::ClassId, 0));
        if (!node)
            return false;
        KRudVector4 translation = node->EvaluateGlobalTransform(KTime()).GetT();
        translation[3] = 0.0;
        rudDouble4 result;
        for (int i = 0; i < 4; ++i)
            result[i] = translation[i];
        return Deliver(eRUD_VECTOR4, result, outType, outValue);
    }
};

// The name serves twice, as the key in the registry and, through the base class, as the
// destination of the entry to read. Changing it also changes which entry the operator needs.
class KRudNodePositionBOF : public NodeTranslationFunction<KRudNodePositionBOF> {
public:
    static constexpr const char* sFunctionName = "NodePosition";
};

// No direction is computed: files and shaders that use this function take
// the node's position, as "NodePosition" gives it.
class KRudNodeDirectionBOF : public NodeTranslationFunction<KRudNodeDirectionBOF> {
public:
    static constexpr const char* sFunctionName = "NodeDirection";
};

// One creator exists for each function class, made on first use. It is a local static, so its
// address outlasts this call and can be kept in the registry, which stores only the pointer.
template <class T>
const KRudBindingOperator::FunctionCreatorBase* Creator()
{
    static const KRudBindingOperator::FunctionCreator<T> creator;
    return &creator;
}

// In registration order.
const KRudBindingOperator::FunctionCreatorBase* const* Creators(int& count)
{
    // A function has to be listed here to be found by name. Registration and removal both walk
    // this array, which keeps them in step.
    static const KRudBindingOperator::FunctionCreatorBase* const creators[] = {
        Creator<KRudAssignBOF>(),
        Creator<KRudConditionalBOF>(),
        Creator<KRudSwitchBOF>(),
        Creator<KRudTRSToMatrixBOF>(),
        Creator<KRudAddBOF>(),
        Creator<KRudSubstractBOF>(),
        Creator<KRudMultiplyBOF>(),
        Creator<KRudMultiplyDistBOF>(),
        Creator<KRudOneOverXBOF>(),
        Creator<KRudPowerBOF>(),
        Creator<KRudDegreeToRadian>(),
        Creator<KRudVectorDegreeToVectorRadian>(),
        Creator<KRudSphericalToCartesianBOF>(),
        Creator<KRudIsYup>(),
        Creator<KRudSymbolIDBOF>(),
        Creator<KRudSpotDistributionChooserBOF>(),
        Creator<KRudNodePositionBOF>(),
        Creator<KRudNodeDirectionBOF>(),
    };
    count = int(sizeof creators / sizeof *creators);
    return creators;
}

using Registry =
    KRedBlackTree<const char*, const KRudBindingOperator::FunctionCreatorBase*, KCStringLess>;

// Keyed by the creators' own names; emptied at exit.
Registry& FunctionRegistry()
{
    // Built on the first call, so it is ready however early during start-up the registration runs.
    // Keys are ordered by KCStringLess, so a lookup compares text and not pointers.
    static Registry registry;
    return registry;
}

}  // namespace

// Has to run before operators are evaluated: until then FindFunctionCreator finds nothing and
// Evaluate fails.
void KRudBindingOperator::RegisterFunctions()
{
    int count = 0;
    const FunctionCreatorBase* const* creators = Creators(count);
    for (int i = 0; i < count; ++i)
        FunctionRegistry().Insert(creators[i]->GetFunctionName(), creators[i]);
}

// Operators that already created their function keep it after this; the others can no longer find
// one.
void KRudBindingOperator::UnregisterFunctions()
{
    int count = 0;
    const FunctionCreatorBase* const* creators = Creators(count);
    for (int i = 0; i < count; ++i)
        FunctionRegistry().Erase(creators[i]->GetFunctionName());
}

// Gives null for a name that is not registered, which KRudBindingOperator::Evaluate turns into a
// failure.
const KRudBindingOperator::FunctionCreatorBase* KRudBindingOperator::FindFunctionCreator(
    const char* name)
{
    const Registry::Node* node = FunctionRegistry().Find(name);
    return node ? node->mValue : nullptr;
}

}  // namespace rudsdk_20102
