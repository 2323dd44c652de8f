// KRudWriterRud: the scene as files of the version name "RUD53_DR55" hold
// it. Such a file holds every node's local transform and animation with
// its pivots converted away, a NURBS wherever the scene has a NURBS
// surface, and the name clashes encoded.
//
// The conversion is the one every RUD 5 file gets: a node placed by what
// the file does not hold is written at its nearest translation, rotation
// and scaling with its points moved (PlaceNodes), and its animation keyed
// anew at the writer's frame rate where its keys alone would not hold it
// (PlaceNodesInTake); a NURBS surface is written as a NURBS made for its
// write. All of it is worked out for the file: the caller's scene is not
// converted. Only the names change for the write, recorded in the
// writer's preparation, which gives them back when the write ends.

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

void KRudWriterRud::PrepareForPivotVersion(KRudScene& scene)
{
    mPreparation.RecordNames(scene);
    KRudRenamingStrategyRud5().EncodeScene(&scene);
}

}  // namespace rudsdk_20102
