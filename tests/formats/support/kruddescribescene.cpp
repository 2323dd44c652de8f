// The description of a scene and the diff of two descriptions
// (kruddescribescene.h).

#include "tests/formats/support/kruddescribescene.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtableentry.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// ------------------------------------------------------------- printing

// Doubles in full precision, so that the diff sees every difference and
// decides itself what is close enough; -0 prints as 0.
std::string Num(double value)
{
    // Seventeen significant digits bring any finite double back exactly when read again, so 0.1
    // prints as 0.10000000000000001. The comparison with 0.0 is true for -0.0 too, which is how
    // both zeros get the same text. A double without a fraction prints without a point, 2.0 as
    // "2", and SameNumber later treats such text as a whole number. The longest text, a sign, 17
    // digits, a point and a three-digit exponent, fits the buffer with room to spare.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value == 0.0 ? 0.0 : value);
    return text;
}
std::string Num(float value)
{
    // Nine significant digits are enough to tell any two floats apart. Printing a float through
    // the double overload would show digits it does not hold, 0.1f as 0.10000000149011612 instead
    // of 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value == 0.0f ? 0.0f : value));
    return text;
}
// A uint32_t converts equally well to several of these overloads, so a call with one would be
// ambiguous. Callers cast it to int64_t first, which holds its whole range.
std::string Num(int64_t value) { return std::to_string(value); }
std::string Num(int value) { return std::to_string(value); }
std::string Num(bool value) { return value ? "1" : "0"; }
std::string Hex(uint32_t value)
{
    // Eight digits, the prefix and the closing zero take 11 characters. Split later takes a text
    // such as 0x1f as one number, because it reads on over letters after a leading digit.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Text between single quotes; quotes, backslashes and bytes outside
// printable ASCII escaped, so that the diff finds where a text ends.
std::string Quote(const char* text)
{
    // A null text and an empty one both print as ''. Bytes above 0x7E are escaped one by one, so
    // an e with an acute accent in UTF-8 becomes \xc3\xa9. Split and SplitFact depend on the
    // backslash before an inner quote: without it they would take the rest of the name for facts.
    std::string quoted = "'";
    for (const char* c = text ? text : ""; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte == '\'' || byte == '\\') {
            quoted += '\\';
            quoted += *c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += *c;
        }
    }
    return quoted + "'";
}
// Both overloads go through the C string, so a text that holds a zero byte prints up to that byte.
std::string Quote(const KString& text) { return Quote(text.Buffer()); }
std::string Quote(const std::string& text) { return Quote(text.c_str()); }

