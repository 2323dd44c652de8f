#ifndef TESTS_FORMATS_RUD_KRUDRUD6READFIXTURE_H
#define TESTS_FORMATS_RUD_KRUDRUD6READFIXTURE_H

// A fixture that writes an RUD file into a folder of its own and reads it
// into a scene with the reader of its version, with a helper for the object
// tables of small scenes.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud6fullscene.h"

namespace rudsdk_20102 {
namespace rud6test {

// (type word, full name, sub-type) of an object with an empty block.
using ObjectRow = std::array<const char*, 3>;

// "Definitions" and "Objects" of the rows, in the order of their type words'
// first appearance.
inline void WriteObjects(KRud& rud, const std::vector<ObjectRow>& objects)
{
    std::vector<std::string> types;
    for (const ObjectRow& object : objects) {
        if (std::find(types.begin(), types.end(), object[0]) == types.end())
            types.push_back(object[0]);
    }
    Block(rud, "Definitions", [&](KRud& r) {
        for (const std::string& type : types)
            ObjectType(r, type.c_str(), 1);
    });
    Block(rud, "Objects", [&](KRud& r) {
        for (const ObjectRow& object : objects)
            Object(r, object[0], object[1], object[2], [](KRud&) {});
    });
}

template <class Reader, int Version>
class KRudReadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        mReader = std::make_unique<Reader>(*mManager, nullptr, 0);
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString());
        static int counter = 0;
        mFolder = KPathGetTempDirectory().Buffer() + std::string("rudread_") +
                  std::to_string(getpid()) + "_" + std::to_string(++counter) + "/";
        mkdir(mFolder.c_str(), 0700);
        mkdir((mFolder + "sub").c_str(), 0700);
    }
    void TearDown() override
    {
        for (const std::string& path : mPaths)
            remove(path.c_str());
        // The media folder the embedded files were extracted to.
        rmdir((mFolder + "sub/scene.rdm").c_str());
        rmdir((mFolder + "sub").c_str());
        rmdir(mFolder.c_str());
        mReader.reset();
        mManager->Destroy();
    }

    // A path in the fixture's folder, removed at the end.
    std::string Path(const char* name)
    {
        mPaths.push_back(mFolder + name);
        return mPaths.back();
    }

    // Opens the file and takes its parsed read options (the caller
    // destroys them).
    KRudStreamOptionsRudReader* Open(const std::string& path)
    {
        EXPECT_TRUE(mReader->FileOpen(path.c_str())) << mReader->GetLastErrorString();
        return mReader->GetReadOptions(nullptr, true);
    }

    // Writes content as "sub/scene.rud" in the form and reads it; the
    // read's result.
    bool Read(const Writer& content, Form form = Form::eBINARY)
    {
        return ReadAt(Path("sub/scene.rud"), content, form);
    }

    // The same with the file at path.
    bool ReadAt(const std::string& path, const Writer& content, Form form = Form::eBINARY)
    {
        EXPECT_TRUE(WriteFile(path, form, content, {}, nullptr, Version));
        return ReadPath(path);
    }

    // Reads the file into mScene; the read's result.
    bool ReadPath(const std::string& path)
    {
        KRudStreamOptionsRudReader* options = Open(path);
        if (!options)
            return false;
        const bool read = mReader->Read(mScene, options);
        options->Destroy();
        return read;
    }

    KRudNode* Node(const char* fullName) const
    {
        return KRudCast<KRudNode>(mReader->FindObject(fullName));
    }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::unique_ptr<Reader> mReader;
    std::string mFolder;
    std::vector<std::string> mPaths;
};

using KReaderRud6ReadFixture = KRudReadFixture<KRudReaderRud6, 6100>;

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6READFIXTURE_H
