// Internal header of the RUD plug-in: the skin, cluster and cache blocks of
// RUD 6 and 7 files, and what a "Cluster" deformer block and a geometry's
// "Link" block share, in every RUD reader's files.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDDEFORMERBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDDEFORMERBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudAffineMatrix;
class KRudCache;
class KRudCluster;
class KRudPropertyBlockReader;
class KRudSkin;
class KString;

// "Version", the property block with the flags, "Link_DeformAcuracy".
void KRudReadSkin(KRud& rud, KRudPropertyBlockReader& properties, KRudSkin& skin);
// "Version", the property block with the flags, then the cluster content
// below (the associate model's name is not kept).
void KRudReadCluster(KRud& rud, KRudPropertyBlockReader& properties, KRudCluster& cluster);
// "Version" and the property block with the flags. A cache whose absolute
// file name names no file is pointed at the file of its relative name in
// the RUD file's folder, when there is one; a relative name that would
// leave the folder is not followed, and the cache's error tells so.
void KRudReadCache(KRud& rud, KRudPropertyBlockReader& properties, KRudCache& cache);

// From the block the caller entered: the link mode (normalize, else
// "Mode" "Additive" or "Total1" in any case), "UserData", "Indexes" (which
// size the index and weight arrays) and "Weights" (at most that many), the
// transform "TransformLink" x "Transform" with the link transform,
// "AssociateModel" (its label into associateModelName, its block's
// "Transform" times the link transform) and "TransformParent". A matrix
// field of fewer than 16 values reads as the identity.
void KRudReadClusterContent(KRud& rud, KRudCluster& cluster, KString& associateModelName);

// What KRudReadClusterContent reads, into the block under way; with
// labelAssociateModel the "AssociateModel" field names the model. The
// cluster's transform is written as transform when given (a writer that
// moves the points of the cluster's geometry writes the transform that
// follows them, the cluster itself left alone).
void KRudWriteClusterContent(KRud& rud, const KRudCluster& cluster, bool labelAssociateModel,
                             const KRudAffineMatrix* transform = nullptr);

// The link mode that a "Mode" word names in any case ("Additive",
// "Total1"), else current; the word of a link mode, null for one without
// (normalize).
int KRudLinkModeOf(const KString& word, int current);
const char* KRudLinkModeWord(int mode);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDDEFORMERBLOCKS_H
