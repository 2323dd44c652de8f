// KRudScene: characters, control-set plugs and character poses made in the
// scene.

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

namespace {

// A new T joined to scene; its index among the scene's T members, -1 when
// it cannot be made.
template <class T>
int CreateMember(KRudScene* scene, const char* name)
{
    if (!T::Create(scene, name))
        return -1;
    return KRudObject::GetSrcObjectCount<T>(scene) - 1;
}

}  // namespace

int KRudScene::CreateCharacter(const char* name)
{
    return CreateMember<KRudCharacter>(this, name);
}

int KRudScene::CreateControlSetPlug(const char* name)
{
    return CreateMember<KRudControlSetPlug>(this, name);
}

int KRudScene::CreateCharacterPose(const char* name)
{
    return CreateMember<KRudCharacterPose>(this, name);
}

void KRudScene::DestroyCharacterPose(int index)
{
    if (KRudCharacterPose* pose = GetSrcObject<KRudCharacterPose>(this, index))
        pose->Destroy(false, false);
}

}  // namespace rudsdk_20102
