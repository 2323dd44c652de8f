#ifndef RUDFILESDK_FORMATS_COLLADA_WRITE_KRUDWRITERCOLLADA_H
#define RUDFILESDK_FORMATS_COLLADA_WRITE_KRUDWRITERCOLLADA_H

// KRudWriterCollada: the writer of Collada 1.4.1 documents (".dae").
//
// A Write builds the whole document as an XML tree in memory (see
// krudcolladadocumentwriter.h for its shape), then saves it, indented and
// encoded in UTF-8, into the output FileCreate began: the target takes the
// new content at FileClose only when every byte of it was saved, and keeps
// its old content otherwise (KRudFileWriterBase).
//
// Its switches come from the process-wide IO settings, whatever the
// options object given holds (which must be Collada writer options):
// "Export|AdvOptGrp|Collada|Triangulate" writes meshes as triangles, and
// "Export|AdvOptGrp|Collada|SingleMatrix" writes each node's transform as
// one matrix; both are on by default.
//
// For the length of the write the scene is prepared for the format, and
// given back as it was afterwards: names are made ones Collada takes
// (renaming case 17), textures of materials move into layer elements,
// cameras turn by +90 degrees about Y and spot and directional lights about
// X (their post-rotation: Collada's look down -Z), and, for single
// matrices, every pivot is baked into the transforms and curves; a node's
// geometric transform goes into the points written for it (the shapes'
// too), never into the scene's geometry, which other nodes may show.
// Numbers are written without the process's locale, which is never
// switched. Problems go through the Collada message channels
// (krudcolladamessages.h), which GetWarnings tells too.

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudfilewriterbase.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudWriterCollada : public KRudFileWriterBase {
public:
    KRudWriterCollada(KRudSdkManager& manager, int formatIndex);

    // New Collada writer options, owned by the caller.
    KRudStreamOptions* GetWriteOptions() override;
    // The document into the output of FileCreate. Errors:
    // eINVALID_DOCUMENT_HANDLE, eUNSUPPORTED_DOCUMENT_TYPE (no scene),
    // eSTREAM_OPTIONS_NOT_SET (no Collada writer options),
    // eFILE_NOT_CREATED, eOUT_OF_DISK_SPACE (the document could not be made
    // or saved in full).
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;

private:
    void PrepareScene(KRudScene& scene, KRudScenePreparation& preparation) override;
    // The +90 degree post-rotation of the node when it holds a camera or a
    // spot or directional light.
    void TurnCamerasAndLights(KRudNode& node, KRudScenePreparation& preparation);
    // Records what baking the node's pivots changes.
    void RecordPivotBaking(KRudNode& node, KRudScenePreparation& preparation);

    // The step at which baked animation is sampled: that of the options of
    // the last Write, else 1/30 second.
    KTime mFramePeriod;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_WRITE_KRUDWRITERCOLLADA_H
