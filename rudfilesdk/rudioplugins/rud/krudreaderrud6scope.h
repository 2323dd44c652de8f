// Internal header of the RUD plug-in: what one call of the RUD 6 reader
// borrows and gives back.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD6SCOPE_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD6SCOPE_H

#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {

// For the length of a call the reader holds the call's stream options and,
// for an embedded read, the caller's field file in place of its own. Restore
// (or the destructor) gives both back.
class KRudReaderRud6CallScope {
public:
    KRudReaderRud6CallScope(KRudReaderRud6& reader, KRudStreamOptionsRudReader* options,
                            KRud* embedded)
        : mReader(reader), mOwnRud(reader.mRud), mEmbedded(embedded != nullptr)
    {
        reader.mStreamOptions = options;
        if (embedded)
            reader.mRud = embedded;
    }
    ~KRudReaderRud6CallScope() { Restore(); }
    KRudReaderRud6CallScope(const KRudReaderRud6CallScope&) = delete;
    KRudReaderRud6CallScope& operator=(const KRudReaderRud6CallScope&) = delete;

    bool IsEmbedded() const { return mEmbedded; }
    void Restore()
    {
        mReader.mRud = mOwnRud;
        mReader.mStreamOptions = nullptr;
    }

private:
    KRudReaderRud6& mReader;
    KRud* mOwnRud;
    bool mEmbedded;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDREADERRUD6SCOPE_H
