#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

namespace rudsdk_20102 {

namespace {

void AddDetail(KRudSdkManager& manager, const char* channel, const char* text)
{
    if (KRudUserNotification* notification = manager.GetUserNotification())
        notification->AddDetail(kColladaNotificationEntry,
                                KStringConcatCString(KString(channel), text).Buffer());
}

}  // namespace

void ColladaAddNotificationError(KRudSdkManager& manager, const char* text)
{
    AddDetail(manager, "ERROR: ", text);
}

void ColladaAddNotificationWarning(KRudSdkManager& manager, const char* text)
{
    AddDetail(manager, "Warning: ", text);
}

}  // namespace rudsdk_20102