std::string Vector(const double* values, int count)
{
    // Values stand between round brackets with one space between them, as in (1 0 0.5). The spaces
    // matter to Split, which needs something other than a letter or digit before each number to
    // recognise it.
    std::string text = "(";
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + Num(values[i]);
    return text + ")";
}
// A count of 3 leaves the fourth component out, for callers whose fourth component carries no
// meaning and should not show up as a difference.
std::string Vector(const KRudVector4& vector, int count = 4) { return Vector(vector.Data(), count); }
std::string Vector(const KRudVector2& vector)
{
    const double values[2] = {vector[0], vector[1]};
    return Vector(values, 2);
}
std::string Color(const KRudColor& color)
{
    const double rgba[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
    return Vector(rgba, 4);
}
std::string Matrix(const rudDouble44& matrix) { return Vector(matrix.Data(), 16); }

// count items, each printed by item(i), after their count.
template <typename Item>
std::string List(int count, Item item)
{
    // Three items give "3: a b c" and none gives "0:". The colon and space after the count cannot
    // be mistaken for the end of the object's id, because SplitFact stops at the first such pair
    // outside quotes and Add puts that one right after the id.
    std::string text = Num(count) + ":";
    for (int i = 0; i < count; ++i)
        text += " " + item(i);
    return text;
}

// A checksum of bytes (FNV-1a), for blobs and images too long to print.
std::string Checksum(const void* bytes, int size)
{
    // Each byte is mixed in before the multiplication, so the result depends on the order of the
    // bytes as well as on their values. Unsigned arithmetic wraps at 64 bits, which the scheme
    // relies on. With a size of 0 the bytes are not touched, so a null pointer is fine then.
    uint64_t hash = 1469598103934665603ULL;
    for (int i = 0; i < size; ++i) {
        hash ^= static_cast<const uint8_t*>(bytes)[i];
        hash *= 1099511628211ULL;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return std::string("fnv ") + text;
}

// The property's value in its own type; nothing for references.
std::string Value(const KRudProperty& property)
{
    // Object properties and compounds hold no value of their own.
    const int type = property.GetPropertyDataType().GetType();
    // The objects and properties connected to such a property are not lost: DescribeConnections
    // lists them.
    if (type == eRUD_REFERENCE || type == eRUD_UNDEFINED)
        return "-";
    // The storage is made for the type number and released with the same number at the end. Each
    // case below casts it to the C++ type that belongs to that number, so a new case must name a
    // matching pair, or it reads the wrong bytes.
    void* value = KRudTypeAllocate(type);
    if (!value)
        return "type " + Num(type);
    // This text stays when the property cannot give its value in its own type. The property still
    // gets its line, and the storage is still released.
    std::string text = "unreadable";
    if (property.Get(value, type)) {
        // Small integers are widened to int so that they print as numbers and not as characters.
        switch (type) {
        case eRUD_BYTE: text = Num(int(*static_cast<int8_t*>(value))); break;
        case eRUD_UBYTE: text = Num(int(*static_cast<uint8_t*>(value))); break;
        case eRUD_SHORT: text = Num(int(*static_cast<int16_t*>(value))); break;
        case eRUD_USHORT: text = Num(int(*static_cast<uint16_t*>(value))); break;
        // Widening to 64 bits keeps values from 2147483648 up positive.
        case eRUD_UINTEGER: text = Num(int64_t(*static_cast<uint32_t*>(value))); break;
        case eRUD_LONGLONG: text = Num(*static_cast<int64_t*>(value)); break;
        // The upper half of this range does not fit int64_t, so the value is turned into text
        // directly and not through Num.
        case eRUD_ULONGLONG: text = std::to_string(*static_cast<uint64_t*>(value)); break;
        case eRUD_HALFFLOAT: text = Num(HalfFloatToFloat(static_cast<rudHalfFloat*>(value)->mBits)); break;
        case eRUD_BOOL: text = Num(*static_cast<bool*>(value)); break;
        case eRUD_INTEGER:
        case eRUD_ENUM: text = Num(*static_cast<int32_t*>(value)); break;
        case eRUD_FLOAT: text = Num(*static_cast<float*>(value)); break;
        case eRUD_NUMBER: text = Num(*static_cast<double*>(value)); break;
        case eRUD_VECTOR2: text = Vector(static_cast<rudDouble2*>(value)->Data(), 2); break;
        case eRUD_VECTOR: text = Vector(static_cast<rudDouble3*>(value)->Data(), 3); break;
        case eRUD_VECTOR4: text = Vector(static_cast<rudDouble4*>(value)->Data(), 4); break;
        case eRUD_MATRIX: text = Matrix(*static_cast<rudDouble44*>(value)); break;
        case eRUD_KSTRING: text = Quote(*static_cast<KString*>(value)); break;
        // Times are printed as their raw tick count, a whole number, so the diff compares them
        // exactly and applies no tolerance to them.
        case eRUD_TIME: text = Num(int64_t(static_cast<KTime*>(value)->Get())); break;
        // The size stands beside the checksum, so two blobs of different lengths differ in a
        // number that can be read, and two of the same length by their checksum.
        case eRUD_BLOB: {
            const rudBlob& blob = *static_cast<rudBlob*>(value);
            text = "blob " + Num(blob.Size()) + " " + Checksum(blob.Access(), blob.Size());
            break;
        }
        case eRUD_DISTANCE: {
            const rudDistance& distance = *static_cast<rudDistance*>(value);
            text = Num(distance.GetValue()) + " " + Quote(distance.GetUnitText());
            break;
        }
        case eRUD_DATETIME: text = Quote(static_cast<rudDateTime*>(value)->ToText()); break;
        default: text = "type " + Num(type); break;
        }
    }
    // Every case leaves the switch by break to get here. A return from inside it would leak the
    // storage.
    KRudTypeDeallocate(type, value);
    return text;
}

// A limit that is not set prints as "-" whatever number is stored with it, so a leftover value
// behind a switched-off limit makes no difference between two scenes.
std::string Limit(bool set, double limit) { return set ? Num(limit) : "-"; }

// ------------------------------------------------------------- the walk

class KDescriber {
public:
    // A describer serves for one description: both public methods fill the members from empty and
    // move the lines out at the end. It holds the scene by reference, so the scene has to outlive
    // it.
    explicit KDescriber(KRudScene& scene) : mScene(scene) {}

    // The order of the steps is fixed. Names depend on which other objects share them, so all
    // objects must be gathered before any gets its id, and all ids must be given before the first
    // line, since a line may name an object that comes later in the walk.
    std::vector<std::string> Describe()
    {
        Gather();
        NameObjects();
        for (KRudObject* object : mObjects)
            DescribeObject(*object);
        // Sorting takes the order of the walk out of the description, so two scenes that hold the
        // same things in a different order still compare line by line.
        std::sort(mLines.begin(), mLines.end());
        return std::move(mLines);
    }

    // The world matrix of every node of the described scene in every take
    // its objects name, at the take's frames and at every key time of its
    // curves; the scene's current take is set back at the end.
    std::vector<std::string> DescribePlaces()
    {
        // The whole gathering and naming is repeated here although only nodes are printed, so that
        // a node has the same id as in the full description of the same scene.
        Gather();
        NameObjects();
        std::vector<KRudNode*> nodes;
        for (KRudObject* object : mObjects) {
            auto* node = KRudCast<KRudNode>(object);
            // The walk also reaches nodes of other documents, such as the scenes of character
            // poses. They are left out because the takes set below are those of the described
            // scene.
            if (node && node->GetScene() == &mScene)
                nodes.push_back(node);
        }
        KArrayTemplate<KString*> takes;
        mScene.FillTakeNameArray(takes);
        // Held as a copy of the text, because the loop changes the scene's current take before
        // this name is used again.
        const std::string current = mScene.GetCurrentTakeName();
        for (int t = 0; t < takes.GetCount(); ++t) {
            // The array hands over strings that the caller must delete. The name is copied first,
            // so the string can go at once and the rest of the turn works on the copy.
            const std::string take = takes[t]->Buffer();
            delete takes[t];
            // The evaluation below is given a time but no take, so the take has to be chosen
            // before any node is evaluated.
            mScene.SetCurrentTakeName(take.c_str());
            for (const int64_t time : PlaceTimes(take)) {
                for (KRudNode* node : nodes)
                    Add(*node, "world in take " + Quote(take) + " at " + Num(time) + " " +
                                   Matrix(node->EvaluateGlobalTransform(KTime(time))));
            }
        }
        mScene.SetCurrentTakeName(current.c_str());
        std::sort(mLines.begin(), mLines.end());
        return std::move(mLines);
    }

private:
    // ------------------------------------------------------------ places

    // The frames of the take's span (its take info's, else its keys') and
    // the key times of every curve of the take.
    std::set<int64_t> PlaceTimes(const std::string& take)
    {
        // Key times are collected before the span is known, because they stand in for the span
        // when the take has no take info.
        std::set<int64_t> keys;
        for (KRudObject* object : mObjects) {
            auto* container = KRudCast<KRudTakeNodeContainer>(object);
            if (!container || container->GetDocument() != &mScene)
                continue;
            for (KRudProperty property : PropertiesOf(*container)) {
                if (KFCurveNode* node = property.GetKFCurveNode(false, take.c_str()))
                    AddKeyTimes(*node, keys);
            }
        }
        // The result starts from the key times, so keys that lie between two frames, or outside
        // the take's span, are sampled as well. Being a set, it holds a time once even when a key
        // falls on a frame.
        std::set<int64_t> times(keys);
        KTime start, stop;
        if (const KRudTakeInfo* info = mScene.GetTakeInfo(KString(take.c_str()))) {
            start = info->mLocalTimeSpan.mStart;
            stop = info->mLocalTimeSpan.mStop;
        } else if (!keys.empty()) {
            // The set is ordered, so its first and last entries are the earliest and the latest
            // key.
            start = KTime(*keys.begin());
            stop = KTime(*keys.rbegin());
        }
        const double rate = mScene.GetGlobalTimeSettings().GetFrameRate();
        // The length of a frame in ticks, rounded to the nearest tick. A rate of zero or less
        // gives 0, which makes the step 0 as well, and then the key times are the whole result.
        const int64_t frame = rate > 0 ? static_cast<int64_t>(std::llround(KTime::kTicksPerSecond / rate)) : 0;
        // A bound keeps a long take's description to a few hundred frames.
        const int64_t step = frame > 0 ? std::max(frame, (stop.Get() - start.Get()) / 500) : 0;
        // Testing the step first keeps a zero step from looping without end. A span of 10 frames
        // gives 11 times. One of 10000 frames gets a step of 20 frames and so about 501 times,
        // which need not lie on frames when the span does not divide evenly. A span whose stop
        // lies before its start adds nothing.
        for (int64_t time = start.Get(); step > 0 && time <= stop.Get(); time += step)
            times.insert(time);
        return times;
    }

    // Walks the node and everything below it. A node may have children without a curve of its own,
    // or a curve without children, so both parts are tried for each node.
    static void AddKeyTimes(KFCurveNode& node, std::set<int64_t>& times)
    {
        if (const KFCurve* curve = node.GetCurve()) {
            for (int k = 0; k < curve->KeyGetCount(); ++k)
                times.insert(curve->KeyGet(k).GetTime().Get());
        }
        for (int i = 0; i < node.GetCount(); ++i)
            AddKeyTimes(*node.Get(i), times);
    }

    // ------------------------------------------------------------ gathering

    // from: the object that holds this one by pointer, when it is not
    // connected to what holds it.
    void Reach(KRudObject* object, KRudObject* from = nullptr)
    {
        // The set lets an object in once, which ends the walk although connections run in circles.
        // The first call for an object also fixes its holder: a later call with another holder
        // changes nothing. Null is ignored, so callers can pass on what a getter returned without
        // a test.
        if (object && mSeen.insert(object).second) {
            mObjects.push_back(object);
            mReachedFrom[object] = from;
        }
    }

    // Every property of the object, the root first, then its descendants
    // in creation order.
    static std::vector<KRudProperty> PropertiesOf(const KRudObject& object)
    {
        // The root comes first because connections between whole objects hang on it. Callers that
        // deal with values or curves skip it by comparing with the object's root property.
        const KRudProperty root(object.GetRootProperty());
        std::vector<KRudProperty> properties{root};
        for (KRudProperty p = root.GetFirstDescendent(); p.IsValid(); p = root.GetNextDescendent(p))
            properties.push_back(p);
        return properties;
    }

    // The objects at the other end of the object's connections, and those it
    // holds by pointer that a file keeps (layer textures, pose scenes,
    // producer cameras, thumbnails, pose nodes).
    void ReachNeighbours(KRudObject& object)
    {
        KRudQueryRef plain = KRudQueryProperty::Make();
        // Connections are followed in both directions, since an object may be tied to the rest of
        // the scene from either end alone. This also leads into other documents connected to the
        // scene, whose objects NameKey marks.
        for (const KRudProperty& property : PropertiesOf(object)) {
            for (int i = 0; i < property.GetSrcObjectCount(); ++i)
                Reach(property.GetSrcObject(i));
            for (int i = 0; i < property.GetSrcPropertyCount(); ++i)
                Reach(property.GetSrcPropertyByIndex(i).GetRudObject());
            for (int i = 0; i < property.GetDstObjectCountOfClass(KRudObject::ClassId); ++i)
                Reach(property.GetDstObjectOfClass(KRudObject::ClassId, i));
            for (int i = 0; i < property.GetDstPropertyCountFiltered(*plain); ++i)
                Reach(property.GetDstPropertyFiltered(*plain, i).GetRudObject());
        }
        if (auto* container = dynamic_cast<KRudLayerContainer*>(&object)) {
            for (int l = 0; l < container->GetLayerCount(); ++l) {
                for (int channel = 0; channel < KRudLayerElement::kTextureChannelCount; ++channel) {
                    KRudLayerElementTexture* textures =
                        container->GetLayer(l)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR + channel);
                    // The null test sits in the loop's condition, so a channel without textures is
                    // passed over. An entry without a texture is passed over by Reach.
                    for (int i = 0; textures && i < textures->GetDirectArray().GetCount(); ++i)
                        Reach(textures->GetDirectArray().GetAt(i));
                }
            }
        }
        // The pose is given as holder, which lets HeldId tell apart pose scenes that share a class
        // and a name.
        if (auto* pose = dynamic_cast<KRudCharacterPose*>(&object))
            Reach(pose->GetPoseScene(), pose);
        if (auto* pose = dynamic_cast<KRudPose*>(&object)) {
            for (int i = 0; i < pose->GetCount(); ++i)
                Reach(pose->GetNode(i));
        }
        if (auto* scene = dynamic_cast<KRudScene*>(&object)) {
            const KRudGlobalCameraSettings& cameras = scene->GetGlobalCameraSettings();
            // Any of the seven cameras may be missing. The node is reached before its camera, and
            // this order counts where ids are told apart by their place in the walk. The scene is
            // named as holder for both and is used when they have no connection that tells more.
            for (KRudCamera* producer :
                 {cameras.GetCameraProducerPerspective(), cameras.GetCameraProducerTop(),
                  cameras.GetCameraProducerBottom(), cameras.GetCameraProducerFront(),
                  cameras.GetCameraProducerBack(), cameras.GetCameraProducerRight(),
                  cameras.GetCameraProducerLeft()}) {
                Reach(producer ? producer->GetNode() : nullptr, scene);
                Reach(producer, scene);
            }
        }
        if (auto* document = dynamic_cast<KRudDocument*>(&object)) {
            // The thumbnail is held by the info and the info by the document, so an unnamed
            // thumbnail gets an id that leads back to where it belongs.
            if (KRudDocumentInfo* info = document->GetDocumentInfo()) {
                Reach(info, document);
                Reach(info->GetSceneThumbnail(), info);
            }
            // The names are allocated for the caller. They are needed to look up each take's info
            // and are deleted together after the loop.
            KArrayTemplate<KString*> takes;
            document->FillTakeNameArray(takes);
            for (const KString* take : takes) {
                const KRudTakeInfo* info = document->GetTakeInfo(*take);
                Reach(info ? info->GetTakeThumbnail() : nullptr, document);
            }
            takes.DeleteAllAndClear();
        }
    }

    void Gather()
    {
        // The list of objects is also the queue of a breadth-first walk: reaching the neighbours
        // of one object appends new ones behind it. The loop therefore goes by index and reads the
        // size again at each turn, as an iterator would not survive the growth. It ends when every
        // object found has been visited.
        Reach(&mScene);
        for (size_t next = 0; next < mObjects.size(); ++next)
            ReachNeighbours(*mObjects[next]);
    }

    // ------------------------------------------------------------- naming

    std::string BaseId(const KRudObject& object) const
    {
        // The quoted name keeps a name with spaces, or one that looks like another part of an id,
        // from being misread.
        return std::string(object.GetRuntimeClassId().GetName()) + " " + Quote(object.GetName());
    }

    // What holds the object: the first object it is connected to as a
    // source, other than a document (a node its attribute, a mesh its
    // shape), else the object that holds it by pointer.
    KRudObject* Holder(const KRudObject& object) const
    {
        const KRudProperty root(object.GetRootProperty());
        // Documents are passed over because being held by the scene tells two objects of the same
        // name nothing apart. Two unnamed attributes connected to the scene and each to its own
        // node are told apart by the nodes.
        for (int i = 0; i < root.GetDstObjectCountOfClass(KRudObject::ClassId); ++i) {
            KRudObject* holder = root.GetDstObjectOfClass(KRudObject::ClassId, i);
            if (!KRudCast<KRudDocument>(holder))
                return holder;
        }
        // Objects reached through a connection have a null entry here, so an object connected to
        // nothing but a document ends up without a holder and HeldId says "of nothing".
        const auto from = mReachedFrom.find(&object);
        return from != mReachedFrom.end() ? from->second : nullptr;
    }

    // Class and name, and for objects outside the described scene the
    // document that holds them.
    std::string NameKey(const KRudObject& object) const
    {
        // A node named Arm gives its class and 'Arm' in the described scene. The same node copied
        // into a pose scene gets " in " and the class and name of that scene added, so the copy
        // does not make the original's key repeat.
        std::string key = BaseId(object);
        KRudDocument* document = object.GetDocument();
        if (document != &mScene)
            key += " in " + (document ? BaseId(*document) : std::string("no document"));
        return key;
    }

    // The name key, and for a key that repeats (unnamed attributes, copies
    // in pose scenes) what holds the object, told apart in turn.
    std::string HeldId(const KRudObject* object, int depth) const
    {
        if (!object)
            return "nothing";
        // While NameObjects works out the ids, the map holds nothing but the three role names, so
        // an id does not depend on which objects were named before it.
        const auto special = mIds.find(object);
        if (special != mIds.end())
            return special->second;
        const std::string key = NameKey(*object);
        // The lookup throws for a key that was not counted. It holds because a holder comes from a
        // connection or a pointer that the walk has followed, so it was gathered and counted too.
        // The depth stops the chain where holders form a circle; the key then stands alone.
        if (mKeyCounts.at(key) == 1 || depth == 0)
            return key;
        // Two unnamed meshes under nodes A and B share one key, so each continues with "of" and
        // its node. If the nodes' names repeat as well, the holder of the node is added in the
        // same way.
        return key + " of " + HeldId(Holder(*object), depth - 1);
    }

    // Ids by name, by what holds the object, and last by the order of the
    // walk (#1, #2 ...) where those still repeat.
    void NameObjects()
    {
        // These three are known by their part in the scene and not by their name, so a scene that
        // was written and read back under another name still matches. DescribeObject reports their
        // names as facts of their own.
        mIds[&mScene] = "<scene>";
        mIds[mScene.GetRootNode()] = "<root>";
        // A scene without document info would leave an entry for the null pointer. It is not
        // looked up, because HeldId and Id answer for null before they search.
        mIds[mScene.GetDocumentInfo()] = "<info>";
        // Those named by their roles do not make the names of others repeat
        // (a scene read back without its name would otherwise rename the
        // pose scenes it holds).
        for (KRudObject* object : mObjects) {
            // All keys must be counted before the next loop starts, because HeldId asks whether a
            // key repeats anywhere in the gathering and not just so far.
            if (!mIds.count(object))
                ++mKeyCounts[NameKey(*object)];
        }
        std::map<std::string, std::vector<KRudObject*>> byId;
        for (KRudObject* object : mObjects) {
            // A depth of 4 allows the object's own key and up to four holders. The ids are
            // collected in a separate map and stored in mIds by the last loop, so HeldId works
            // from the same state for each object.
            if (!mIds.count(object))
                byId[HeldId(object, 4)].push_back(object);
        }
        for (auto& entry : byId) {
            // Objects that still share an id keep the order of the walk: two of them become "id
            // #1" and "id #2". These numbers depend on the order of connections, so swapping two
            // such objects in a file swaps their ids.
            for (size_t i = 0; i < entry.second.size(); ++i)
                mIds[entry.second[i]] = entry.second.size() == 1 ? entry.first : entry.first + " #" + Num(int(i + 1));
        }
    }

    std::string Id(const KRudObject* object) const
    {
        if (!object)
            return "<none>";
        const auto found = mIds.find(object);
        // Kept visible in the text, so a pointer to an object the walk did not reach shows up in
        // the description instead of failing the lookup.
        return found != mIds.end() ? found->second : BaseId(*object) + " (not gathered)";
    }

    // SplitFact takes a line apart at this colon and space. An id must therefore not contain that
    // pair outside quotes.
    void Add(const KRudObject& object, const std::string& fact) { mLines.push_back(Id(&object) + ": " + fact); }

    // ------------------------------------------------------------- objects

    void DescribeObject(KRudObject& object)
    {
        KString flagsText;
        object.GetTypeFlags().GetText(flagsText);
        Add(object, "object type " + Quote(object.GetTypeName()) + " flags " + Quote(flagsText));
        // The id of these three is a fixed word, so a changed name would go unnoticed without this
        // line. The name of any other object is part of its id, and a change shows as one object
        // lost and another added.
        if (&object == &mScene || &object == mScene.GetRootNode() || &object == mScene.GetDocumentInfo())
            Add(object, "name " + Quote(object.GetName()));
        DescribeProperties(object);
        DescribeConnections(object);
        if (auto* container = KRudCast<KRudTakeNodeContainer>(&object))
            DescribeCurves(*container);
        DescribeContent(object);
    }

    void DescribeProperties(KRudObject& object)
    {
        for (const KRudProperty& property : PropertiesOf(object)) {
            // The root holds no value to print; it matters for connections, which
            // DescribeConnections covers.
            if (property == KRudProperty(object.GetRootProperty()))
                continue;
            // The hierarchical name sets apart properties of the same name under different
            // parents. Type, value, flags and limits share one line, so a change of type or of a
            // set limit shows even when the value stays the same.
            std::string fact = "property " + Quote(property.GetHierarchicalName()) + " " +
                               Quote(property.GetPropertyDataType().GetName()) + " " + Value(property) +
                               " flags " + Hex(KRudFlagValues(property.GetHandle().GetFlags())) + " min " +
                               Limit(property.HasMinLimit(), property.GetMinLimit()) + " max " +
                               Limit(property.HasMaxLimit(), property.GetMaxLimit());
            if (property.GetEnumCount() > 0)
                fact += " enum " + List(property.GetEnumCount(), [&](int i) { return Quote(property.GetEnumValue(i)); });
            Add(object, fact);
        }
    }

    static std::string PropertyName(const KRudObject& object, const KRudProperty& property)
    {
        // NamesAsSource looks for these two beginnings, " root" and " property ", after an
        // object's id. Changing the wording here means changing it there.
        return property == KRudProperty(object.GetRootProperty()) ? std::string("root")
                                                                   : "property " + Quote(property.GetHierarchicalName());
    }

    // Every connection that ends at the object, from its sources' side. The
    // place of a source among the sources of its kind (its type prefix)
    // counts, a material's index for one, but not in a collection, whose
    // members have no order.
    void DescribeConnections(KRudObject& object)
    {
        // Without the place, members of a collection that were merely reordered give the same
        // lines after sorting.
        const bool ordered = !KRudCast<KRudCollection>(&object);
        for (const KRudProperty& property : PropertiesOf(object)) {
            const std::string destination = PropertyName(object, property);
            // One counter for each kind, starting at 0. Sources in the order material, texture,
            // material get @0, @0 and @1, so the second material stays @1 even if the texture is
            // moved or removed.
            std::map<std::string, int> places;
            for (int i = 0; i < property.GetSrcObjectCount(); ++i) {
                KRudObject* source = property.GetSrcObject(i);
                const int place = places[source->GetTypePrefix().Buffer()]++;
                Add(object, destination + " source " + Id(source) + (ordered ? " @" + Num(place) : ""));
            }
            for (int i = 0; i < property.GetSrcPropertyCount(); ++i) {
                const KRudProperty source = property.GetSrcPropertyByIndex(i);
                KRudObject* owner = source.GetRudObject();
                // The place here counts all source properties together, and it is printed for
                // collections as well, unlike that of source objects.
                Add(object, destination + " source " + Id(owner) + " " +
                                (owner ? PropertyName(*owner, source) : Quote(source.GetName())) + " @" + Num(i));
            }
        }
    }

    // ------------------------------------------------------------- curves

    void DescribeCurveNode(KRudObject& object, const std::string& where, KFCurveNode& node, const std::string& path)
    {
        // The path grows with the depth: a curve node T with a child X gives T and then T/X. It
        // keeps the curves of the three axes apart, which all hang on the same property.
        const std::string at = path.empty() ? std::string(node.GetName()) : path + "/" + node.GetName();
        if (KFCurve* curve = node.GetCurve()) {
            // A curve without keys is not printed, not even its default value. The children are
            // still walked, as a node without keys may group curves that have them.
            if (curve->KeyGetCount() > 0) {
                // Each key gets a line of its own that starts like the curve's line. The diff then
                // points at the one key that changed, and an expected difference can cover the
                // whole curve by that shared beginning.
                const std::string curveId = where + " " + Quote(at);
                Add(object, curveId + " default " + Num(curve->GetValue()) + " pre " +
                                Num(curve->GetPreExtrapolation()) + "/" + Num(curve->GetPreExtrapolationCount()) +
                                " post " + Num(curve->GetPostExtrapolation()) + "/" +
                                Num(curve->GetPostExtrapolationCount()) + " keys " + Num(curve->KeyGetCount()));
                for (int k = 0; k < curve->KeyGetCount(); ++k)
                    Add(object, curveId + " key " + Num(k) + " " + Key(curve->KeyGet(k)));
            }
        }
        for (int i = 0; i < node.GetCount(); ++i)
            DescribeCurveNode(object, where, *node.Get(i), at);
    }

    // A key's time, value and kind; the tangent data of cubic keys: the
    // derivatives, weights and velocities, or tension, continuity and bias.
    static std::string Key(const KFCurveKey& key)
    {
        // Bits outside these four groups are masked off, so other flags that a key carries do not
        // count as differences.
        const uint32_t kind = key.GetFlags() & (eKFCURVE_INTERPOLATION_MASK | eKFCURVE_TANGENT_MODE_MASK |
                                                eKFCURVE_WEIGHTED_ALL | eKFCURVE_VELOCITY_ALL);
        std::string text = "time " + Num(int64_t(key.GetTime().Get())) + " value " + Num(key.GetValue()) +
                           " kind " + Hex(kind);
        // Tested before the general cubic case, so a TCB key is described by its three parameters
        // and not by the six values of a tangent key. A key that is neither adds nothing, so
        // whatever lies in its tangent data does not show up in the diff.
        if (key.IsCubicTCB())
            text += " tcb " + List(3, [&](int i) { return Num(key.GetDataWord(i)); });
        else if (key.IsCubic())
            text += " data " + List(6, [&](int i) { return Num(key.GetDataFloat(i)); });
        return text;
    }

    // The curves with keys of every take of the object, property by
    // property.
    void DescribeCurves(KRudTakeNodeContainer& container)
    {
        // Collected once for all takes, since the properties do not depend on the take.
        const std::vector<KRudProperty> properties = PropertiesOf(container);
        for (int t = 0; t < container.GetTakeNodeCount(); ++t) {
            const char* take = container.GetTakeNodeName(t);
            // Two properties may lead to the same curve node. The set, new for each take, lets it
            // be described once, under the first property that leads to it; the properties come in
            // creation order.
            std::unordered_set<KFCurveNode*> described;
            for (KRudProperty property : properties) {
                if (property == KRudProperty(container.GetRootProperty()))
                    continue;
                // Null where the property has no curve node in this take, which is not reported.
                KFCurveNode* node = property.GetKFCurveNode(false, take);
                if (node && described.insert(node).second)
                    DescribeCurveNode(container, "take " + Quote(take) + " curve " +
                                                     Quote(property.GetHierarchicalName()), *node, "");
            }
        }
    }

    // ------------------------------------------------------------- content

    void DescribeContent(KRudObject& object)
    {
        // The tests are separate and not a chain of else, because an object may match several: a
        // mesh is also a geometry base, and a scene is also a document. Each match adds the facts
        // of that level, so the order does not matter once the lines are sorted.
        if (auto* node = KRudCast<KRudNode>(&object))
            DescribeNode(*node);
        if (auto* geometry = KRudCast<KRudGeometryBase>(&object))
            DescribeGeometry(*geometry);
        if (auto* mesh = KRudCast<KRudMesh>(&object))
            DescribeMesh(*mesh);
        if (auto* nurb = KRudCast<KRudNurb>(&object))
            DescribeNurb(*nurb);
        if (auto* surface = KRudCast<KRudNurbsSurface>(&object)) {
            // The surface is passed twice, as the object that owns the lines and as the holder of
            // the parameters.
            DescribeNurbsParameters(object, *surface);
            Add(object, "flip normals " + Num(surface->GetFlipNormals()));
        }
        if (auto* patch = KRudCast<KRudPatch>(&object))
            DescribePatch(*patch);
        if (auto* curve = KRudCast<KRudNurbsCurve>(&object))
            DescribeCurve(*curve);
        if (auto* trimmed = KRudCast<KRudTrimNurbsSurface>(&object)) {
            Add(object, "flip normals " + Num(trimmed->GetFlipNormals()) + " regions " +
                            List(trimmed->GetTrimRegionCount(), [&](int r) { return Num(trimmed->GetBoundaryCount(r)); }));
        }
        // The levels are given by the ids of their meshes. What the meshes hold is described under
        // the meshes themselves, not repeated here.
        if (auto* subdiv = KRudCast<KRudSubdiv>(&object)) {
            Add(object, "subdivision current " + Num(subdiv->GetCurrentLevel()) + " smoothness " +
                            Num(subdiv->GetSmoothness()) + " levels " +
                            List(subdiv->GetLevelCount(), [&](int l) { return Id(subdiv->GetMesh(l)); }));
        }
        if (auto* deformer = dynamic_cast<KRudDeformerCommon*>(&object))
            Add(object, "deformer multi-layer " + Num(deformer->GetMultiLayer()));
        if (auto* skin = KRudCast<KRudSkin>(&object))
            Add(object, "skin accuracy " + Num(skin->GetDeformAccuracy()));
        if (auto* cluster = KRudCast<KRudCluster>(&object))
            DescribeCluster(*cluster);
        if (auto* map = KRudCast<KRudGeometryWeightedMap>(&object))
            DescribeWeightedMap(*map);
        if (auto* marker = KRudCast<KRudMarker>(&object))
            Add(object, "marker type " + Num(int(marker->GetType())));
        if (auto* skeleton = KRudCast<KRudSkeleton>(&object))
            Add(object, "skeleton type " + Num(int(skeleton->GetSkeletonType())));
        if (auto* switcher = KRudCast<KRudCameraSwitcher>(&object)) {
            Add(object, "camera names " + List(switcher->GetCameraNameCount(),
                                               [&](int i) { return Quote(switcher->GetCameraName(i)); }));
        }
        if (auto* pose = KRudCast<KRudPose>(&object))
            DescribePose(*pose);
        if (auto* pose = KRudCast<KRudCharacterPose>(&object))
            Add(object, "pose scene " + Id(pose->GetPoseScene()));
        if (auto* character = KRudCast<KRudCharacter>(&object))
            DescribeCharacter(*character);
        if (auto* selection = KRudCast<KRudSelectionNode>(&object))
            DescribeSelection(*selection);
        if (auto* texture = KRudCast<KRudTexture>(&object))
            DescribeTexture(*texture);
        if (auto* video = KRudCast<KRudVideo>(&object)) {
            Add(object, "video file " + Quote(video->GetFileName()) + " relative " +
                            Quote(video->GetRelativeFileName()) + " mipmap " + Num(video->GetUseMipMap()) +
                            " original " + Num(video->GetOriginalFormat()) + " " +
                            Quote(video->GetOriginalFileName()));
        }
        // The entry's number is part of the fact, so the same entries in another order count as a
        // difference.
        if (auto* table = KRudCast<KRudBindingTableBase>(&object)) {
            for (int i = 0; i < table->GetEntryCount(); ++i) {
                const KRudBindingTableEntry& entry = *table->GetEntry(i);
                Add(object, "entry " + Num(i) + " " + Quote(entry.GetSource()) + " " +
                                Quote(entry.GetEntryType(true)) + " -> " + Quote(entry.GetDestination()) + " " +
                                Quote(entry.GetEntryType(false)));
            }
        }
        if (auto* thumbnail = KRudCast<KRudThumbnail>(&object)) {
            // The image is compared by its size in bytes and checksum, as its data would swamp the
            // description.
            Add(object, "thumbnail format " + Num(thumbnail->GetDataFormat()) + " size " +
                            Num(thumbnail->GetSize()) + " bytes " + Num(thumbnail->GetSizeInBytes()) + " " +
                            Checksum(thumbnail->GetThumbnailImage(), thumbnail->GetSizeInBytes()));
        }
        if (auto* info = KRudCast<KRudDocumentInfo>(&object)) {
            Add(object, "texts " + Quote(info->mTitle) + " " + Quote(info->mSubject) + " " + Quote(info->mAuthor) +
                            " " + Quote(info->mKeywords) + " " + Quote(info->mRevision) + " " +
                            Quote(info->mComment) + " thumbnail " + Id(info->GetSceneThumbnail()));
        }
        if (auto* document = KRudCast<KRudDocument>(&object))
            DescribeTakeInfos(*document);
        if (auto* scene = KRudCast<KRudScene>(&object))
            DescribeSettings(*scene);
    }

    void DescribeNode(KRudNode& node)
    {
        // Set beforehand, because the getters return these through their arguments.
        int inherit = 0, order = 0;
        node.GetTransformationInheritType(inherit);
        node.GetRotationOrder(KRudNode::eSOURCE_SET, order);
        Add(node, "node culling " + Num(node.mCullingType) + " inherit " + Num(inherit) + " rotation order " +
                      Num(order) + " limit-only " +
                      Num(node.GetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET)) + " visible " +
                      Num(node.GetVisibility()) + " shading " + Num(node.GetShadingMode()) + " multi-layer " +
                      Num(node.GetMultiLayer()) + " multi-take " + Num(node.GetMultiTakeMode()));
        // Pointers to the getters let one loop print all nine vectors. A new entry needs a getter
        // of the same signature and a name of its own, since the name is what sets the lines
        // apart.
        const struct {
            const char* mName;
            KRudVector4 (KRudNode::*mGet)(KRudNode::EPivotSet) const;
        } pivots[] = {{"rotation offset", &KRudNode::GetRotationOffset},
                      {"rotation pivot", &KRudNode::GetRotationPivot},
                      {"pre-rotation", &KRudNode::GetPreRotation},
                      {"post-rotation", &KRudNode::GetPostRotation},
                      {"scaling offset", &KRudNode::GetScalingOffset},
                      {"scaling pivot", &KRudNode::GetScalingPivot},
                      {"geometric translation", &KRudNode::GetGeometricTranslation},
                      {"geometric rotation", &KRudNode::GetGeometricRotation},
                      {"geometric scaling", &KRudNode::GetGeometricScaling}};
        // Only the values of eSOURCE_SET are read, so a difference in another pivot set does not
        // appear in the description.
        for (const auto& pivot : pivots)
            Add(node, std::string("pivot ") + pivot.mName + " " + Vector((node.*pivot.mGet)(KRudNode::eSOURCE_SET), 3));
        Add(node, "target rotation post " + Vector(node.GetPostTargetRotation(), 3) + " up " +
                      Vector(node.GetUpTargetRotation(), 3));
        KRudNodeLimits& limits = node.GetLimits();
        // The entries refer to the node's own limits and copy nothing.
        const struct {
            const char* mName;
            KRudLimits& mLimits;
        } kinds[] = {{"translation", limits.GetTranslationLimits()},
                     {"rotation", limits.GetRotationLimits()},
                     {"scaling", limits.GetScalingLimits()}};
        for (const auto& kind : kinds)
            Add(node, std::string("limits ") + kind.mName + " " + Limits(kind.mLimits));
    }

    static std::string Limits(const KRudLimits& limits)
    {
        // The flags are printed side by side without spaces: limits enabled for x and z give 101.
        // Split takes that as one whole number and SameNumber compares it exactly, so a single
        // flag that flips is a difference at any tolerance.
        bool min[3], max[3];
        limits.GetMinEnabled(min[0], min[1], min[2]);
        limits.GetMaxEnabled(max[0], max[1], max[2]);
        return "active " + Num(limits.GetActive()) + " min " + Num(min[0]) + Num(min[1]) + Num(min[2]) + " " +
               Vector(limits.GetMin(), 3) + " max " + Num(max[0]) + Num(max[1]) + Num(max[2]) + " " +
               Vector(limits.GetMax(), 3);
    }

    void DescribeGeometry(KRudGeometryBase& geometry)
    {
        // The fourth component is a weight only in rational geometry; the
        // others keep three.
        const bool rational = KRudCast<KRudNurb>(&geometry) || KRudCast<KRudNurbsSurface>(&geometry) ||
                              KRudCast<KRudNurbsCurve>(&geometry);
        Add(geometry, "control points " + List(geometry.GetControlPointsCount(), [&](int i) {
                return Vector(geometry.GetControlPoints()[i], rational ? 4 : 3);
            }));
        // Other kinds of geometry base, those that do not cast to this class, have neither pivot
        // nor shapes printed.
        if (auto* shaped = KRudCast<KRudGeometry>(&geometry)) {
            KRudAffineMatrix pivot;
            Add(geometry, "pivot " + Matrix(shaped->GetPivot(pivot)));
            // The index is part of the line, so shapes in another order count as changed even if
            // each is still there.
            for (int i = 0; i < shaped->GetShapeCount(); ++i)
                Add(geometry, "shape " + Num(i) + " " + Quote(shaped->GetShapeName(i)) + " " + Id(shaped->GetShape(i)));
        }
        if (auto* container = KRudCast<KRudLayerContainer>(&geometry))
            DescribeLayers(*container);
    }

    // ------------------------------------------------------------- layers

    void DescribeLayers(KRudLayerContainer& container)
    {
        using E = KRudLayerElement;
        for (int l = 0; l < container.GetLayerCount(); ++l) {
            KRudLayer& layer = *container.GetLayer(l);
            const std::string at = "layer " + Num(l) + " ";
            // All four components are printed, so a fourth component that a file drops or resets
            // shows up as a difference.
            auto vector4 = [](const KRudVector4& v) { return Vector(v); };
            DescribeElement(container, at + "normals", layer.GetNormals(), vector4);
            DescribeElement(container, at + "binormals", layer.GetBinormals(), vector4);
            DescribeElement(container, at + "tangents", layer.GetTangents(), vector4);
            DescribeElement(container, at + "polygon groups", layer.GetPolygonGroups(), [](int v) { return Num(v); });
            DescribeElement(container, at + "vertex colors", layer.GetVertexColors(), [](const KRudColor& c) { return Color(c); });
            DescribeElement(container, at + "smoothing", layer.GetSmoothing(), [](int v) { return Num(v); });
            DescribeElement(container, at + "vertex crease", layer.GetVertexCrease(), [](double v) { return Num(v); });
            DescribeElement(container, at + "edge crease", layer.GetEdgeCrease(), [](double v) { return Num(v); });
            DescribeElement(container, at + "visibility", layer.GetVisibility(), [](bool v) { return Num(v); });
            // The direct array of a material element is a live view of the
            // node's materials (the connections say them); reading it would
            // fill the view.
            if (KRudLayerElementMaterial* materials = layer.GetMaterials()) {
                // The index array holds the numbers that pick a material for each polygon. The
                // materials themselves appear as sources of the node, with their place among its
                // materials.
                Header(container, at + "materials", *materials);
                Add(container, at + "materials index " + Indices(*materials));
            }
            for (int channel = 0; channel < E::kTextureChannelCount; ++channel) {
                // Two numberings run side by side: the layer asks for the enumerator, which starts
                // at eCHANNEL_DIFFUSE_COLOR, while the table of names starts at 0.
                const int type = E::eCHANNEL_DIFFUSE_COLOR + channel;
                const std::string name = Quote(E::sTextureChannelNames[channel]);
                DescribeElement(container, at + "uv " + name, layer.GetUVs(type),
                        [](const KRudVector2& v) { return Vector(v); });
                if (KRudLayerElementTexture* textures = layer.GetTextures(type)) {
                    DescribeElement(container, at + "textures " + name, textures,
                            [this](KRudTexture* texture) { return Id(texture); });
                    // Blend mode and alpha belong to the texture element and have no place in the
                    // general description, so they get a line of their own.
                    Add(container, at + "textures " + name + " blend " + Num(int(textures->GetBlendMode())) +
                                       " alpha " + Num(textures->GetAlpha()));
                }
            }
            if (KRudLayerElementUserData* data = layer.GetUserData())
                DescribeUserData(container, at + "user data", *data);
        }
    }

    template <typename T>
    void Header(KRudObject& owner, const std::string& at, T& element)
    {
        // The modes are printed as numbers. A file that stores the same directions with another
        // mapping therefore differs here even if each corner ends up with the same value.
        Add(owner, at + " name " + Quote(element.GetName()) + " mapping " + Num(int(element.GetMappingMode())) +
                       " reference " + Num(int(element.GetReferenceMode())));
    }

    template <typename T>
    static std::string Indices(T& element)
    {
        auto& indices = element.GetIndexArray();
        return List(indices.GetCount(), [&](int i) { return Num(indices.GetAt(i)); });
    }

    template <typename T, typename Print>
    void DescribeElement(KRudObject& owner, const std::string& at, T* element, Print print)
    {
        // A missing element writes no line at all, so an element that one scene has and the other
        // lacks shows as lines on one side of the diff.
        if (!element)
            return;
        Header(owner, at, *element);
        auto& direct = element->GetDirectArray();
        // The printer comes from the caller and decides how an item looks. It is the one part that
        // depends on the type of the element's items.
        Add(owner, at + " direct " + List(direct.GetCount(), [&](int i) { return print(direct.GetAt(i)); }));
        if (element->GetReferenceMode() == KRudLayerElement::eDIRECT)
            return;
        Add(owner, at + " index " + Indices(*element));
        // What each index names: a file may store the same items in
        // another order.
        if (element->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT) {
            // Direct items a b with indices 1 0 and direct items b a with indices 0 1 both resolve
            // to b a. This line then stays equal while the two above differ, which shows that the
            // order of storage changed and not the values.
            auto& indices = element->GetIndexArray();
            Add(owner, at + " resolved " + List(indices.GetCount(), [&](int i) {
                    const int index = indices.GetAt(i);
                    // An index outside the array, such as -1 for no item, is printed as "none" and
                    // not followed.
                    return index >= 0 && index < direct.GetCount() ? print(direct.GetAt(index)) : "none";
                }));
        }
    }

    void DescribeUserData(KRudObject& owner, const std::string& at, KRudLayerElementUserData& data)
    {
        Header(owner, at, data);
        Add(owner, at + " id " + Num(data.GetId()));
        for (int field = 0; field < data.GetDataCount(); ++field) {
            // The direct array holds one array for each field, stored as an untyped pointer. A
            // field may have none; its line then ends after the type's name.
            auto* values = static_cast<KRudLayerElementArray*>(data.GetDirectArray().GetAt(field));
            const int type = data.GetDataType(field).GetType();
            std::string text = at + " field " + Num(field) + " " + Quote(data.GetDataName(field)) + " " +
                               Quote(data.GetDataType(field).GetName());
            if (values) {
                text += " " + List(values->GetCount(), [&](int i) {
                    // Each value is read in its field's own type and then widened to double, which
                    // holds every int and float exactly. Types other than the three named are
                    // asked for as a double, and the 0 stays if the array does not fill it in.
                    double value = 0.0;
                    switch (type) {
                    case eRUD_BOOL: { bool v = false; values->GetAt(i, &v, eRUD_BOOL); value = v; break; }
                    case eRUD_INTEGER: { int v = 0; values->GetAt(i, &v, eRUD_INTEGER); value = v; break; }
                    case eRUD_FLOAT: { float v = 0; values->GetAt(i, &v, eRUD_FLOAT); value = v; break; }
                    default: values->GetAt(i, &value, eRUD_NUMBER); break;
                    }
                    return Num(value);
                });
            }
            Add(owner, text);
        }
        if (data.GetReferenceMode() != KRudLayerElement::eDIRECT)
            Add(owner, at + " index " + Indices(data));
    }

    // ------------------------------------------------------------- shapes of geometry

    void DescribeMesh(KRudMesh& mesh)
    {
        Add(mesh, "polygons " + List(mesh.GetPolygonCount(), [&](int p) {
                // A polygon prints as "[0 2 1] group 5". The corners keep their order, so a
                // polygon that starts at another corner or winds the other way differs.
                std::string polygon = "[";
                for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
                    polygon += (c ? " " : "") + Num(mesh.GetPolygonVertex(p, c));
                return polygon + "] group " + Num(mesh.GetPolygonGroup(p));
            }));
        // The raw entries of the edge array are printed, so meshes whose edges are stored in
        // another order differ here.
        Add(mesh, "edges " + List(mesh.GetEdgeCount(), [&](int i) { return Num(mesh.GetEdges()[i]); }));
        Add(mesh, "smoothness " + Num(mesh.GetMeshSmoothness()) + " preview " +
                      Num(mesh.GetMeshPreviewDivisionLevels()) + " render " +
                      Num(mesh.GetMeshRenderDivisionLevels()) + " display " + Num(mesh.GetDisplaySubdivisions()));
    }

    static std::string Doubles(const double* values, int count)
    {
        return List(count, [&](int i) { return Num(values[i]); });
    }
    static std::string Ints(const int* values, int count)
    {
        return List(count, [&](int i) { return Num(values[i]); });
    }

    void DescribeNurbsParameters(KRudObject& object, const KRudNurbsParameters& nurbs)
    {
        // Order, counts, types and steps are whole numbers and thus compared exactly. The knots
        // follow on lines of their own, where the tolerance applies to values with a fraction.
        Add(object, "nurbs order " + Num(nurbs.GetUOrder()) + " " + Num(nurbs.GetVOrder()) + " count " +
                        Num(nurbs.GetUCount()) + " " + Num(nurbs.GetVCount()) + " type " + Num(nurbs.GetUType()) +
                        " " + Num(nurbs.GetVType()) + " step " + Num(nurbs.GetUStep()) + " " +
                        Num(nurbs.GetVStep()) + " surface mode " + Num(nurbs.GetSurfaceMode()) + " swap " +
                        Num(nurbs.GetWriteSwapUV()) + Num(nurbs.GetWriteSwapClusters()));
        Add(object, "knots u " + Doubles(nurbs.GetUKnotVector(), nurbs.GetUKnotCount()));
        Add(object, "knots v " + Doubles(nurbs.GetVKnotVector(), nurbs.GetVKnotCount()));
    }

    void DescribeNurb(KRudNurb& nurb)
    {
        // The object serves both as the owner of the lines and as the source of the parameters it
        // shares with KRudNurbsSurface.
        DescribeNurbsParameters(nurb, nurb);
        Add(nurb, "multiplicity u " + Ints(nurb.GetUMultiplicityVector(), nurb.GetUCount()));
        Add(nurb, "multiplicity v " + Ints(nurb.GetVMultiplicityVector(), nurb.GetVCount()));
    }

    void DescribePatch(const KRudPatch& patch)
    {
        Add(patch, "patch count " + Num(patch.GetUCount()) + " " + Num(patch.GetVCount()) + " type " +
                       Num(patch.GetUType()) + " " + Num(patch.GetVType()) + " step " + Num(patch.GetUStep()) + " " +
                       Num(patch.GetVStep()) + " closed " + Num(patch.GetUClosed()) + Num(patch.GetVClosed()) +
                       " capped u " + Num(patch.GetUCappedFirst()) + Num(patch.GetUCappedSecond()) + " v " +
                       Num(patch.GetVCappedFirst()) + Num(patch.GetVCappedSecond()) + " surface mode " +
                       Num(patch.GetSurfaceMode()));
    }

    void DescribeCurve(const KRudNurbsCurve& curve)
    {
        Add(curve, "curve order " + Num(curve.GetOrder()) + " dimension " + Num(curve.GetDimension()) + " form " +
                       Num(int(curve.GetForm())) + " rational " + Num(curve.GetRational()) + " knots " +
                       Doubles(curve.GetKnotVector(), curve.GetKnotCount()));
    }

    // ------------------------------------------------------------- deformers

    void DescribeCluster(const KRudCluster& cluster)
    {
        Add(cluster, "cluster mode " + Num(cluster.GetLinkMode()) + " link name " + Quote(cluster.GetLinkName()) +
                         " associate name " + Quote(cluster.GetAssociateModelName()) + " user data " +
                         Quote(cluster.GetUserDataID()) + " " + Quote(cluster.GetUserData()));
        // Each pair prints as index=weight, for instance 5=0.25. Split sees two numbers in it: the
        // index is whole and must match exactly, while the weight may differ within the tolerance.
        Add(cluster, "cluster weights " + List(cluster.GetControlPointIndicesCount(), [&](int i) {
                return Num(cluster.GetControlPointIndices()[i]) + "=" + Num(cluster.GetControlPointWeights()[i]);
            }));
        Add(cluster, "cluster transform " + Matrix(cluster.GetTransformMatrix()));
        Add(cluster, "cluster link transform " + Matrix(cluster.GetTransformLinkMatrix()));
        Add(cluster, "cluster associate transform " + Matrix(cluster.GetTransformAssociateModelMatrix()));
        // The matrix is printed only if it was set. Otherwise a dash stands for it, so an unset
        // matrix differs from one that was set to any value.
        Add(cluster, "cluster parent transform " +
                         (cluster.IsTransformParentSet() ? Matrix(cluster.GetTransformParentMatrix()) : std::string("-")));
    }

    void DescribeWeightedMap(const KRudGeometryWeightedMap& map)
    {
        const KRudWeightedMapping* mapping = map.GetMapping();
        // A map without a mapping gets this one line, which sets it apart from a map whose mapping
        // has no links.
        if (!mapping) {
            Add(map, "mapping -");
            return;
        }
        using M = KRudWeightedMapping;
        Add(map, "mapping count " + Num(mapping->GetItemCount(M::eSOURCE)) + " " +
                     Num(mapping->GetItemCount(M::eDESTINATION)));
        for (int s = 0; s < mapping->GetItemCount(M::eSOURCE); ++s) {
            // Sources without links are left out to keep the description short. The line with the
            // counts still shows how many there are, so adding one is noticed.
            if (mapping->GetLinkCount(M::eSOURCE, s) == 0)
                continue;
            Add(map, "mapping source " + Num(s) + " " + List(mapping->GetLinkCount(M::eSOURCE, s), [&](int n) {
                    const KRudWeightedLink& link = mapping->GetLink(M::eSOURCE, s, n);
                    return Num(link.mIndex) + "=" + Num(link.mWeight);
                }));
        }
    }

    // ------------------------------------------------------------- characters and poses

    void DescribePose(const KRudPose& pose)
    {
        Add(pose, std::string("pose kind ") + (pose.IsBindPose() ? "bind" : "rest"));
        // Entries are told apart by node and name and carry no index, so poses that list the same
        // nodes in another order give the same lines.
        for (int i = 0; i < pose.GetCount(); ++i) {
            Add(pose, "pose entry " + Id(pose.GetNode(i)) + " " + Quote(pose.GetNodeName(i).GetCurrentName()) +
                          " local " + Num(pose.IsLocalMatrix(i)) + " " + Matrix(pose.GetMatrix(i)));
        }
    }

    void DescribeCharacter(const KRudCharacter& character)
    {
        // All possible link numbers are tried, and those that are not set write nothing. The link
        // is made anew for each number, so nothing from the previous one can show through.
        for (int id = 0; id < KRudCharacter::eLINK_COUNT; ++id) {
            KRudCharacterLink link;
            if (!character.GetCharacterLink(id, &link))
                continue;
            const std::string at = "link " + Num(id) + " ";
            Add(character, at + Id(link.mNode) + " template " + Quote(link.mTemplateName) + " offsets " +
                               Vector(link.mOffsetT, 3) + " " + Vector(link.mOffsetR, 3) + " " +
                               Vector(link.mOffsetS, 3) + " " + Vector(link.mParentROffset, 3));
            // The values of the rotation space are reported only where the link says it has them,
            // so values left over in a link without one do not count.
            if (link.mHasRotSpace) {
                Add(character, at + "rotation space pre " + Vector(link.mPreRotation, 3) + " post " +
                                   Vector(link.mPostRotation, 3) + " order " + Num(link.mRotOrder) + " axis " +
                                   Num(link.mAxisLen) + " limits " + Limits(link.mRLimits));
            }
        }
        const KRudControlSet& controls = character.GetControlSet();
        Add(character, "control set type " + Num(controls.GetType()) + " use axis " + Num(controls.GetUseAxis()) +
                           " lock transform " + Num(controls.GetLockTransform()) + " lock pick " +
                           Num(controls.GetLockPick()));
        for (int id = 0; id < KRudControlSet::eLINK_COUNT; ++id) {
            KRudControlSetLink link;
            if (controls.GetControlSetLink(id, &link))
                Add(character, "control link " + Num(id) + " " + Id(link.mNode) + " " + Quote(link.mTemplateName));
        }
        for (int id = 0; id < KRudControlSet::eEFFECTOR_COUNT; ++id) {
            KRudControlSetEffector effector;
            // Unlike the links above, each effector gets a line whether or not a node is attached,
            // as its show and active flags may be set without one.
            controls.GetEffectorState(id, effector);
            std::string fact = "effector " + Num(id) + " " + Id(effector.mNode) + " show " + Num(effector.mShow) +
                               " active " + Num(effector.mTActive) + Num(effector.mRActive) + " candidate " +
                               Num(effector.mCandidateTActive) + Num(effector.mCandidateRActive);
            // Slots count from 1, so the last slot number is included. A slot that is not set is
            // left out, and the slot number in the text keeps the others from shifting.
            for (int slot = 1; slot <= KRudControlSet::eAUX_SLOT_COUNT; ++slot) {
                KRudNode* aux = nullptr;
                if (controls.GetEffectorAux(id, &aux, slot))
                    fact += " aux " + Num(slot) + " " + Id(aux);
            }
            Add(character, fact);
        }
    }

    void DescribeSelection(const KRudSelectionNode& selection)
    {
        // The entries are printed in stored order, so the same selection made in another order
        // counts as different.
        Add(selection, "selection in set " + Num(selection.mIsTheNodeInSet) + " vertices " +
                           Ints(selection.mVertexIndexArray.GetArray(), selection.mVertexIndexArray.GetCount()) +
                           " edges " +
                           Ints(selection.mEdgeIndexArray.GetArray(), selection.mEdgeIndexArray.GetCount()) +
                           " polygons " +
                           Ints(selection.mPolygonIndexArray.GetArray(), selection.mPolygonIndexArray.GetCount()));
    }

    // ------------------------------------------------------------- shading

    void DescribeTexture(const KRudTexture& texture)
    {
        Add(texture, "texture file " + Quote(texture.GetFileName()) + " relative " +
                         Quote(texture.GetRelativeFileName()) + " media " + Quote(texture.GetMediaName()) +
                         " type " + Quote(texture.GetTextureType()));
        Add(texture, "texture alpha source " + Num(int(texture.GetAlphaSource())) + " cropping " +
                         List(4, [&](int i) { return Num(texture.GetCropping(i)); }) + " mapping " +
                         Num(int(texture.GetMappingType())) + " planar normal " +
                         Num(int(texture.GetPlanarMappingNormal())) + " use " + Num(int(texture.GetTextureUse())) +
                         " material mode " + Num(texture.GetMaterialMode()) + " uv translation " +
                         Vector(texture.GetUVTranslation()) + " uv scaling " +
                         Vector(texture.GetUVScaling()));
        if (auto* layered = dynamic_cast<const KRudLayeredTexture*>(&texture)) {
            // The number of layers is taken from the textures connected to this one, since each
            // blend mode belongs to a connected texture.
            const int count = KRudProperty(texture.GetRootProperty()).GetSrcObjectCountOfClass(KRudTexture::ClassId);
            Add(texture, "layer blend modes " + List(count, [&](int i) {
                    // The -1 stays for a layer whose mode the texture does not fill in, and so
                    // sets it apart from mode 0.
                    int mode = -1;
                    layered->GetTextureBlendMode(i, mode);
                    return Num(mode);
                }));
        }
    }

    // ------------------------------------------------------------- documents

    void DescribeTakeInfos(KRudDocument& document)
    {
        Add(document, "current take " + Quote(document.GetCurrentTakeName()));
        KArrayTemplate<KString*> takes;
        document.FillTakeNameArray(takes);
        // Copies of the names in a set: the allocated strings can be deleted before the infos are
        // printed, and a name the document lists twice is described once.
        std::set<std::string> names;
        for (const KString* take : takes)
            names.insert(take->Buffer());
        takes.DeleteAllAndClear();
        for (const std::string& name : names) {
            const KRudTakeInfo* info = document.GetTakeInfo(KString(name.c_str()));
            // A take may exist by name, for instance through its curves, without an info. It still
            // gets a line, so losing the info and losing the take look different.
            if (!info) {
                Add(document, "take " + Quote(name.c_str()) + " without info");
                continue;
            }
            // Both time spans are printed in ticks, so a shift by a single tick is a difference at
            // any tolerance.
            Add(document, "take " + Quote(name.c_str()) + " description " + Quote(info->mDescription) + " select " +
                              Num(info->mSelect) + " local " + Num(int64_t(info->mLocalTimeSpan.mStart.Get())) + " " +
                              Num(int64_t(info->mLocalTimeSpan.mStop.Get())) + " reference " +
                              Num(int64_t(info->mReferenceTimeSpan.mStart.Get())) + " " +
                              Num(int64_t(info->mReferenceTimeSpan.mStop.Get())) + " thumbnail " +
                              Id(info->GetTakeThumbnail()));
        }
    }

    void DescribeSettings(KRudScene& scene)
    {
        const KRudGlobalLightSettings& light = scene.GetGlobalLightSettings();
        Add(scene, "light settings ambient " + Color(light.GetAmbientColor()) + " fog " +
                       Num(light.GetFogEnable()) + " " + Color(light.GetFogColor()) + " mode " + Num(light.GetFogMode()) + " density " +
                       Num(light.GetFogDensity()) + " start " + Num(light.GetFogStart()) + " end " +
                       Num(light.GetFogEnd()) + " shadows " + Num(light.GetShadowEnable()) + " " +
                       Num(light.GetShadowIntensity()));
        KRudGlobalLightSettings& planes = scene.GetGlobalLightSettings();
        for (int i = 0; i < planes.GetShadowPlaneCount(); ++i) {
            const KRudShadowPlane& plane = *planes.GetShadowPlane(i);
            Add(scene, "shadow plane " + Num(i) + " " + Num(plane.mEnable) + " " + Vector(plane.mOrigin, 3) + " " +
                           Vector(plane.mNormal, 3));
        }
        const KRudGlobalCameraSettings& camera = scene.GetGlobalCameraSettings();
        Add(scene, "camera settings default " + Quote(camera.GetDefaultCamera()) + " viewing mode " +
                       Num(camera.GetDefaultViewingMode()));
        KRudGlobalTimeSettings& time = scene.GetGlobalTimeSettings();
        KTime start, stop;
        time.GetTimelineDefaultTimeSpan(start, stop);
        Add(scene, "time settings mode " + Num(time.GetTimeMode()) + " protocol " + Num(time.GetTimeProtocol()) +
                       " snap " + Num(time.GetSnapOnFrameMode()) + " timeline " + Num(int64_t(start.Get())) + " " +
                       Num(int64_t(stop.Get())) + " current marker " + Num(time.GetCurrentTimeMarker()));
        for (int i = 0; i < time.GetTimeMarkerCount(); ++i) {
            const KRudTimeMarker& marker = *time.GetTimeMarker(i);
            Add(scene, "time marker " + Num(i) + " " + Quote(marker.mName) + " " + Num(int64_t(marker.mTime.Get())) +
                           " loop " + Num(marker.mLoop));
        }
    }

    KRudScene& mScene;
    // In the order of the walk, starting with the scene. Gather uses it as its queue, and the
    // numbers behind repeated ids follow its order. The objects are not owned.
    std::vector<KRudObject*> mObjects;
    std::unordered_set<const KRudObject*> mSeen;
    // The holder by pointer, or null for an object found through a connection. Holder turns to it
    // after the connections gave nothing.
    std::unordered_map<const KRudObject*, KRudObject*> mReachedFrom;
    // How many gathered objects share a name key, not counting the three with role names. A count
    // of 1 means that the key alone serves as id.
    std::map<std::string, int> mKeyCounts;
    // Complete once NameObjects has run. Before that it holds just the role names, which HeldId
    // relies on.
    std::unordered_map<const KRudObject*, std::string> mIds;
    std::vector<std::string> mLines;
};

