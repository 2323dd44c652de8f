// Shading objects and media of an RUD 6 file: materials, textures, videos
// with their embedded content, and thumbnails. The material, texture and
// thumbnail blocks serve the RUD 7 reader too.

#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmaterialblock.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectcreation.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

namespace {

// Material properties of files before version 102 and what they became;
// the factor, when there is one, is set to 1.
struct KRudOlderMaterialProperty {
    // Name under which the value sits on the material once its properties are read; a row whose
    // older property is missing is skipped.
    const char* mOlder;
    const char* mCurrent;
    // Also picks the value type: a row with a factor carries a three-number vector, a row with
    // nullptr carries a single number.
    const char* mFactor;
    // True for rows that are skipped when the material is a Lambert but not a Phong.
    bool mPhongOnly;
};

const KRudOlderMaterialProperty kOlderMaterialProperties[] = {
    {"Emissive", "EmissiveColor", "EmissiveFactor", false},
    {"Ambient", "AmbientColor", "AmbientFactor", false},
    {"Diffuse", "DiffuseColor", "DiffuseFactor", false},
    {"Specular", "SpecularColor", "SpecularFactor", true},
    {"Shininess", "ShininessExponent", nullptr, true},
    {"Reflectivity", "ReflectionFactor", nullptr, true},
};

// Works on properties already on the material, so it must run after the property block is read.
// Each older value found is copied to its current name, and the older property stays in place.
void CarryOverOlderMaterialProperties(KRudSurfaceLambert& material)
{
    const bool phong = material.Is(KRudSurfacePhong::ClassId);
    for (const KRudOlderMaterialProperty& row : kOlderMaterialProperties) {
        const KRudProperty older = material.FindProperty(row.mOlder);
        if (!older.IsValid() || (row.mPhongOnly && !phong))
            continue;
        // Without a factor only one number is fetched, so just the first element of value is used,
        // as for Shininess.
        const int type = row.mFactor ? eRUD_VECTOR : eRUD_NUMBER;
        double value[3] = {0.0, 0.0, 0.0};
        if (!older.Get(value, type))
            continue;
        material.FindProperty(row.mCurrent).Set(value, type);
        // The factor is overwritten even if the property block has just set it.
        if (row.mFactor) {
            const double one = 1.0;
            material.FindProperty(row.mFactor).Set(&one, eRUD_NUMBER);
        }
    }
    // Opacity is handled apart from the table because its value is inverted, not copied: an
    // opacity of 0.25 becomes a transparency factor of 0.75.
    double opacity = 0.0;
    const KRudProperty opacityProperty = material.FindProperty("Opacity");
    if (opacityProperty.IsValid() && opacityProperty.Get(&opacity, eRUD_NUMBER)) {
        const double transparency = 1.0 - opacity;
        material.FindProperty("TransparencyFactor").Set(&transparency, eRUD_NUMBER);
    }
}

}  // namespace

// The result tells whether the type word belongs here, not whether an object was made: a known
// word whose object could not be created still gives true. Results of the individual block reads
// are not passed on.
bool KRudReaderRud6::ReadShadingObject(KRudDocument& document, const KString& typeWord,
                                       const KString& subType, const KString& name,
                                       const KString& fullName, KRudObject* referenceObject)
{
    KRudObject* object = nullptr;
    if (typeWord == "Material") {
        object = ReadSurfaceMaterial(name, subType, referenceObject);
    } else if (typeWord == "Texture") {
        if ((object = GetOrCreate(KRudTexture::ClassId, referenceObject, name.Buffer())))
            KRudReadTexture(*mRud, mPropertyReader, *static_cast<KRudTexture*>(object));
    } else if (typeWord == "Video") {
        // The video counts as an instance only when the reference object is itself a video;
        // ReadVideo then reads its properties alone.
        if ((object = GetOrCreate(KRudVideo::ClassId, referenceObject, name.Buffer())))
            ReadVideo(*static_cast<KRudVideo*>(object),
                      referenceObject && referenceObject->Is(KRudVideo::ClassId));
    } else if (typeWord == "Thumbnail") {
        if ((object = GetOrCreate(KRudThumbnail::ClassId, referenceObject, name.Buffer())))
            KRudReadThumbnailObject(*mRud, mPropertyReader,
                                    *static_cast<KRudThumbnail*>(object));
    } else {
        return false;
    }
    // The object is registered under its full name before it is connected to the document; a null
    // object gets neither.
    if (object) {
        Register(fullName, object);
        Connect(document, object);
    }
    return true;
}

