#ifndef RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGOPERATOR_H
#define RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGOPERATOR_H

// KRudBindingOperator: a binding table that computes one value for a shader.
//
// Its "FunctionName" names one of the functions of a process-wide registry
// ("AddOp", "SwitchOperator", "TRSToMatrix" ...; krudbindingfunctions.cpp
// lists them), and its entries say where the function's named inputs come
// from (the entry's destination is the input's name): a property of the
// object being evaluated (a material, a light ...), the result of another
// operator of the same implementation, or a constant of the implementation.
// Operators are connected as source objects of a KRudImplementation, which
// finds them by their "TargetName".
//
// A value is handed out with its ERudType in storage from KRudTypeAllocate;
// the caller frees it with KRudTypeDeallocate. Failures of any kind give
// false and set no error. The registry is process-wide and unlocked: the
// SDK manager fills it with the built-in classes and empties it when they
// go.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudBindingOperator : public KRudBindingTableBase {
    KRUD_OBJECT_DECLARE(KRudBindingOperator)

public:
    // A function of the registry: computes the operator's value for object.
    class Function {
    public:
        virtual ~Function() = default;
        virtual bool Evaluate(const KRudBindingOperator* op, const KRudObject* object,
                              ERudType* outType, void** outValue) const = 0;
    };

    // Makes the functions of one name; one per function class, made on
    // first use.
    class FunctionCreatorBase {
    public:
        virtual ~FunctionCreatorBase() = default;
        virtual const char* GetFunctionName() const = 0;
        // A new function object (the caller owns it), null when memory runs
        // out.
        virtual Function* CreateFunction() const = 0;
    };

    template <class T>
    class FunctionCreator : public FunctionCreatorBase {
    public:
        const char* GetFunctionName() const override { return T::sFunctionName; }
        Function* CreateFunction() const override { return new (std::nothrow) T(); }
    };

    // Property names.
    static const char* const sFunctionName;
    static const char* const sTargetName;

    KRudTypedProperty<KString>& GetFunctionName() { return mFunctionName; }
    KRudTypedProperty<KString>& GetTargetName() { return mTargetName; }

    // The operator's value for object. The function is looked up by
    // "FunctionName" at the first evaluation that finds it and kept until
    // the operator goes. False for a null argument, an unknown function, a
    // failed input, and when the evaluation reaches this operator again (an
    // operator entry naming its own target, or a ring of operators). A
    // "ConditionalOperator" whose predicate fails still hands out its
    // "ifFalse" value, with false: a value handed out is the caller's to
    // free either way.
    bool Evaluate(const KRudObject* object, ERudType* outType, void** outValue);

    // The value that the entry of destination name supplies, by the type of
    // its source side: "KRudPropertyEntry" the value of object's property at
    // the path mSource; "KRudOperatorEntry" the value of the operator of the
    // implementation whose "TargetName" is mSource; "KRudConstantEntry" the
    // implementation's constant at the path mSource below "Constants". The
    // implementation is the first one this operator is a source of.
    // "Reference" properties, properties without a value and anything not
    // found give false; false hands out nothing.
    bool EvaluateEntry(const KRudObject* object, const char* name, ERudType* outType,
                       void** outValue) const;

    // The property of object that the entry of destination name gives, when
    // its source side is a "KRudPropertyEntry" (the path mSource); invalid
    // when there is no such entry or property, and for a "Reference"
    // property.
    KRudProperty GetEntryProperty(const KRudObject* object, const char* name) const;

    // EvaluateEntry converted into the requested type. Accepted: for bool
    // and int, integers of every width, bool, float, double, enum and text
    // (as the property system reads text); for float, integers up to 32
    // bits, half float, bool, double, enum and a distance (its value); for
    // a vector, those (copied into all three) and 3- and 4-component
    // vectors (the first three); for text, every type but reference (a
    // blob reads "<blob>"); for a distance, a distance. False, with value
    // untouched, when the entry fails or its value does not convert.
    bool EvaluateEntryAsBool(const KRudObject* object, const char* name, bool* value) const;
    bool EvaluateEntryAsInt(const KRudObject* object, const char* name, int* value) const;
    bool EvaluateEntryAsFloat(const KRudObject* object, const char* name, float* value) const;
    bool EvaluateEntryAsVector(const KRudObject* object, const char* name,
                               rudDouble3* value) const;
    bool EvaluateEntryAsString(const KRudObject* object, const char* name, KString* value) const;
    bool EvaluateEntryAsDistance(const KRudObject* object, const char* name,
                                 rudDistance* value) const;

    // Enter the built-in functions into the registry (a name present stays)
    // and take them out again. The SDK manager runs them with the built-in
    // classes; operators that made their function keep it.
    static void RegisterFunctions();
    static void UnregisterFunctions();

    // Type 1: an instance named like this operator; type 2: a new operator
    // with an empty name, this one's entries and "FunctionName" and
    // "TargetName" values, which makes its own function. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudBindingOperator* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudBindingOperator(KRudObjectRegistrar* manager, const char* name)
        : KRudBindingTableBase(manager, name)
    {
    }
    ~KRudBindingOperator() override = default;

    // "FunctionName" and "TargetName" ("KString", ""); true.
    bool ConstructProperties(bool forceSet) override;
    // Deletes the function, then the object's destruct step.
    void Destruct(bool recursive, bool dependents) override;

private:
    // The registry's creator of name, or null.
    static const FunctionCreatorBase* FindFunctionCreator(const char* name);
    // The value of a property or constant, or false ("Reference" properties
    // and compounds have none to give).
    static bool ReadValue(const KRudProperty& property, ERudType* outType, void** outValue);
    // EvaluateEntry, then the conversion into requested (an ERudType).
    bool EvaluateEntryAs(const KRudObject* object, const char* name, int requested,
                         void* value) const;

    KRudTypedProperty<KString> mFunctionName;
    KRudTypedProperty<KString> mTargetName;
    Function* mFunction = nullptr;
    // Set while Evaluate runs, so that an evaluation that comes back here
    // fails instead of recursing without end.
    bool mEvaluating = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGOPERATOR_H
