#include "rudfilesdk/objectmodel/krudioservices.h"

namespace rudsdk_20102 {

namespace {
// Set during static initialisation, read by managers afterwards.
const KRudIOServices* sServices = nullptr;
}  // namespace

KRudIOServicesRegistration::KRudIOServicesRegistration(const KRudIOServices& services)
{
    sServices = &services;
}

const KRudIOServices* KRudGetIOServices() { return sServices; }

}  // namespace rudsdk_20102
