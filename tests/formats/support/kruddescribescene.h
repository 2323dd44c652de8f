#ifndef TESTS_FORMATS_SUPPORT_KRUDDESCRIBESCENE_H
#define TESTS_FORMATS_SUPPORT_KRUDDESCRIBESCENE_H

// Test helper: a canonical description of everything a scene holds that a
// file could keep, one fact a line, a diff of two descriptions, and the
// differences of a diff that a test's list of expected ones leaves
// unexplained.
//
// The description serves two checks: a scene before and after a write
// (nothing may change) and a scene as built against the one read back
// from the file (what comes back). Objects are therefore named by class
// and name, never by address or creation order:
//   KRudNode 'Sun'                   an object
//   <scene>, <root>, <info>          the described scene, its root node and
//                                    its document info, whatever their names
//   KRudNode 'Hips' in KRudScene ''  an object of another document (a
//                                    character pose's scene)
//   KRudNull '' of KRudNode 'Body'   a name that repeats, told apart by what
//                                    holds each object (then by #1, #2 ... in
//                                    the order the walk meets them)
// Each line starts with the object it is about; the lines are sorted. A
// connection names its source's place among the destination's sources of
// its kind as @0, @1 ...
// Described: the objects connected to the scene (directly or through
// others, the pose scenes of character poses with theirs), every property
// of each (name, data type, value, flags, limits and whether each is set,
// enumeration words), every connection (source object or property to
// destination object or property, with the place of the source among the
// destination's sources of its kind), the curves of every take (keys with
// time, value, interpolation and tangent data), geometry (points,
// polygons, edges, every layer element's mapping, reference, direct and
// index arrays and the items the indices name), NURBS, patch and curve settings, deformers (cluster
// indices, weights, matrices), weighted maps, poses, characters and their
// control sets, textures, videos, binding tables, selections, the take
// infos, the document info and the scene settings with its producer
// cameras.
//
// Describing reads the scene only.

#include <string>
#include <vector>

namespace rudsdk_20102 {

class KRudScene;

std::vector<std::string> DescribeScene(KRudScene& scene);

// Where the scene's nodes stand, named as DescribeScene names them: each
// node's world matrix (EvaluateGlobalTransform) in every take the scene's
// objects name, at the frames of the take's span and at every key time of
// its curves, a fact a line:
//   KRudNode 'Sun': world in take 'Walk' at 15395386000 1 0 0 0 ...
// Each take is made current in turn and the current one set back at the
// end; nothing else of the scene changes.
std::vector<std::string> DescribeWorldPlaces(KRudScene& scene);

// The lines of expected missing from actual, as "- line", and those of
// actual missing from expected, as "+ line", sorted so that the two forms
// of one fact sit together. Two lines that differ only in numbers count as
// equal when every number pair is within tolerance, relative to the larger
// magnitude (or absolute below 1); numbers written without a fraction or an
// exponent on both sides (counts, indices, times in ticks) must match
// exactly. Text between quotes is compared exactly.
std::vector<std::string> DiffDescriptions(const std::vector<std::string>& expected,
                                          const std::vector<std::string>& actual,
                                          double tolerance = 1e-9);

// A difference a test expects between a scene's description and another's
// (a scene as built and the one read back from a file): one object, by its
// id as the descriptions name it, and the facts of it that differ in one
// way.
struct KRudExpectedDifference {
    enum EChange {
        // Facts of the object that did not come back ("- " lines).
        eLOST,
        // Facts that came back that the object did not have ("+ " lines).
        eADDED,
        // Facts that came back with other values: each lost line of a fact
        // has an added line of the same fact, and the reverse.
        eCHANGED,
    };

    std::string mObject;
    EChange mChange;
    // The beginnings of the facts covered, as they follow "object: ". None:
    // the object is lost or added whole (the other description holds no
    // line of it), and with it the connections that name it as a source.
    std::vector<std::string> mFacts;
};

// The lines of DiffDescriptions(expected, actual, tolerance) that none of
// differences explains, then, as "unused: " lines, the entries that explain
// none of them, so that a list of expected differences stays as narrow as
// what it explains.
std::vector<std::string> UnexpectedDifferences(const std::vector<std::string>& expected,
                                               const std::vector<std::string>& actual,
                                               const std::vector<KRudExpectedDifference>& differences,
                                               double tolerance = 1e-9);

// The groups of names that no line of a writer's warnings quotes together
// (each between double quotes), each as its names in quotes: a test that
// excuses a difference by a warning checks that one warning names both
// the object and the facts it excuses.
std::vector<std::string> NamesNotWarnedTogether(const std::vector<std::vector<std::string>>& groups,
                                                const std::string& warnings);

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDDESCRIBESCENE_H
