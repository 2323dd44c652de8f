/*
 * Evaluates a binding operator: a named function whose inputs are the entries of the operator's
 * own table. Evaluate finds the function by the FunctionName property, and the function calls back
 * through EvaluateEntry or its typed forms to fetch its inputs. An entry leads to a property of
 * the evaluated object, to a constant of the implementation or to another operator, which is
 * evaluated in turn. Values travel as a type and an allocated block that the receiver must free;
 * the typed forms convert into the caller's variable and free the block themselves.
 */
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"

#include <cstdint>

#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

KRudClassId KRudBindingOperator::ClassId;

const char* const KRudBindingOperator::sFunctionName = "FunctionName";
const char* const KRudBindingOperator::sTargetName = "TargetName";

namespace {

// One bit for each type from first to last, both included: Types(2, 4) gives 4 + 8 + 16 = 28. The
// type numbers must stay below 32 to fit the mask.
constexpr uint32_t Types(int first, int last)
{
    uint32_t mask = 0;
    for (int type = first; type <= last; ++type)
        mask |= 1u << type;
    return mask;
}

constexpr uint32_t Type(int type)
{
    return 1u << type;
}

// The value types each requested type is read from.
uint32_t AcceptedTypes(int requested)
{
    const uint32_t numbers = Types(eRUD_BOOL, eRUD_NUMBER) | Type(eRUD_ENUM);
    switch (requested) {
    case eRUD_BOOL:
    case eRUD_INTEGER: return Types(eRUD_BYTE, eRUD_ULONGLONG) | numbers | Type(eRUD_KSTRING);
    case eRUD_FLOAT:
        return Types(eRUD_BYTE, eRUD_UINTEGER) | Type(eRUD_HALFFLOAT) | numbers |
               Type(eRUD_DISTANCE);
    case eRUD_VECTOR:
        return Types(eRUD_BYTE, eRUD_HALFFLOAT) | numbers | Type(eRUD_VECTOR) |
               Type(eRUD_VECTOR4);
    case eRUD_KSTRING: return Types(eRUD_BYTE, eRUD_TIME) | Types(eRUD_BLOB, eRUD_DATETIME);
    // A plain number is refused here, since it carries no unit.
    case eRUD_DISTANCE: return Type(eRUD_DISTANCE);
    default: return 0;
    }
}

// Converts a value of type into destination, of type requested. Apart from
// a distance read as a float (its value, in its own unit), the accepted
// pairs convert as property values do.
bool ConvertValue(void* destination, int requested, const void* value, int type)
{
    // The range test has to come first, because shifting by a negative number or by 32 and more is
    // undefined.
    if (type < 0 || type >= eRUD_TYPE_COUNT || !(AcceptedTypes(requested) & Type(type)))
        return false;
    // No unit conversion takes place: 250 cm reads as 250, whereas "MultiplyDistOp" asks for the
    // distance itself and turns it into 2.5 m.
    if (requested == eRUD_FLOAT && type == eRUD_DISTANCE) {
        *static_cast<float*>(destination) = static_cast<const rudDistance*>(value)->GetValue();
        return true;
    }
    return KRudTypeCopy(destination, requested, value, type);
}

bool IsReference(const KRudProperty& property)
{
    return KString(property.GetPropertyDataType().GetName()).IsEqualCString("Reference");
}

}  // namespace

bool KRudBindingOperator::ConstructProperties(bool forceSet)
{
    KRudBindingTableBase::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    const KString empty;
    mFunctionName.StaticInit(this, sFunctionName, text, empty, forceSet);
    mTargetName.StaticInit(this, sTargetName, text, empty, forceSet);
    return true;
}

void KRudBindingOperator::Destruct(bool recursive, bool dependents)
{
    // The operator owns the function that Evaluate created. The pointer is cleared before the base
    // class is torn down, so nothing reached from there finds a deleted function.
    delete mFunction;
    mFunction = nullptr;
    KRudBindingTableBase::Destruct(recursive, dependents);
}

KRudObject* KRudBindingOperator::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = NewClone(GetClassId(), container, cloneType);
    KRudBindingOperator* op = KRudCast<KRudBindingOperator>(clone);
    // Only clone type 2 copies the contents here. The function object is not copied; the clone
    // creates its own from the copied name on its first Evaluate, so the two operators do not
    // delete the same one.
    if (op && cloneType == 2) {
        op->CopyEntries(*this);
        op->mFunctionName.CopyValue(mFunctionName);
        op->mTargetName.CopyValue(mTargetName);
    }
    return clone;
}

KRudBindingOperator* KRudBindingOperator::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

bool KRudBindingOperator::Evaluate(const KRudObject* object, ERudType* outType, void** outValue)
{
    // mEvaluating stops cycles: if the input of A is operator B and the input of B is A, the inner
    // call on A returns false instead of recursing without end.
    if (!object || !outType || !outValue || mEvaluating)
        return false;
    // Created on the first call and kept until Destruct, so a later change of the function name
    // has no effect here. A failed lookup is not remembered and is tried again next time.
    if (!mFunction) {
        const FunctionCreatorBase* creator = FindFunctionCreator(mFunctionName.Get().Buffer());
        mFunction = creator ? creator->CreateFunction() : nullptr;
        if (!mFunction)
            return false;
    }
    mEvaluating = true;
    const bool evaluated = mFunction->Evaluate(this, object, outType, outValue);
    mEvaluating = false;
    return evaluated;
}

