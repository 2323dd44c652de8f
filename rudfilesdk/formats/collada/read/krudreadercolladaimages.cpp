// KRudReaderCollada: images, the files that textures show.
//
// An image names its file with a URI ("file:///D|/maps/wood.png",
// "file:///home/u/wood.png", "maps/a%20b.png"). The texture takes it as a
// path of this system: escapes decoded, the scheme taken from the start
// only, an old drive-letter form ("D|") written as a drive ("D:"). A
// relative reference is relative to the document.

#include <cctype>
#include <cstring>
#include <string>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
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
    const KString uri = DecodeEscapes(ColladaXml::GetContent(initFrom));
    KString path;
    if (StartsWith(uri, "file:///")) {
        // A drive letter follows the third slash, a root folder begins with
        // it.
        path = uri.MidToEnd(8);
        if (!HasDrive(path))
            path = uri.MidToEnd(7);
    } else if (StartsWith(uri, "file://")) {
        path = uri.MidToEnd(7);
    } else if (StartsWith(uri, "./")) {
        path = uri.MidToEnd(2);
    } else {
        path = uri;
        Warn(KString("Image file path ") + KRudQuotedText(path) +
             " does not begin with \"./\", \"file://\" or \"file:///\". Some textures might not be "
             "loaded.");
    }
    if (HasDrive(path) && path.Buffer()[1] == '|')
        path = path.Left(1) + ":" + path.MidToEnd(2);

    KRudTexture* texture = KRudTexture::Create(mManager, id.Buffer());
    if (!texture || mRead->mShadingTemplates.Add(texture) < 0) {
        if (texture)
            texture->Destroy();
        return false;
    }
    // A relative path is the document's: the file is looked for beside it,
    // then from the working folder; it stays the relative name as the file
    // gives it. An absolute one is also given relative to the program's
    // folder.
    if (KRudPathIsRelative(path.Buffer())) {
        const KString besideDocument =
            KPathJoinAndClean(KPathGetFolder(GetFileName().Buffer()).Buffer(), path.Buffer());
        const bool fromWorkingFolder =
            !KRudFileExists(besideDocument.Buffer()) && KRudFileExists(path.Buffer());
        texture->SetFileName(fromWorkingFolder ? path.Buffer() : besideDocument.Buffer());
        texture->SetRelativeFileName(path.Buffer());
    } else {
        texture->SetFileName(path.Buffer());
        texture->SetRelativeFileName(KRudPathGetRelativeFilePath(ModuleDirectory(), path.Buffer()).Buffer());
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
