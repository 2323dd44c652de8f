/*
 * Reads and writes small blocks of fields that hold ambient light, shadow planes and some node
 * display and target settings. Each reader has a writer whose field names and value order it must
 * match. Readers put a default in place when a node field is absent, which lets several writers
 * leave default values out of the file. The two tables at the top tie file letters and words to
 * mode numbers for both directions.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The place of a letter plus one is the shading mode, so 'W' is 1 and 'U' is 5. Mode 0 has no
// letter. Reordering the letters would change the meaning of files already written.
const char kShadingLetters[] = "WFYTU";
// Indexed by the culling type itself, with no offset, so the order must follow the values kept in
// mCullingType.
const char* const kCullingWords[] = {"CullingOff", "CullingOnCCW", "CullingOnCW"};

}  // namespace

void KRudReadAmbientRenderSettings(KRud& rud, KRudGlobalLightSettings& light)
{
    if (!rud.FieldReadBegin("AmbientRenderSettings"))
        return;
    if (rud.FieldReadBlockBegin()) {
        // When the color is absent the light keeps the ambient color it had.
        if (rud.FieldReadBegin("AmbientLightColor")) {
            double color[4];
            rud.FieldRead4Doubles(color);
            light.SetAmbientColor(KRudColor(color[0], color[1], color[2], color[3]));
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadShadowPlanes(KRud& rud, KRudGlobalLightSettings& light)
{
    // Cleared before the block is looked for, so a file without it leaves the light with no planes
    // instead of stale ones.
    light.RemoveAllShadowPlanes();
    if (!rud.FieldReadBegin("ShadowPlanes"))
        return;
    if (rud.FieldReadBlockBegin()) {
        // The shadow flag and intensity are read only when Count is above zero; otherwise the
        // light keeps its own. A Count of 5 over two "Plane" fields adds two planes and then goes
        // on to those two values.
        const int count = rud.FieldReadNamedInt("Count", 0);
        if (count > 0) {
            // The "Plane" fields present bound the turns: a count alone
            // proves nothing.
            for (int i = 0; i < count && rud.FieldReadBegin("Plane"); ++i) {
                KRudShadowPlane plane;
                // The values of a plane have no names: three for the origin, three for the normal,
                // then the enable flag. KRudWriteShadowPlanes must write them in this same order.
                double values[3];
                rud.FieldRead3Doubles(values);
                plane.mOrigin = KRudVector4(values[0], values[1], values[2], 0.0);
                rud.FieldRead3Doubles(values);
                plane.mNormal = KRudVector4(values[0], values[1], values[2], 0.0);
                plane.mEnable = rud.FieldReadBool();
                light.AddShadowPlane(plane);
                rud.FieldReadEnd();
            }
            light.SetShadowEnable(rud.FieldReadNamedBool("UseShadow", false));
            light.SetShadowIntensity(rud.FieldReadNamedDouble("ShadowIntensity", 0.0));
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadVisibilityAndShading(KRud& rud, KRudNode& node)
{
    // Visible is the default, since the writer puts out "Hidden" only for invisible nodes. Case is
    // ignored in the value, and anything other than "True" leaves the node visible.
    node.SetVisibility(true);
    if (rud.FieldReadBegin("Hidden")) {
        if (KString(rud.FieldReadString()).CompareNoCase("True") == 0)
            node.SetVisibility(false);
        rud.FieldReadEnd();
    }
    node.SetShadingMode(0);
    if (rud.FieldReadBegin("Shading")) {
        const char letter = rud.FieldReadChar();
        // The letter 'Y' matches at index 2 and gives mode 3. An unknown letter matches nothing,
        // so the mode stays at the 0 set above.
        for (int mode = 0; letter && kShadingLetters[mode]; ++mode) {
            if (kShadingLetters[mode] == letter)
                node.SetShadingMode(mode + 1);
        }
        rud.FieldReadEnd();
    }
}

void KRudReadCulling(KRud& rud, KRudNode& node)
{
    const KString culling = rud.FieldReadNamedString("Culling", "");
    // An absent or unknown word leaves culling off.
    node.mCullingType = KRudNode::eCULLING_OFF;
    for (int type = 0; type < 3; ++type) {
        if (culling == kCullingWords[type])
            node.mCullingType = type;
    }
}

void KRudReadTargetRotations(KRud& rud, KRudNode& node)
{
    static const double kZero[3] = {0.0, 0.0, 0.0};
    double rotation[3];
    // The zero default stands in for a rotation that the writer left out because all three of its
    // parts were zero.
    rud.FieldReadNamed3Doubles("PostTargetRotation", rotation, kZero);
    node.SetPostTargetRotation(KRudVector4(rotation[0], rotation[1], rotation[2], 0.0));
    rud.FieldReadNamed3Doubles("UpTargetRotation", rotation, kZero);
    node.SetUpTargetRotation(KRudVector4(rotation[0], rotation[1], rotation[2], 0.0));
}

void KRudWriteTargetRotations(KRud& rud, const KRudNode& node)
{
    const auto write = [&rud](const char* name, const KRudVector4& rotation) {
        if (rotation[0] != 0.0 || rotation[1] != 0.0 || rotation[2] != 0.0)
            rud.FieldWriteNamedDoubles(name, rotation.Data(), 3);
    };
    write("PostTargetRotation", node.GetPostTargetRotation());
    write("UpTargetRotation", node.GetUpTargetRotation());
}

void KRudWriteAmbientRenderSettings(KRud& rud, const KRudGlobalLightSettings& light)
{
    rud.FieldWriteBegin("AmbientRenderSettings");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 101);
    const KRudColor color = light.GetAmbientColor();
    const double rgba[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
    rud.FieldWriteNamedDoubles("AmbientLightColor", rgba, 4);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriteShadowPlanes(KRud& rud, KRudGlobalLightSettings& light)
{
    const int count = light.GetShadowPlaneCount();
    // With no planes the whole block is left out, including the shadow flag and intensity.
    if (count <= 0)
        return;
    rud.FieldWriteBegin("ShadowPlanes");
    rud.FieldWriteBlockBegin();
    rud.WriteComment("Shadow Planes Section ");
    rud.WriteComment("----------------------------------------------------");
    rud.FieldWriteNamedInt("Version", 108);
    rud.FieldWriteNamedInt("Count", count);
    for (int i = 0; i < count; ++i) {
        const KRudShadowPlane* plane = light.GetShadowPlane(i);
        rud.FieldWriteBegin("Plane");
        rud.FieldWrite3Doubles(plane->mOrigin.Data());
        rud.FieldWrite3Doubles(plane->mNormal.Data());
        rud.FieldWriteInt(plane->mEnable ? 1 : 0);
        rud.FieldWriteEnd();
    }
    rud.FieldWriteNamedInt("UseShadow", light.GetShadowEnable() ? 1 : 0);
    rud.FieldWriteNamedDouble("ShadowIntensity", light.GetShadowIntensity());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriteVisibilityAndShading(KRud& rud, const KRudNode& node)
{
    if (!node.GetVisibility())
        rud.FieldWriteNamedString("Hidden", "True");
    const int mode = node.GetShadingMode();
    // Modes outside 1 to 5 have no letter and write no field, so they read back as 0.
    if (mode >= 1 && mode <= 5)
        rud.FieldWriteNamedChar("Shading", kShadingLetters[mode - 1]);
}

void KRudWriteCulling(KRud& rud, const KRudNode& node)
{
    const int type = node.mCullingType;
    // Unlike shading, this field is written even for the default. A type out of range is written
    // as "CullingOff", which also keeps the index inside the table.
    rud.FieldWriteNamedString("Culling", kCullingWords[type >= 0 && type < 3 ? type : 0]);
}

}  // namespace rudsdk_20102
