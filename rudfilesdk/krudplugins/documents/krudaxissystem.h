#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDAXISSYSTEM_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDAXISSYSTEM_H

// KRudAxisSystem: which axis of a scene is up, which is front, and whether
// the three make a right- or a left-handed system.
//
// Axes are indices (0 X, 1 Y, 2 Z), each with a sign of +1 or -1. A system
// is built from three small codes: the up vector (+-1 X, +-2 Y, +-3 Z), the
// front vector (+-1 or +-2: the first or the second of the two axes that are
// not up, in increasing order) and the handedness (0 right, other left).
// The third axis takes the sign that gives the requested handedness.
// Scenes only record their system; nothing here converts geometry.

namespace rudsdk_20102 {

class KRudAxisSystem {
public:
    // A code of neither +-1, +-2 nor +-3 for up is read as its magnitude
    // less one and never indexes anything; a front code other than +-2
    // picks the first remaining axis.
    KRudAxisSystem(int upVector, int frontVector, int coordSystem);
    KRudAxisSystem(const KRudAxisSystem& other) = default;
    KRudAxisSystem& operator=(const KRudAxisSystem& other) = default;
    virtual ~KRudAxisSystem() = default;

    // The up vector's code (1 X, 2 Y, 3 Z) without its sign, which goes to
    // sign. An up axis outside 0..2 reads as Y.
    int GetUpVector(int& sign) const;
    // 0 right-handed, 1 left-handed.
    int GetCoorSystem() const;

    // The predefined systems. Each convention is kept under more than one
    // name: the users of a name rely on it, not on its value's twin.
    // Z up, front -Y, right-handed.
    static const KRudAxisSystem ZUpRightHanded;
    static const KRudAxisSystem ZUpRightHandedFrontNegativeY;
    // Y up, front Z, right-handed: the default of new global settings, the
    // system imports start from, and the plain convention.
    static const KRudAxisSystem SceneDefault;
    static const KRudAxisSystem ImportDefault;
    static const KRudAxisSystem YUpRightHanded;
    // Y up, front Z, left-handed.
    static const KRudAxisSystem YUpLeftHanded;
    static const KRudAxisSystem YUpLeftHandedFrontZ;

    int mUpAxis;
    int mUpSign;
    int mFrontAxis;
    int mFrontSign;
    int mCoorAxis;
    int mCoorSign;

private:
    // The sign that the up and front axes' order gives the third axis.
    int AxisOrderSign() const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDAXISSYSTEM_H
