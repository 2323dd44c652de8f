// The numeric lists of RUD blocks, in array or value-list form.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"

#include <cstring>
#include <type_traits>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

namespace {

// A value the field file reads as an array: binary values of the array
// codes, ASCII values written "*N".
bool IsArrayValue(char type)
{
    // Case matters: the lower-case codes are arrays, while any other code is read as a list of
    // single values.
    switch (type) {
    case 'a': case 'b': case 'c': case 'd': case 'f': case 'h': case 'i': case 'l': return true;
    default: return false;
    }
}

// The fault an array read found, and the field file's code for it.
struct KArrayFault {
    // mRead is the key ReportArrayFault searches by; mCode and mText are what it then reports.
    KRud::EArrayRead mRead;
    int mCode;
    const char* mText;
};

// eARRAY_PAST_LIMIT has no row, because its text holds the limit of the import at hand and is put
// together in ReportArrayFault.
const KArrayFault kArrayFaults[] = {
    {KRud::eARRAY_OTHER_TYPE, KRud::eINVALID_DATA,
     "an array of another element type (invalid data)"},
    {KRud::eARRAY_BAD_ENCODING, KRud::eFILE_CORRUPTED,
     "an array stored neither plain nor compressed (file is corrupted)"},
    {KRud::eARRAY_BAD_SIZE, KRud::eFILE_CORRUPTED,
     "an element count that disagrees with its bytes (file is corrupted)"},
    {KRud::eARRAY_PAST_RECORD, KRud::eFILE_CORRUPTED,
     "an array longer than its record (file is corrupted)"},
    {KRud::eARRAY_BAD_INFLATE, KRud::eFILE_CORRUPTED,
     "compressed bytes that do not inflate to its elements (file is corrupted)"},
    {KRud::eARRAY_BAD_ELEMENTS, KRud::eFILE_CORRUPTED,
     "an element block that does not hold its count (file is corrupted)"},
    {KRud::eARRAY_NO_MEMORY, KRud::eREAD_ERROR, "no memory for its elements (read error)"},
};

// The owner as a fault names it: by its name with its type prefix; a node
// attribute without a name of its own (RUD 5 files give none) by its node's.
KString OwnerName(const KRudObject& owner)
{
    // The node's name is used when the owner is an attribute, has an empty name and sits on a
    // node. An unnamed attribute without a node falls back to its own prefixed name.
    const auto* attribute = KRudCast<const KRudNodeAttribute>(&owner);
    const KRudNode* node = attribute && !*owner.GetName() ? attribute->GetNode() : nullptr;
    return node ? node->GetNameWithTypePrefix() : owner.GetNameWithTypePrefix();
}

void ReportArrayFault(KRud& rud, KRud::EArrayRead read, const char* field, const KRudObject& owner)
{
    KString text("Array \"");
    text += field;
    text += "\" of ";
    text += OwnerName(owner);
    text += " not read: ";
    // Going past the limit concerns the arrays of the whole import and not this one alone, so the
    // text gives the limit, and the fault is also noted on the file object besides being set as
    // its error.
    if (read == KRud::eARRAY_PAST_LIMIT) {
        char limit[krudnumbertext::kMaxNumberText];
        text += "the arrays of the import decode to more than ";
        // FormatNumber returns the length of what it wrote to limit, and exactly that many
        // characters are appended.
        text.AppendChars(limit, krudnumbertext::FormatNumber(limit, rud.GetArrayByteLimit()));
        text += " bytes, the smaller of ";
        text += kRudImportInflatedSizeLimit;
        text += " and ";
        text += kRudImportInflationRatioLimit;
        text += " times the file's size (read error).";
        rud.GetError().SetLastError(KRud::eREAD_ERROR, text.Buffer());
        rud.NoteArrayLimitFault(text.Buffer());
        return;
    }
    for (const KArrayFault& fault : kArrayFaults) {
        if (fault.mRead != read)
            continue;
        text += fault.mText;
        text += ".";
        rud.GetError().SetLastError(fault.mCode, text.Buffer());
        return;
    }
}

}  // namespace

// Charges bytes against the import's shared array limit for data read by other means than an array
// read. On false the error is already set, so the caller has only to stop.
bool KRudChargeCountedBytes(KRud& rud, int64_t bytes, const char* field, const KRudObject& owner)
{
    if (rud.ChargeArrayBytes(bytes))
        return true;
    ReportArrayFault(rud, KRud::eARRAY_PAST_LIMIT, field, owner);
    return false;
}

// An array is read whole here, while a value list is merely counted and its values are fetched
// later by Read. The field must therefore stay the current one in rud as long as a value list is
// being read.
template <typename T>
KRudNumberList<T>::KRudNumberList(KRud& rud, const char* field, const KRudObject& owner)
    : mRud(rud)
{
    if (!IsArrayValue(rud.FieldReadGetType())) {
        mCount = rud.FieldReadGetRemain();
        return;
    }
    KRud::EArrayRead read = KRud::eARRAY_NONE;
    if constexpr (std::is_same<T, int>::value)
        mArray = rud.FieldReadIntArray(mCount, &read);
    else
        mArray = rud.FieldReadDoubleArray(mCount, &read);
    // Any result but eARRAY_READ counts as a refusal, including the eARRAY_NONE that read starts
    // with.
    mRefused = read != KRud::eARRAY_READ;
    if (mRefused)
        ReportArrayFault(rud, read, field, owner);
}

// Gives the next count values and fills up with zeros past the end. With mCount 5, mNext 3 and
// count 4, present is 2: two values are copied, two are set to 0, and mNext becomes 5. A further
// call has present 0 and yields zeros alone.
template <typename T>
void KRudNumberList<T>::Read(T* values, int count)
{
    const int present = std::max(0, std::min(count, mCount - mNext));
    if (mArray) {
        if (present > 0)
            memcpy(values, mArray + mNext, sizeof(T) * static_cast<size_t>(present));
        // For a negative count present is 0 and both ends of the range are values, so nothing is
        // written.
        std::fill(values + present, values + std::max(count, present), T());
    } else if (mCount > 0) {
        // Values past the list read as 0 from the field file too.
        if constexpr (std::is_same<T, int>::value) {
            for (int i = 0; i < count; ++i)
                values[i] = mRud.FieldReadInt();
        } else {
            mRud.FieldReadDoubles(values, count);
        }
    } else {
        std::fill(values, values + std::max(count, 0), T());
    }
    // Advances by the values that were there, not by count, so mNext does not run past mCount.
    mNext += present;
}

// The template bodies are in this source file, so other sources can link against these two
// instantiations only.
template class KRudNumberList<int>;
template class KRudNumberList<double>;

}  // namespace rudsdk_20102
