/*
 * Applies one numbered set of renaming rules to a scene. The number selects a table row, whose
 * settings go into a strategy object that lives on the stack for that one call. Each class of
 * objects then passes through the strategy once or twice, and name-space clashes are handled last,
 * starting at the root node. The passes reach the strategy through a member pointer, so they work
 * only while that call runs.
 */
#include "rudfilesdk/io/krudscenerenamer.h"

#include "rudfilesdk/io/internal/krudnameclash.h"
#include "rudfilesdk/io/krudrenamingstrategy.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

namespace {

struct KRenamingCase {
    int mCase;
    bool mDecode;
    bool mSkipCaseClash;
    bool mReplaceCharacters;
    bool mPrefixDigit;
    const char* mInSymbol;
    const char* mOutSymbol;
    bool mResolveNameSpaceClashes;
    bool mRemoveNameSpaceClashes;
    // Empty names numbered (KRudRenamingStrategy::SetNameUnnamed): the
    // Collada writer's ids and names cannot be empty.
    bool mNameUnnamed;
};

// Rows are found by mCase, not by position, so gaps are fine: 5, 8, 9, 14 and 15 have no row and
// rename nothing. The first match wins, so a number must not appear twice. No row asks for both
// resolving and removing name-space clashes.
const KRenamingCase kRenamingCases[] = {
    {1, false, false, true, false, ":", ":", true, false, false},
    {2, false, false, true, false, ":", ":", false, false, false},
    {3, false, false, true, false, ":", ":", true, false, false},
    {4, false, true, false, false, ":", ":", true, false, false},
    {6, false, false, true, false, ":", ":", false, false, false},
    {7, true, false, true, false, ":", ":", false, true, false},
    {10, false, true, true, false, ".", ":", false, true, false},
    {11, true, false, true, false, ":", ".", true, false, false},
    {12, false, true, false, false, ":", ":", false, false, false},
    {13, true, true, false, false, ":", ":", false, true, false},
    {16, false, true, true, false, ":", ":", false, false, false},
    {17, false, true, true, true, ":", "_", false, true, true},
};

}  // namespace

void KRudSceneRenamer::RenameFor(int renamingCase)
{
    for (const KRenamingCase& row : kRenamingCases) {
        if (row.mCase == renamingCase) {
            RenameWithStrategy(row.mDecode, row.mSkipCaseClash, row.mReplaceCharacters,
                               row.mPrefixDigit, row.mInSymbol, row.mOutSymbol,
                               row.mResolveNameSpaceClashes, row.mRemoveNameSpaceClashes, row.mNameUnnamed);
            return;
        }
    }
}

void KRudSceneRenamer::RenameWithStrategy(bool decode, bool skipCaseClash, bool replaceCharacters,
                                          bool prefixDigit, const char* inSymbol,
                                          const char* outSymbol, bool resolveNameSpaceClashes,
                                          bool removeNameSpaceClashes, bool nameUnnamed)
{
    if (!mScene)
        return;
    KRudRenamingStrategy strategy(decode);
    // Points at a local, so it has to be cleared before this function returns; RenameClass uses it
    // without a check.
    mStrategy = &strategy;
    strategy.SetSkipCaseClash(skipCaseClash);
    strategy.SetInNameSpaceSymbol(inSymbol);
    strategy.SetOutNameSpaceSymbol(outSymbol);
    strategy.SetReplaceNonAlphaNum(replaceCharacters);
    strategy.SetPrefixLeadingDigit(prefixDigit);
    strategy.SetNameUnnamed(nameUnnamed);

    const KRenamedObjects objects(mScene);
    // Case 7 decodes and makes one pass per class, case 1 encodes and makes two, and case 17
    // encodes but skips case clashes, so only its exact pass runs.
    for (int classIndex = 0; classIndex < kRenamedClassCount; ++classIndex) {
        if (decode) {
            RenameClass(objects, classIndex);
        } else {
            // Case-only clashes first, then exact ones; each mode change
            // forgets the names of the pass before. A case pass that skips
            // case clashes would only clean the names, which the exact pass
            // does alike (a clean name stays as it is): it is left out.
            strategy.SetClashMode(KRudRenamingStrategy::eCASE_CLASHES);
            if (!skipCaseClash)
                RenameClass(objects, classIndex);
            // The mode was switched to case clashes above even when that pass is skipped, so names
            // remembered from the previous class are forgotten here too.
            strategy.SetClashMode(KRudRenamingStrategy::eEXACT_CLASHES);
            RenameClass(objects, classIndex);
        }
    }
    // Placed after the loop so that it works on the names the class passes produced.
    if (resolveNameSpaceClashes)
        strategy.ResolveNameSpaceClash(mScene->GetRootNode(), true);
    if (removeNameSpaceClashes)
        strategy.RemoveNameSpaceClash(mScene->GetRootNode());
    mStrategy = nullptr;
}

void KRudSceneRenamer::RenameClass(const KRenamedObjects& objects, int classIndex)
{
    RenameObjectsOfClass(objects, classIndex,
                         [this](const KRudObject&, KName& name) { return mStrategy->Rename(name); });
}

}  // namespace rudsdk_20102
