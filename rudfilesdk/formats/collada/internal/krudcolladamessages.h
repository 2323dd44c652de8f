// Internal to the Collada plug-ins: how they tell the user about problems.
#ifndef RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H
#define RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H

// The Collada reader and writer report through two channels: "ERROR: "
// before a problem that as a rule makes the step fail, "Warning: " before
// one they step over. Each message goes to the plug-in's warnings, a line
// an occurrence, so that GetWarnings tells it as it tells every other
// format's; and, as built, to entry 6 of the manager's user notification,
// when the caller set one that holds that entry.

namespace rudsdk_20102 {

class KRudSdkManager;
class KRudWarnings;
class KString;

// The user-notification entry of the Collada messages.
constexpr int kColladaNotificationEntry = 6;

class KRudColladaMessages {
public:
    // Reports to manager's notification and to warnings, which must both
    // outlive the object.
    KRudColladaMessages(KRudSdkManager& manager, KRudWarnings& warnings) : mManager(manager), mWarnings(warnings) {}

    void Error(const KString& text) const;
    void Warning(const KString& text) const;

private:
    KRudSdkManager& mManager;
    KRudWarnings& mWarnings;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_INTERNAL_KRUDCOLLADAMESSAGES_H
