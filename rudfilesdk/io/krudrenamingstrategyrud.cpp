#include "rudfilesdk/io/krudrenamingstrategyrud.h"

#include "rudfilesdk/io/krudnameclash.h"
#include "rudfilesdk/krudplugins/krudscene.h"

namespace rudsdk_20102 {

// The abstract operations have one behaviour, shared by both strategies.
bool KRudRenamingStrategyBase::RenameScene(KRudScene* scene, bool decode)
{
    bool renamed = false;
    const KRenamedObjects objects(scene);
    for (int classIndex = 0; classIndex < kRenamedClassCount; ++classIndex) {
        renamed = RenameObjectsOfClass(objects, classIndex, [this, decode](KName& name) {
                      return decode ? DecodeName(name) : EncodeName(name);
                  }) || renamed;
    }
    return renamed;
}

bool KRudRenamingStrategyBase::DecodeScene(KRudScene* scene) { return RenameScene(scene, true); }
bool KRudRenamingStrategyBase::EncodeScene(KRudScene* scene) { return RenameScene(scene, false); }

bool KRudRenamingStrategyBase::DecodeName(KName& name)
{
    // Without either marker, and without a closing bracket past the first
    // two characters, neither suffix is there to take off: the name needs
    // no copy to be looked at.
    const KString& current = name.GetCurrentName();
    if (current.Find(kNumberClashMarker) < 0 && current.Find(kCaseClashMarker) < 0 &&
        current.ReverseFindChar(')') <= 1)
        return false;
    KString text = current;
    const bool numbered = RemoveNumberClashSuffix(text);
    const bool cased = RestoreCaseClash(text);
    if (numbered || cased)
        name.SetCurrentName(text.Buffer());
    return numbered || cased;
}

bool KRudRenamingStrategyBase::EncodeName(KName& name)
{
    return FinishEncodedName(mClashTable, name, FindExactClash(mClashTable, name.GetCurrentName()),
                             mNameSpaceSymbol);
}

KRudRenamingStrategyBase::~KRudRenamingStrategyBase() { KRudRenamingStrategyBase::Clear(); }

void KRudRenamingStrategyBase::Clear() { ClearClashTable(mClashTable); }

bool KRudRenamingStrategyBase::RemoveNumberClashSuffix(KString& text)
{
    int cut = text.Find(kNumberClashMarker);
    const int caseMarker = text.Find(kCaseClashMarker);
    if (cut < 0) {
        const int close = text.ReverseFindChar(')');
        if (close <= 1)
            return false;
        cut = text.ReverseFindChar('(');
        if (cut < 0)
            return false;
        for (int i = cut + 1; i < close; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
        }
    }
    text = caseMarker > cut ? text.Left(cut) + text.MidToEnd(caseMarker) : text.Left(cut);
    return true;
}

bool KRudRenamingStrategyBase::RestoreCaseClash(KString& text)
{
    return ::rudsdk_20102::RestoreCaseClash(text);
}

bool KRudRenamingStrategyBase::AddNumberClashSuffix(KString& text, int n)
{
    AppendNumberClashSuffix(text, n);
    return true;
}

bool KRudRenamingStrategyRud5::DecodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::DecodeScene(scene); }
bool KRudRenamingStrategyRud5::EncodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::EncodeScene(scene); }
bool KRudRenamingStrategyRud5::DecodeName(KName& name) { return KRudRenamingStrategyBase::DecodeName(name); }
bool KRudRenamingStrategyRud5::EncodeName(KName& name) { return KRudRenamingStrategyBase::EncodeName(name); }

bool KRudRenamingStrategyRud6::DecodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::DecodeScene(scene); }
bool KRudRenamingStrategyRud6::EncodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::EncodeScene(scene); }
bool KRudRenamingStrategyRud6::DecodeName(KName& name) { return KRudRenamingStrategyBase::DecodeName(name); }
bool KRudRenamingStrategyRud6::EncodeName(KName& name) { return KRudRenamingStrategyBase::EncodeName(name); }

}  // namespace rudsdk_20102