// ------------------------------------------------------------- the diff

// A line split into its text with every number outside quotes replaced by
// '#', and those numbers.
struct KSplitLine {
    // The fact "points 2: (1 0.5)" has the skeleton "points #: (# #)" and the numbers 2, 1 and
    // 0.5. Text between quotes stays in the skeleton as it is, digits included, so the tolerance
    // does not reach names.
    std::string mSkeleton;
    std::vector<std::string> mNumbers;
};

// A digit right after a letter or another digit belongs to a word, as the 4 in vector4. A sign
// counts when a digit follows and no letter or digit stands before it: in "a-5" the minus stays in
// the skeleton and the number is 5.
bool StartsNumber(const std::string& line, size_t at)
{
    const char c = line[at];
    if (std::isdigit(static_cast<unsigned char>(c)))
        return at == 0 || !std::isalnum(static_cast<unsigned char>(line[at - 1]));
    return (c == '-' || c == '+') && at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1])) &&
           (at == 0 || !std::isalnum(static_cast<unsigned char>(line[at - 1])));
}

KSplitLine Split(const std::string& line)
{
    KSplitLine split;
    bool quoted = false;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        // Inside quotes everything is copied. After a backslash the next character is copied along
        // with it without being looked at, so an escaped quote does not end the text.
        if (quoted) {
            split.mSkeleton += c;
            if (c == '\\' && i + 1 < line.size())
                split.mSkeleton += line[++i];
            else if (c == '\'')
                quoted = false;
            ++i;
        } else if (c == '\'') {
            quoted = true;
            split.mSkeleton += c;
            ++i;
        } else if (StartsNumber(line, i)) {
            // Letters are taken as part of the number, which keeps 0x1f and the e of an exponent
            // together. A sign continues the number only right after an e, so 1.5e-07 is one
            // number.
            size_t end = i + 1;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '.' ||
                                         ((line[end] == '-' || line[end] == '+') &&
                                          (line[end - 1] == 'e' || line[end - 1] == 'E'))))
                ++end;
            split.mNumbers.push_back(line.substr(i, end - i));
            split.mSkeleton += '#';
            i = end;
        } else {
            split.mSkeleton += c;
            ++i;
        }
    }
    return split;
}

