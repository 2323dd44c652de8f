#ifndef RUDFILESDK_IO_KRUDSCENERENAMER_H
#define RUDFILESDK_IO_KRUDSCENERENAMER_H

// KRudSceneRenamer renames the objects of a scene for one of a fixed set of
// numbered renaming cases, each a combination of direction (encode or
// decode), character rules and name-space symbols applied through a
// KRudRenamingStrategy. Encoding settles case-only clashes in a first pass
// and exact clashes in a second, within each class of objects separately.
// Construct it on the stack with the scene; the scene is not owned.

namespace rudsdk_20102 {

class KRenamedObjects;
class KRudRenamingStrategy;
class KRudScene;

class KRudSceneRenamer {
public:
    explicit KRudSceneRenamer(KRudScene* scene) : mScene(scene) {}
    KRudSceneRenamer(const KRudSceneRenamer&) = delete;
    KRudSceneRenamer& operator=(const KRudSceneRenamer&) = delete;
    virtual ~KRudSceneRenamer() = default;

    // Cases 1, 2, 3, 4, 6, 7, 10, 11, 12, 13, 16 and 17; any other value
    // leaves the scene untouched.
    void RenameFor(int renamingCase);

private:
    void RenameWithStrategy(bool decode, bool skipCaseClash, bool replaceCharacters,
                            bool prefixDigit, const char* inSymbol, const char* outSymbol,
                            bool resolveNameSpaceClashes, bool removeNameSpaceClashes, bool nameUnnamed);
    void RenameClass(const KRenamedObjects& objects, int classIndex);

    KRudRenamingStrategy* mStrategy = nullptr;  // only while a call runs
    KRudScene* mScene;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSCENERENAMER_H
