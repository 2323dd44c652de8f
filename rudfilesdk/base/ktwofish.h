#ifndef RUDFILESDK_BASE_KTWOFISH_H
#define RUDFILESDK_BASE_KTWOFISH_H

// KTwofish: the Twofish block cipher with a 128-bit key, one 16-byte block
// at a time (electronic codebook). The key schedule is computed once.

namespace rudsdk_20102 {

class KTwofish {
public:
    // pKey: 16 bytes.
    explicit KTwofish(const unsigned char* pKey);
    ~KTwofish();
    KTwofish(const KTwofish&) = delete;
    KTwofish& operator=(const KTwofish&) = delete;

    // pIn and pOut: 16 bytes each; they may be the same block.
    void Encipher(const unsigned char* pIn, unsigned char* pOut) const;
    void Decipher(const unsigned char* pIn, unsigned char* pOut) const;

private:
    struct Schedule;
    Schedule* mSchedule;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTWOFISH_H