bool KRudBindingOperator::ReadValue(const KRudProperty& property, ERudType* outType,
                                    void** outValue)
{
    if (!property.IsValid() || IsReference(property))
        return false;
    const int type = property.GetPropertyDataType().GetType();
    void* value = KRudTypeAllocate(type);
    if (!value)
        return false;
    // On failure the block is freed here, as the outputs have not been set and the caller knows
    // nothing of it.
    if (!property.Get(value, type)) {
        KRudTypeDeallocate(type, value);
        return false;
    }
    *outType = static_cast<ERudType>(type);
    *outValue = value;
    return true;
}

KRudProperty KRudBindingOperator::GetEntryProperty(const KRudObject* object, const char* name) const
{
    const KRudBindingTableEntry* entry = GetEntryForDestination(name);
    if (!object || !entry || !entry->mSourceType.IsEqualCString(KRudBindingTableEntry::sPropertyEntry))
        return KRudProperty();
    const KRudProperty property = object->FindPropertyHierarchical(entry->GetSource());
    return IsReference(property) ? KRudProperty() : property;
}

bool KRudBindingOperator::EvaluateEntry(const KRudObject* object, const char* name,
                                        ERudType* outType, void** outValue) const
{
    if (!object || !outType || !outValue)
        return false;
    const KRudBindingTableEntry* entry = GetEntryForDestination(name);
    if (!entry)
        return false;
    const KString& kind = entry->mSourceType;
    // Property entries need no implementation, so they are handled before it is looked up; an
    // operator not connected to one can still read them.
    if (kind.IsEqualCString(KRudBindingTableEntry::sPropertyEntry))
        return ReadValue(GetEntryProperty(object, name), outType, outValue);

    const KRudImplementation* implementation = KRudCast<KRudImplementation>(
        KRudProperty(GetRootProperty()).GetDstObjectOfClass(KRudImplementation::ClassId, 0));
    if (!implementation)
        return false;
    if (kind.IsEqualCString(KRudBindingTableEntry::sOperatorEntry)) {
        // An operator may hand out a value with false (a condition that
        // could not be evaluated); an entry gives nothing then, so that no
        // caller has a value to free after a failure.
        KRudBindingOperator* other = implementation->GetOperatorByTargetName(entry->GetSource());
        // Preset so that the release below has defined arguments even if other is null or hands
        // out nothing.
        ERudType type = eRUD_UNDEFINED;
        void* value = nullptr;
        if (!other || !other->Evaluate(object, &type, &value)) {
            KRudTypeDeallocate(type, value);
            return false;
        }
        *outType = type;
        *outValue = value;
        return true;
    }
    if (kind.IsEqualCString(KRudBindingTableEntry::sConstantEntry))
        return ReadValue(implementation->GetConstants().FindHierarchical(entry->GetSource()),
                         outType, outValue);
    return false;
}

// value is untyped, so it must point to storage that fits requested; the typed forms below keep
// each pair matched.
bool KRudBindingOperator::EvaluateEntryAs(const KRudObject* object, const char* name,
                                          int requested, void* value) const
{
    ERudType type = eRUD_UNDEFINED;
    void* entryValue = nullptr;
    if (!value || !EvaluateEntry(object, name, &type, &entryValue))
        return false;
    const bool converted = ConvertValue(value, requested, entryValue, type);
    // The entry's value is freed whether or not the conversion worked.
    KRudTypeDeallocate(type, entryValue);
    return converted;
}

bool KRudBindingOperator::EvaluateEntryAsBool(const KRudObject* object, const char* name,
                                              bool* value) const
{
    return EvaluateEntryAs(object, name, eRUD_BOOL, value);
}

bool KRudBindingOperator::EvaluateEntryAsInt(const KRudObject* object, const char* name,
                                             int* value) const
{
    return EvaluateEntryAs(object, name, eRUD_INTEGER, value);
}

bool KRudBindingOperator::EvaluateEntryAsFloat(const KRudObject* object, const char* name,
                                               float* value) const
{
    return EvaluateEntryAs(object, name, eRUD_FLOAT, value);
}

bool KRudBindingOperator::EvaluateEntryAsVector(const KRudObject* object, const char* name,
                                                rudDouble3* value) const
{
    return EvaluateEntryAs(object, name, eRUD_VECTOR, value);
}

bool KRudBindingOperator::EvaluateEntryAsString(const KRudObject* object, const char* name,
                                                KString* value) const
{
    return EvaluateEntryAs(object, name, eRUD_KSTRING, value);
}

// Takes only entries that hold a distance; the unit comes along with the value.
bool KRudBindingOperator::EvaluateEntryAsDistance(const KRudObject* object, const char* name,
                                                  rudDistance* value) const
{
    return EvaluateEntryAs(object, name, eRUD_DISTANCE, value);
}

}  // namespace rudsdk_20102
