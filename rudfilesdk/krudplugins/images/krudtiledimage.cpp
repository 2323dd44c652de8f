/*
 * Holds the one definition of KRudTiledImage's static class id.
 */
#include "rudfilesdk/krudplugins/images/krudtiledimage.h"

namespace rudsdk_20102 {

KRudClassId KRudTiledImage::ClassId;

}  // namespace rudsdk_20102
