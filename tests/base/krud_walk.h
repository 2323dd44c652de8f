#ifndef TESTS_BASE_KRUD_WALK_H
#define TESTS_BASE_KRUD_WALK_H

// Reads a whole field file: every field, instance and value of a block with
// every kind of read, entering nested blocks. Every byte handed out is
// touched, so a read outside the data shows under the address sanitizer.
// Shared by the damaged-file tests and the fuzz target.

#include <cstring>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfieldblock.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

namespace krudtest {

inline unsigned Touch(const void* pData, size_t pSize) {
    unsigned sum = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(pData);
    for (size_t i = 0; pData && i < pSize; ++i) sum += bytes[i];
    return sum;
}

// One value read of kind pKind (0 to 13); returns something derived from it.
inline unsigned ReadValue(rudsdk_20102::KRud& pRud, int pKind) {
    int count = 0;
    switch (pKind) {
    case 0: return static_cast<unsigned>(pRud.FieldReadChar());
    case 1: return static_cast<unsigned>(pRud.FieldReadByte());
    case 2: return static_cast<unsigned>(pRud.FieldReadShort());
    case 3: return static_cast<unsigned>(pRud.FieldReadInt());
    case 4: return static_cast<unsigned>(pRud.FieldReadLongLong());
    case 5: return pRud.FieldReadFloat() > 0.0f;
    case 6: return pRud.FieldReadDouble() > 0.0;
    case 7: {
        const char* text = pRud.FieldReadString();
        return Touch(text, strlen(text) + 1);
    }
    case 8: {
        const void* data = pRud.FieldReadRaw(count);
        return Touch(data, static_cast<size_t>(count));
    }
    case 9: {
        const double* data = pRud.FieldReadDoubleArray(count);
        return Touch(data, sizeof(double) * static_cast<size_t>(count));
    }
    case 10: {
        const float* data = pRud.FieldReadFloatArray(count);
        return Touch(data, sizeof(float) * static_cast<size_t>(count));
    }
    case 11: {
        const int* data = pRud.FieldReadIntArray(count);
        return Touch(data, sizeof(int) * static_cast<size_t>(count));
    }
    case 12: {
        const bool* data = pRud.FieldReadBoolArray(count);
        unsigned sum = 0;
        for (int i = 0; i < count; ++i) sum += data[i];
        return sum;
    }
    default: {
        const unsigned char* data = pRud.FieldReadByteArray(count);
        return Touch(data, static_cast<size_t>(count)) +
               static_cast<unsigned>(pRud.FieldReadTime().Get());
    }
    }
}
constexpr int kReadKinds = 14;

// Walks the current block and, down to pMaxDepth levels, its nested blocks.
inline unsigned WalkBlock(rudsdk_20102::KRud& pRud, int pMaxDepth) {
    using namespace rudsdk_20102;
    unsigned sum = 0;
    KRudFieldBlock* block = pRud.GetImpl().mCurrentBlock;
    if (!block) return 0;
    for (int f = 0; f < block->GetFieldCount(); ++f) {
        const KString name = block->GetField(f)->mName;
        const int instances = pRud.FieldGetInstanceCount(name.Buffer());
        for (int n = 0; n < instances; ++n) {
            for (int kind = 0; kind < kReadKinds; ++kind) {
                if (!pRud.FieldReadBeginInstance(name.Buffer(), n)) break;
                sum += static_cast<unsigned>(pRud.FieldReadGetType());
                while (pRud.FieldReadGetRemain() > 0) sum += ReadValue(pRud, kind);
            }
            if (pMaxDepth <= 0 || !pRud.FieldReadBeginInstance(name.Buffer(), n)) continue;
            // A child that failed to parse stays current until it is left;
            // what it holds is read all the same.
            pRud.FieldReadBlockBegin();
            if (pRud.GetImpl().mCurrentBlock != block) {
                sum += WalkBlock(pRud, pMaxDepth - 1);
                pRud.FieldReadBlockEnd();
            }
        }
    }
    return sum;
}

// Walks every section of an opened file.
inline unsigned WalkFile(rudsdk_20102::KRud& pRud, int pMaxDepth) {
    unsigned sum = WalkBlock(pRud, pMaxDepth);
    for (int section = 1; section <= pRud.ProjectGetExtensionSectionCount(); ++section) {
        pRud.ProjectCloseSection();
        if (pRud.ProjectOpenSection(section)) sum += WalkBlock(pRud, pMaxDepth);
    }
    return sum;
}

}  // namespace krudtest

#endif  // TESTS_BASE_KRUD_WALK_H
