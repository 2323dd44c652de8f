/*
 * Gives a display layer its four properties with their defaults: light grey, shown, not frozen and
 * not drawn as a box.
 */
#include "rudfilesdk/krudplugins/documents/kruddisplaylayer.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudDisplayLayer::ClassId;

bool KRudDisplayLayer::ConstructProperties(bool forceSet)
{
    KRudCollectionExclusive::ConstructProperties(forceSet);
    rudDouble3 grey;
    grey[0] = grey[1] = grey[2] = 0.8;
    // The colour type is passed explicitly, since three doubles alone do not say that they are a
    // colour.
    Color.StaticInit(this, "Color", KRudGetDataType(eDT_COLOR), grey, forceSet);
    Show.StaticInit(this, "Show", true, forceSet);
    Freeze.StaticInit(this, "Freeze", false, forceSet);
    LODBox.StaticInit(this, "LODBox", false, forceSet);
    return true;
}

}  // namespace rudsdk_20102