// True for text such as 12 or -3, false for 0.5 or 1e+20. The text alone decides, so a double that
// happens to have no fraction counts as whole too.
bool IsWhole(const std::string& number) { return number.find_first_of(".eEn") == std::string::npos; }

// Two whole numbers must be equal as text, so counts, indices and ticks are not blurred by the
// tolerance. If one side has a fraction, both are compared as doubles: 1 and 0.99999999999 can
// match, though one of them looks whole.
bool SameNumber(const std::string& a, const std::string& b, double tolerance)
{
    if (a == b)
        return true;
    if (IsWhole(a) && IsWhole(b))
        return false;
    const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
    // The tolerance is relative for values above 1 and absolute below. With 1e-6, values near 1000
    // may differ by about 0.001, while 0 and 1e-7 still match, which a purely relative test would
    // refuse.
    return std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)});
}

bool Close(const KSplitLine& a, const KSplitLine& b, double tolerance)
{
    // The sizes are compared too, although equal skeletons nearly settle it: a '#' in the text
    // itself looks like a replaced number, and the loop below must not run past the shorter list.
    if (a.mSkeleton != b.mSkeleton || a.mNumbers.size() != b.mNumbers.size())
        return false;
    for (size_t i = 0; i < a.mNumbers.size(); ++i) {
        if (!SameNumber(a.mNumbers[i], b.mNumbers[i], tolerance))
            return false;
    }
    return true;
}

