// Internal header of the RUD plug-in: what a "Cluster" deformer block and a
// geometry's "Link" block share, in every RUD reader's files.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDEFORMERBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDEFORMERBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudCluster;
class KString;

// From the block the caller entered: the link mode (normalize, else
// "Mode" "Additive" or "Total1" in any case), "UserData", "Indexes" (which
// size the index and weight arrays) and "Weights" (at most that many), the
// transform "TransformLink" x "Transform" with the link transform,
// "AssociateModel" (its label into associateModelName, its block's
// "Transform" times the link transform) and "TransformParent". A matrix
// field of fewer than 16 values reads as the identity.
void KRudReadClusterContent(KRud& rud, KRudCluster& cluster, KString& associateModelName);

// The link mode that a "Mode" word names in any case ("Additive",
// "Total1"), else current; the word of a link mode, null for one without
// (normalize).
int KRudLinkModeOf(const KString& word, int current);
const char* KRudLinkModeWord(int mode);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDEFORMERBLOCKS_H
