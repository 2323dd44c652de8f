// Internal to the fuzz targets: arbitrary bytes read as a scene by one
// reader (an RUD reader of one major version, or another format's). The
// reader opens them from memory, answers its read options with a parse and
// reads the whole scene. One manager,
// made before fuzzing starts, serves every input; all that an input made
// is destroyed after it.
#ifndef FUZZ_RUDSCENEREADFUZZ_H
#define FUZZ_RUDSCENEREADFUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudscenereadfuzz {

using namespace rudsdk_20102;

inline KRudSdkManager*& Manager()
{
    static KRudSdkManager* manager = nullptr;
    return manager;
}

// The manager goes before the statics it was built on.
inline int Initialize()
{
    Manager() = KRudSdkManager::Create();
    atexit([] { Manager()->Destroy(); });
    return 0;
}

// Runs body with a new Reader: the RUD readers are made with an importer
// (none here), the others without.
template <class Reader, class Body>
void WithReader(KRudSdkManager& manager, Body body)
{
    if constexpr (std::is_constructible_v<Reader, KRudSdkManager&, std::nullptr_t, int>) {
        Reader reader(manager, nullptr, 0);
        body(reader);
    } else {
        Reader reader(manager, 0);
        body(reader);
    }
}

template <class Reader>
int ReadScene(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;  // the memory stream takes no empty fixed block
    KMemoryFile* stream = new (std::nothrow) KMemoryFile;
    if (!stream || !stream->SetBuffer(const_cast<uint8_t*>(data), size, false)) {
        delete stream;
        return 0;
    }
    KRudSdkManager* manager = Manager();
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        WithReader<Reader>(*manager, [&](Reader& reader) {
            if (reader.FileOpenStream(stream)) {
                if (KRudStreamOptions* options = reader.GetReadOptions(true)) {
                    reader.Read(scene, options);
                    options->Destroy();
                }
            }
        });
    }
    manager->DestroyAllObjects(nullptr, false);
    return 0;
}

}  // namespace rudscenereadfuzz

#endif  // FUZZ_RUDSCENEREADFUZZ_H