// A line of a description split at the end of its object's id (the first
// ": " outside quotes).
struct KFactLine {
    std::string mObject;
    std::string mFact;
};

KFactLine SplitFact(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // The character after a backslash is skipped, so an escaped quote inside a name does not
        // switch the state. The ids put names in quotes, which keeps a name that contains a colon
        // and a space in one piece.
        if (quoted && line[i] == '\\')
            ++i;
        else if (line[i] == '\'')
            quoted = !quoted;
        else if (!quoted && line[i] == ':' && line[i + 1] == ' ')
            return {line.substr(0, i), line.substr(i + 2)};
    }
    // A line without the separator is taken as an object without facts.
    return {line, std::string()};
}

// Whether the fact is a connection whose source is object itself (not an
// object whose id merely begins alike).
bool NamesAsSource(const std::string& fact, const std::string& object)
{
    // After the source's id, DescribeConnections writes nothing (a member of a collection), a
    // place, "root" or a property. Searching for "Node 'A'" must not hit "Node 'A' #2" or "Node
    // 'A' of ...", which are other objects, so what follows the id decides. The search goes on
    // after a miss, as the words may occur again later in the line.
    const std::string source = " source " + object;
    for (size_t at = fact.find(source); at != std::string::npos; at = fact.find(source, at + 1)) {
        const std::string rest = fact.substr(at + source.size());
        if (rest.empty() || rest.compare(0, 2, " @") == 0 || rest.compare(0, 5, " root") == 0 ||
            rest.compare(0, 10, " property ") == 0)
            return true;
    }
    return false;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    // A text shorter than the beginning does not match, and an empty beginning matches every text.
    return text.compare(0, start.size(), start) == 0;
}

