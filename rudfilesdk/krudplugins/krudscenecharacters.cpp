// KRudScene: characters made in the scene.

#include "rudfilesdk/krudplugins/krudcharacter.h"
#include "rudfilesdk/krudplugins/krudscene.h"

namespace rudsdk_20102 {

int KRudScene::CreateCharacter(const char* name)
{
    if (!KRudCharacter::Create(this, name))
        return -1;
    return GetSrcObjectCount<KRudCharacter>(this) - 1;
}

}  // namespace rudsdk_20102
