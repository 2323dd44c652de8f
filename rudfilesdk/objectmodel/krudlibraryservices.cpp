#include "rudfilesdk/objectmodel/krudlibraryservices.h"

namespace rudsdk_20102 {

namespace {
// Set during static initialisation, read by managers afterwards.
const KRudLibraryServices* sServices = nullptr;
}  // namespace

KRudLibraryServicesRegistration::KRudLibraryServicesRegistration(const KRudLibraryServices& services)
{
    sServices = &services;
}

const KRudLibraryServices* KRudGetLibraryServices() { return sServices; }

}  // namespace rudsdk_20102
