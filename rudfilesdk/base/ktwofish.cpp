/*
 * Enciphers and deciphers single blocks with nettle's Twofish, both directions reading the one key
 * schedule the constructor expands.
 */
#include "rudfilesdk/base/ktwofish.h"

#include <nettle/twofish.h>

namespace rudsdk_20102 {

// Defined here so that the header needs no nettle type.
struct KTwofish::Schedule {
    twofish_ctx mContext;
};

KTwofish::KTwofish(const unsigned char* pKey) : mSchedule(new Schedule) {
    twofish128_set_key(&mSchedule->mContext, pKey);
}

KTwofish::~KTwofish() {
    delete mSchedule;
}

void KTwofish::Encipher(const unsigned char* pIn, unsigned char* pOut) const {
    // nettle takes the destination before the source.
    twofish_encrypt(&mSchedule->mContext, TWOFISH_BLOCK_SIZE, pOut, pIn);
}

void KTwofish::Decipher(const unsigned char* pIn, unsigned char* pOut) const {
    twofish_decrypt(&mSchedule->mContext, TWOFISH_BLOCK_SIZE, pOut, pIn);
}

}  // namespace rudsdk_20102
