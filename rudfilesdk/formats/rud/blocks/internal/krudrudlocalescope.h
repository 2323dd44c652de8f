#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLOCALESCOPE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLOCALESCOPE_H

// Internal to the RUD readers and writers: the numeric locale of a read or
// a write.
//
// Numbers in RUD text use a decimal point whatever the caller's locale, so
// a read or a write runs with LC_NUMERIC "C". The caller's locale comes
// back when the scope ends, whatever the read or write did.

#include <clocale>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudNumericLocaleScope {
public:
    KRudNumericLocaleScope()
    {
        const char* current = setlocale(LC_NUMERIC, nullptr);
        mSaved = current ? current : "C";
        setlocale(LC_NUMERIC, "C");
    }
    ~KRudNumericLocaleScope() { setlocale(LC_NUMERIC, mSaved.Buffer()); }
    KRudNumericLocaleScope(const KRudNumericLocaleScope&) = delete;
    KRudNumericLocaleScope& operator=(const KRudNumericLocaleScope&) = delete;

private:
    KString mSaved;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLOCALESCOPE_H