KRudSurfaceMaterial* KRudReaderRud6::ReadSurfaceMaterial(const KString& name,
                                                         const KString& subType,
                                                         KRudObject* referenceObject)
{
    return KRudReadSurfaceMaterial(*mRud, *mManager, mTemplates, mPropertyReader, name, subType,
                                   referenceObject);
}

// Creates the material or instances the referenced one, then fills it from the current block. Null
// comes back when no material could be made, and nothing after the shading model is read then.
KRudSurfaceMaterial* KRudReadSurfaceMaterial(KRud& rud, KRudSdkManager& manager,
                                             const KRudPropertyTemplateTable& templates,
                                             KRudPropertyBlockReader& properties,
                                             const KString& name, const KString& subType,
                                             KRudObject* referenceObject)
{
    // A block without a version counts as 100, which is below 102, so its older properties are
    // carried over.
    const int version = rud.FieldReadNamedInt("Version", 100);
    // The sub type wins; the field is looked at only when the sub type is empty, and Phong is the
    // last resort.
    const KString shadingModel =
        subType.IsEmpty() ? rud.FieldReadNamedString("ShadingModel", "Phong") : subType;
    KRudSurfaceMaterial* material = nullptr;
    // With a referenced material the shading model word is not used: neither the class nor the
    // ShadingModel property is set from it.
    if (referenceObject && referenceObject->Is(KRudSurfaceMaterial::ClassId)) {
        material = KRudCast<KRudSurfaceMaterial>(KRudGetOrCreate(
            manager, templates, KRudSurfaceMaterial::ClassId, referenceObject, name.Buffer()));
    } else {
        // The upper-case copy serves the comparison only. An unknown word such as "Toon" matches
        // no branch and gives a plain KRudSurfaceMaterial.
        const KString model = shadingModel.Upper();
        KRudClassId classId = KRudSurfaceMaterial::ClassId;
        if (model == "PHONG" || model == "BLINN")
            classId = KRudSurfacePhong::ClassId;
        else if (model == "LAMBERT")
            classId = KRudSurfaceLambert::ClassId;
        material = KRudCast<KRudSurfaceMaterial>(
            KRudGetOrCreate(manager, templates, classId, nullptr, name.Buffer()));
        // The word is stored as the file spells it, so a Blinn material, which shares the Phong
        // class, can still be told from a Phong one.
        if (material)
            material->GetShadingModel().Set(&shadingModel, eRUD_KSTRING);
    }
    if (!material)
        return nullptr;
    // Zero or an absent field leaves the property as creation left it.
    if (rud.FieldReadNamedInt("MultiLayer", 0) != 0) {
        const rudBool1 multiLayer = true;
        material->GetMultiLayer().Set(&multiLayer, eRUD_BOOL);
    }
    properties.ReadPropertiesAndFlags(rud, material);
    // Null for a plain KRudSurfaceMaterial, which therefore gets no carry-over whatever its
    // version.
    KRudSurfaceLambert* lambert = KRudCast<KRudSurfaceLambert>(material);
    if (version < 102 && lambert)
        CarryOverOlderMaterialProperties(*lambert);
    return material;
}

// Every field here is optional, and an absent one leaves the texture's own value untouched. The
// tail fields are applied after the property block.
void KRudReadTexture(KRud& rud, KRudPropertyBlockReader& properties, KRudTexture& texture)
{
    if (rud.FieldReadBegin("TextureName")) {
        // Replaces both the name and the initial name, so the name given at creation lasts only
        // when this field is absent.
        texture.SetNameAndInitialName(KRudRemoveNamePrefix(KString(rud.FieldReadString())).Buffer());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("FileName")) {
        texture.SetFileName(rud.FieldReadString());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("RelativeFilename")) {
        texture.SetRelativeFileName(rud.FieldReadString());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Media")) {
        texture.SetMediaName(KRudRemoveNamePrefix(KString(rud.FieldReadString())).Buffer());
        rud.FieldReadEnd();
    }
    properties.ReadPropertiesAndFlags(rud, &texture, true);
    KRudReadTextureTail(rud, texture);
}

