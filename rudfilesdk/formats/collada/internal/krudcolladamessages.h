// Internal to the Collada plug-ins: how they tell the user about problems.
#ifndef RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H
#define RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H

// The Collada reader and writer report through two channels, both details
// of entry 6 of the manager's user notification: "ERROR: " before a problem
// that as a rule makes the step fail, "Warning: " before one they step
// over. The text goes as built, without a line break added. Nothing is
// reported without a user notification, nor while it has no entry 6.

namespace rudsdk_20102 {

class KRudSdkManager;

// The user-notification entry of the Collada messages.
constexpr int kColladaNotificationEntry = 6;

void ColladaAddNotificationError(KRudSdkManager& manager, const char* text);
void ColladaAddNotificationWarning(KRudSdkManager& manager, const char* text);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H
