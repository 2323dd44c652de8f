/*
 * Holds the single table of hooks the process shares, null at first and replaced whole by each
 * set.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"

namespace rudsdk_20102 {

namespace {

KRudLayerContainerHooks sHooks = {};

}  // namespace

void KRudSetLayerContainerHooks(const KRudLayerContainerHooks& hooks)
{
    sHooks = hooks;
}

const KRudLayerContainerHooks& KRudGetLayerContainerHooks()
{
    return sHooks;
}

}  // namespace rudsdk_20102