std::string Describe(const KRudExpectedDifference& difference)
{
    // Indexed by the kind of change, so the words have to stay in the order of the enumerators.
    static const char* const kChanges[] = {"lost", "added", "changed"};
    std::string text = difference.mObject + " " + kChanges[difference.mChange];
    for (const std::string& fact : difference.mFacts)
        text += " '" + fact + "'";
    return text;
}

}  // namespace

std::vector<std::string> DescribeScene(KRudScene& scene)
{
    return KDescriber(scene).Describe();
}

std::vector<std::string> DescribeWorldPlaces(KRudScene& scene)
{
    return KDescriber(scene).DescribePlaces();
}

std::vector<std::string> DiffDescriptions(const std::vector<std::string>& expected,
                                          const std::vector<std::string>& actual, double tolerance)
{
    // The set differences need sorted input, and the caller's lines may come in any order.
    // Repeated lines count by number: a line that is twice in one description and once in the
    // other is left over once.
    std::vector<std::string> a(expected), b(actual);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));

    // Lines that differ in numbers only are paired within their skeleton.
    std::multimap<std::string, std::pair<KSplitLine, size_t>> unmatched;
    for (size_t i = 0; i < onlyB.size(); ++i) {
        KSplitLine split = Split(onlyB[i]);
        // Copied before the split line is moved into the pair. Reading the key from the split line
        // in the same call could find it already emptied.
        std::string skeleton = split.mSkeleton;
        unmatched.emplace(std::move(skeleton), std::make_pair(std::move(split), i));
    }
    // Matches are remembered by index and not removed from the list, so the indices stored with
    // the split lines stay valid. Whatever is unmarked at the end exists in the actual description
    // alone.
    std::vector<bool> matchedB(onlyB.size(), false);
    std::vector<std::pair<std::string, char>> diff;
    for (const std::string& line : onlyA) {
        const KSplitLine split = Split(line);
        bool matched = false;
        const auto range = unmatched.equal_range(split.mSkeleton);
        for (auto it = range.first; it != range.second && !matched; ++it) {
            if (Close(split, it->second.first, tolerance)) {
                matchedB[it->second.second] = true;
                unmatched.erase(it);
                matched = true;
            }
        }
        if (!matched)
            diff.emplace_back(line, '-');
    }
    for (size_t i = 0; i < onlyB.size(); ++i) {
        if (!matchedB[i])
            diff.emplace_back(onlyB[i], '+');
    }
    // Sorting by the text first and the sign second brings the lost and added lines of one object
    // next to each other.
    std::sort(diff.begin(), diff.end());
    std::vector<std::string> lines;
    // The sign, one space and then the line. UnexpectedDifferences takes the sign from position 0
    // and the line from position 2, so this layout must not change alone.
    for (const auto& entry : diff)
        lines.push_back(std::string(1, entry.second) + " " + entry.first);
    return lines;
}

