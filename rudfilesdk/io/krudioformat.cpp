/*
 * Keeps the pointer to the built-in format list and turns a plug-in's lists into answers to
 * information requests.
 */
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

// Set to null before any constructor runs, so a registration in another file cannot be overwritten
// by this initializer.
const KRudBuiltInFormats* sBuiltInFormats = nullptr;

}  // namespace

KRudBuiltInFormatsRegistration::KRudBuiltInFormatsRegistration(const KRudBuiltInFormats& formats)
{
    // Only the address is kept, and a later registration replaces an earlier one.
    sBuiltInFormats = &formats;
}

const KRudBuiltInFormats* KRudGetBuiltInFormats() { return sBuiltInFormats; }

const void* KRudAnswerPluginInfo(const KRudIOPluginInfoLists& lists, int request, int index)
{
    // Static, because the caller gets its address.
    static const unsigned char kIsRud = 1;
    switch (request) {
    case eINFO_EXTENSIONS:
        return lists.mExtensions;
    case eINFO_DESCRIPTIONS:
        return lists.mDescriptions;
    case eINFO_VERSIONS:
        // With mVersionFormats 1, index 0 gets the versions and index 1 gets null.
        return index >= 0 && index < lists.mVersionFormats ? lists.mVersions : nullptr;
    case eINFO_IS_RUD:
        return lists.mIsRud ? &kIsRud : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace rudsdk_20102
