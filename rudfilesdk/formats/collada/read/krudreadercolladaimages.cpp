// KRudReaderCollada: images, the files that textures show.
//
// An image names its file with a URI ("file:///D|/maps/wood.png",
// "file://localhost/home/u/wood.png", "file:/home/u/wood.png",
// "maps/a%20b.png"). The texture takes it as a path of this system: the
// scheme taken from the start only, the authority of a "file:" URI this
// machine's when it is empty or "localhost" (another one is read as the
// start of a path, as some writers mean it), escapes of the path decoded,
// an old drive-letter form ("D|") written as a drive ("D:"). A relative
// reference is relative to the document. Only a URI that names no local
// file ("http:") is warned of.
#include <cctype>
#include <cstring>
#include <string>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudmapimage.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The text with each "%XX" escape replaced by its byte; a '%' that starts
// no escape, and an escaped NUL, stay as written.
KString DecodeEscapes(const KString& text)
{
    const char* p = text.Buffer();
    const int length = static_cast<int>(text.GetLen());
    // Decoding never lengthens the text: it is written in one block.
    std::string decoded;
    decoded.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int high = p[i] == '%' && i + 2 < length ? HexValue(p[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(p[i + 2]) : -1;
        if (low >= 0 && (high | low) != 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += p[i];
        }
    }
    return KString(decoded.data(), decoded.size());
}

bool StartsWith(const KString& text, const char* prefix)
{
    return text.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

// Whether path starts with a drive letter and '|' or ':' ("D|/maps").
bool HasDrive(const KString& path)
{
    return path.GetLen() >= 2 && std::isalpha(static_cast<unsigned char>(path.Buffer()[0])) &&
           (path.Buffer()[1] == '|' || path.Buffer()[1] == ':');
}

// The length of uri's scheme ("file", "http") before its ':'; 0 for a
// reference without one. A drive letter ("D:/maps") is no scheme.
int SchemeLength(const KString& uri)
{
    const char* p = uri.Buffer();
    if (!std::isalpha(static_cast<unsigned char>(p[0])))
        return 0;
    int length = 1;
    while (std::isalnum(static_cast<unsigned char>(p[length])) || p[length] == '+' ||
           p[length] == '-' || p[length] == '.')
        ++length;
    return p[length] == ':' && length > 1 ? length : 0;
}

// The path of a "file:" URI from what follows "file:": "///home/u/a.png",
// "//localhost/home/u/a.png" and "/home/u/a.png" name "/home/u/a.png";
// a drive may follow the slash ("///D|/maps").
KString FileUriPath(const KString& rest)
{
    if (!StartsWith(rest, "//"))
        return rest;
    KString path = rest.MidToEnd(2);
    constexpr char kLocalHost[] = "localhost/";
    if (path.Left(static_cast<int>(sizeof kLocalHost) - 1).Lower() == kLocalHost)
        path = path.MidToEnd(static_cast<int>(sizeof kLocalHost) - 2);
    if (StartsWith(path, "/") && HasDrive(path.MidToEnd(1)))
        path = path.MidToEnd(1);
    return path;
}

}  // namespace

bool KRudReaderCollada::ReadImageElement(ColladaXml::Element* image)
{
    const KString id = ColladaXml::GetAttribute(image, "id");
    ColladaXml::Element* initFrom = ColladaXml::FindChild(image, "init_from");
    if (!initFrom && ColladaXml::FindChild(image, "data")) {
        Warn(KString("Image ") + KRudQuotedText(id) + " holds its pixels in the document (<data>), which is not read");
        return true;
    }
    if (!initFrom) {
        Error(KString("Image ") + KRudQuotedText(id) + " has no input file.", image);
        return false;
    }
    const KString uri = ColladaXml::GetContent(initFrom);
    const int schemeLength = SchemeLength(uri);
    const KString scheme = uri.Left(schemeLength).Lower();
    const bool local = schemeLength == 0 || scheme == "file";
    KString path = uri;
    if (scheme == "file")
        path = DecodeEscapes(FileUriPath(uri.MidToEnd(schemeLength + 1)));
    else if (local)
        path = DecodeEscapes(StartsWith(uri, "./") ? uri.MidToEnd(2) : uri);
    if (HasDrive(path) && path.Buffer()[1] == '|')
        path = path.Left(1) + ":" + path.MidToEnd(2);

    // The textures showing the image take its name: a sampler's sid names
    // no texture, and writers make theirs from the image's name.
    const KString name = ColladaXml::GetAttribute(image, "name");
    KRudTexture* texture = KRudTexture::Create(mManager, (name.IsEmpty() ? id : name).Buffer());
    if (!texture || mRead->mShadingTemplates.Add(texture) < 0) {
        if (texture)
            texture->Destroy();
        return false;
    }
    // A relative path is the document's: the file is looked for beside it
    // alone (KRudMapImagePath); it stays the relative name as the file
    // gives it. An absolute one is also given relative to the program's
    // folder.
    if (!local) {
        texture->SetFileName(path.Buffer());
        Warn(KString("Image file path ") + KRudQuotedText(path) +
             " names no local file. Some textures might not be loaded.");
    } else {
        const KString folder = KPathGetFolder(KPathGetFullPath(GetFileName().Buffer()).Buffer());
        KString missing;
        const KString found = KRudMapImagePath(folder.Buffer(), path.Buffer(), missing);
        if (!missing.IsEmpty())
            Warn(missing);
        const bool relative = KRudPathIsRelative(path.Buffer());
        texture->SetFileName(relative ? found.Buffer() : path.Buffer());
        texture->SetRelativeFileName(
            relative ? path.Buffer() : KRudPathGetRelativeFilePath(ModuleDirectory(), path.Buffer()).Buffer());
    }
    if (!mRead->mImages.Insert(id.Buffer(), texture))
        WarnRepeatedId(image, id.Buffer());
    return true;
}

const char* KRudReaderCollada::ModuleDirectory()
{
    if (mRead->mModuleDirectory.IsEmpty())
        mRead->mModuleDirectory = KRudGetModuleDirectory();
    return mRead->mModuleDirectory.Buffer();
}

}  // namespace rudsdk_20102