std::vector<std::string> UnexpectedDifferences(const std::vector<std::string>& expected,
                                               const std::vector<std::string>& actual,
                                               const std::vector<KRudExpectedDifference>& differences,
                                               double tolerance)
{
    using E = KRudExpectedDifference;
    // The objects each description describes, and the facts of each object
    // on each side of the diff.
    const auto objects = [](const std::vector<std::string>& lines) {
        // Taken from the full descriptions and not from the diff, because an object that is merely
        // changed appears in the diff too but is present on both sides.
        std::set<std::string> found;
        for (const std::string& line : lines)
            found.insert(SplitFact(line).mObject);
        return found;
    };
    const std::set<std::string> before = objects(expected), after = objects(actual);
    const std::vector<std::string> diff = DiffDescriptions(expected, actual, tolerance);
    // Keyed by object and sign, so that the lost and the added facts of one object can be looked
    // up separately.
    std::map<std::pair<std::string, char>, std::vector<std::string>> factsBySide;
    for (const std::string& line : diff) {
        const KFactLine fact = SplitFact(line.substr(2));
        factsBySide[{fact.mObject, line[0]}].push_back(fact.mFact);
    }
    // Tells whether the object has a fact with this beginning on the given side of the diff. An
    // object without lines on that side has none.
    const auto sideHas = [&](const std::string& object, char sign, const std::string& start) {
        const auto found = factsBySide.find({object, sign});
        return found != factsBySide.end() && std::any_of(found->second.begin(), found->second.end(),
                                                         [&](const std::string& f) { return StartsWith(f, start); });
    };

    const auto explains = [&](const E& difference, char sign, const KFactLine& line) {
        // A lost fact can explain only '-' lines and an added one only '+' lines. A changed fact
        // is looked at for both, since a change leaves a line on each side.
        if (difference.mChange != E::eCHANGED && sign != (difference.mChange == E::eLOST ? '-' : '+'))
            return false;
        if (difference.mFacts.empty()) {
            // Whole: absent from the other side, its lines and the
            // connections from it.
            const std::set<std::string>& other = difference.mChange == E::eLOST ? after : before;
            // An object given without facts counts as wholly lost or added, which holds only if
            // the other description does not know it at all. A change without facts explains
            // nothing and so is reported as unused.
            if (difference.mChange == E::eCHANGED || other.count(difference.mObject))
                return false;
            // Losing an object also loses the connections described under the objects it was a
            // source of, so those lines are explained along with its own.
            return line.mObject == difference.mObject || NamesAsSource(line.mFact, difference.mObject);
        }
        if (line.mObject != difference.mObject)
            return false;
        for (const std::string& start : difference.mFacts) {
            // A change needs a fact with the same beginning on the opposite side. If the fact
            // "texture file" is gone and nothing replaced it, an expected change of it does not
            // excuse the line.
            if (StartsWith(line.mFact, start) &&
                (difference.mChange != E::eCHANGED || sideHas(line.mObject, sign == '-' ? '+' : '-', start)))
                return true;
        }
        return false;
    };

    std::vector<std::string> left;
    std::vector<bool> used(differences.size(), false);
    for (const std::string& line : diff) {
        const KFactLine fact = SplitFact(line.substr(2));
        bool explained = false;
        // The loop does not stop at the first difference that explains the line. All that apply
        // are marked as used, or overlapping expectations would be reported as unused depending on
        // their order.
        for (size_t i = 0; i < differences.size(); ++i) {
            if (explains(differences[i], line[0], fact))
                explained = used[i] = true;
        }
        if (!explained)
            left.push_back(line);
    }
    // Expectations that explained nothing are reported as well. An empty result thus means both
    // that each difference was expected and that each expectation came true, which keeps outdated
    // ones from staying in the lists.
    for (size_t i = 0; i < differences.size(); ++i) {
        if (!used[i])
            left.push_back("unused: " + Describe(differences[i]));
    }
    return left;
}

// Returns the groups for which no single line of the warnings holds all names. Names that are
// spread over two lines do not count as warned together. A group without names is satisfied by any
// line, and without warnings all groups are returned.
std::vector<std::string> NamesNotWarnedTogether(const std::vector<std::vector<std::string>>& groups,
                                                const std::string& warnings)
{
    std::vector<std::string> lines;
    std::istringstream in(warnings);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> missing;
    for (const std::vector<std::string>& names : groups) {
        const bool together = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                // The double quotes are part of the search, so "Arm" is not found in a warning
                // about "Arm2".
                return line.find('"' + name + '"') != std::string::npos;
            });
        });
        if (!together) {
            // The missing group is returned as one text with each name in quotes, such as "Arm"
            // "Leg", ready to be shown in a failure message.
            std::string text;
            for (const std::string& name : names)
                text += (text.empty() ? "\"" : " \"") + name + '"';
            missing.push_back(text);
        }
    }
    return missing;
}

}  // namespace rudsdk_20102
