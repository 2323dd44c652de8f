// Internal header of the RUD plug-in: what one call of an RUD reader
// borrows and gives back.
#ifndef RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDCALLSCOPE_H
#define RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDCALLSCOPE_H

#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

namespace rudsdk_20102 {

// For the length of a call the reader holds the call's stream options and,
// for an embedded read, the caller's field file in place of its own. Restore
// (or the destructor) gives both back.
class KRudReaderRudCallScope {
public:
    KRudReaderRudCallScope(KRudReaderRudBase& reader, KRudStreamOptionsRudReader* options,
                           KRud* embedded)
        : mReader(reader), mOwnRud(reader.mRud), mEmbedded(embedded != nullptr)
    {
        reader.mStreamOptions = options;
        if (embedded)
            reader.mRud = embedded;
    }
    ~KRudReaderRudCallScope() { Restore(); }
    KRudReaderRudCallScope(const KRudReaderRudCallScope&) = delete;
    KRudReaderRudCallScope& operator=(const KRudReaderRudCallScope&) = delete;

    bool IsEmbedded() const { return mEmbedded; }
    void Restore()
    {
        mReader.mRud = mOwnRud;
        mReader.mStreamOptions = nullptr;
    }

private:
    KRudReaderRudBase& mReader;
    KRud* mOwnRud;
    bool mEmbedded;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDCALLSCOPE_H
