#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPREVIEWGENERATOR_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPREVIEWGENERATOR_H

// Preview generators: objects that make a small picture of another object.
//
// A generator's own properties describe the objects it suits: an object
// matches when it has the same properties, in the same order, with the
// same names, data types and values (references are not compared), as
// far as both have properties. A generator without properties suits every
// object. The match is the generator's preview test (GeneratePreview with
// an object), by which the SDK manager's preview-generator table picks a
// generator for an object.
//
// A generator pictures its source object: GeneratePreview with options
// makes the preview, which the caller hands back with ReleasePreview. The
// source object is not owned; the caller keeps it alive while it is set.
//
// KRudPreviewGenerator and KRudThumbnailGenerator have no allocator of
// their own: the manager makes plain objects of them. Objects are made of
// concrete generators such as KRudObjectThumbnailGenerator.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudPreviewGenerator : public KRudObject {
public:
    static KRudClassId ClassId;
    KRudClassId GetClassId() const override { return ClassId; }

    KRudObject* GetSourceObject() const { return mSourceObject; }
    void SetSourceObject(KRudObject* source) { mSourceObject = source; }

    // Whether object matches this generator's properties (see above); false
    // for a null object.
    virtual bool MatchesObject(const KRudObject* object, KRudObject* options) const;
    // The preview test: MatchesObject.
    bool GeneratePreview(const KRudObject* object, KRudObject* options) const final;
    // A new preview of the source object, or null.
    virtual KRudObject* GeneratePreview(KRudObject* options) = 0;
    // Whether the options suit this generator; true here.
    virtual bool CheckOptions(KRudObject* options);
    // Destroys a preview this generator made; false for null.
    virtual bool ReleasePreview(KRudObject* preview);

    // Clone type 2 only: a new generator of this generator's class and name
    // with copies of its properties (nested ones under their copied
    // parents, references without their values) and, with a container,
    // connected to it as a source. Null for other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudPreviewGenerator(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name)
    {
    }
    ~KRudPreviewGenerator() override = default;
    // Leaves the manager's preview-generator table, then the object's
    // teardown.
    void Destruct(bool recursive, bool dependents) override;

private:
    KRudObject* mSourceObject = nullptr;
};

// The branch of generators that make thumbnails.
class KRudThumbnailGenerator : public KRudPreviewGenerator {
public:
    static KRudClassId ClassId;
    KRudClassId GetClassId() const override { return ClassId; }

protected:
    using KRudPreviewGenerator::KRudPreviewGenerator;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDPREVIEWGENERATOR_H
