#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALLIGHTSETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALLIGHTSETTINGS_H

// KRudGlobalLightSettings: a scene's ambient light, fog and shadows.
//
// A plain settings object (no properties) that the scene owns; readers and
// writers move its values to and from a file's global settings. The fog
// range stays ordered (0 <= start <= end) and the shadow intensity within
// 0..300 whatever is set. Shadow planes are kept by value.

#include <memory>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KError;

// A plane that receives shadows: enabled, through origin, facing normal.
struct KRudShadowPlane {
    bool mEnable = true;
    KRudVector4 mOrigin{0.0, 0.0, 0.0, 0.0};
    KRudVector4 mNormal{0.0, 1.0, 0.0, 0.0};
};

class KRudGlobalLightSettings {
public:
    // Error codes of GetError.
    enum EError { eINDEX_OUT_OF_RANGE = 0, eERROR_COUNT };

    // Ambient (0.4, 0.4, 0.4, 0), no fog, fog colour (1, 1, 1, 0), fog mode
    // 0 from 0.3 to 1000 at density 0.002, no shadows, intensity 0, no
    // shadow planes.
    KRudGlobalLightSettings();
    ~KRudGlobalLightSettings();
    KRudGlobalLightSettings(const KRudGlobalLightSettings&) = delete;
    // Every value and a copy of every shadow plane; the error stays.
    KRudGlobalLightSettings& operator=(const KRudGlobalLightSettings& other);

    void SetAmbientColor(const KRudColor& color);
    KRudColor GetAmbientColor() const;

    void SetFogEnable(bool enable);
    bool GetFogEnable() const;
    void SetFogColor(const KRudColor& color);
    KRudColor GetFogColor() const;
    void SetFogMode(int mode);
    int GetFogMode() const;
    void SetFogDensity(double density);
    double GetFogDensity() const;
    // The start is at most the end and at least 0.
    void SetFogStart(double start);
    double GetFogStart() const;
    // The end is at least the start.
    void SetFogEnd(double end);
    double GetFogEnd() const;

    void SetShadowEnable(bool enable);
    bool GetShadowEnable() const;
    // Kept within 0..300.
    void SetShadowIntensity(double intensity);
    double GetShadowIntensity() const;

    // Appends a copy.
    void AddShadowPlane(const KRudShadowPlane& plane);
    int GetShadowPlaneCount() const;
    // The stored plane; null, with eINDEX_OUT_OF_RANGE, outside
    // 0..count - 1. Valid until planes are added or removed.
    KRudShadowPlane* GetShadowPlane(int index);
    void RemoveAllShadowPlanes();

    // Every value back to its default, the planes removed.
    void RestoreDefaultSettings();

    KError& GetError();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALLIGHTSETTINGS_H