namespace {

// The alpha sources and their words, both ways; the first is the default.
const struct {
    KRudTexture::EAlphaSource mSource;
    const char* mWord;
} kAlphaSourceWords[] = {{KRudTexture::eALPHA_NONE, "None"},
                         {KRudTexture::eRGB_INTENSITY, "RGB_Intensity"},
                         {KRudTexture::eBLACK, "Alpha_Black"}};

}  // namespace

// A word outside the table gives eALPHA_NONE, the source of the first row; the two must stay in
// step.
KRudTexture::EAlphaSource KRudAlphaSourceOf(const KString& word)
{
    for (const auto& row : kAlphaSourceWords) {
        if (word == row.mWord)
            return row.mSource;
    }
    return KRudTexture::eALPHA_NONE;
}

// Takes a plain int, so a number outside the table is possible; it gives "None" and never a null
// pointer.
const char* KRudAlphaSourceWord(int source)
{
    for (const auto& row : kAlphaSourceWords) {
        if (source == row.mSource)
            return row.mWord;
    }
    return kAlphaSourceWords[0].mWord;
}

void KRudReadTextureTail(KRud& rud, KRudTexture& texture)
{
    if (rud.FieldReadBegin("ModelUVTranslation")) {
        // U is read in a statement of its own because C++ does not fix the order in which
        // arguments are evaluated; two reads inside the call could swap U and V.
        const double u = rud.FieldReadDouble();
        texture.SetUVTranslation(KRudVector2(u, rud.FieldReadDouble()));
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("ModelUVScaling")) {
        const double u = rud.FieldReadDouble();
        texture.SetUVScaling(KRudVector2(u, rud.FieldReadDouble()));
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Texture_Alpha_Source")) {
        texture.SetAlphaSource(KRudAlphaSourceOf(KString(rud.FieldReadString())));
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Cropping")) {
        // Values 10, 20, 30, 40 in the file reach the setter as 10, 30, 20, 40.
        int values[4];
        for (int& value : values)
            value = rud.FieldReadInt();
        // The writer stores the four members in order and the setter keeps
        // its second and third arguments crosswise.
        texture.SetCropping(values[0], values[2], values[1], values[3]);
        rud.FieldReadEnd();
    }
}

bool KRudReaderRud6::ReadVideo(KRudVideo& video, bool instance)
{
    const bool properties = ReadPropertiesAndFlags(&video, *mRud, true);
    // An instance stops here, so KRudReadVideoFields is not run on it; for other videos the result
    // comes from those fields alone.
    if (instance)
        return properties;
    return KRudReadVideoFields(*mRud, mManager, video, mWarnings);
}

// True only when the properties were read and the size is not zero; a missing image does not by
// itself make it false.
bool KRudReadThumbnailObject(KRud& rud, KRudPropertyBlockReader& properties,
                             KRudThumbnail& thumbnail)
{
    rud.FieldReadNamedInt("Version", 100);
    thumbnail.SetDataFormat(rud.FieldReadNamedInt("Format", 0));
    thumbnail.SetSize(rud.FieldReadNamedInt("Size", 0));
    rud.FieldReadNamedInt("ImageEncoding", 0);
    // Asked for only after format and size are set, since the thumbnail answers from its own
    // state.
    const int byteCount = thumbnail.GetSizeInBytes();
    // The positive count check also keeps a negative number from turning into a huge vector size
    // in the cast below.
    if (thumbnail.GetSize() != 0 && byteCount > 0 && rud.FieldReadBegin("ImageData")) {
        std::vector<uint8_t> image(static_cast<size_t>(byteCount));
        // The file holds one integer per byte, and the cast keeps the low eight bits: 300 would be
        // stored as 44.
        for (uint8_t& byte : image)
            byte = static_cast<uint8_t>(rud.FieldReadInt());
        thumbnail.SetThumbnailImage(image.data());
        rud.FieldReadEnd();
    }
    // The property read stands first so that it also happens for a thumbnail of size zero; the
    // other way round, the short circuit would skip it.
    return properties.ReadPropertiesAndFlags(rud, &thumbnail, true) && thumbnail.GetSize() != 0;
}

}  // namespace rudsdk_20102
