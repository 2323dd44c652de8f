#ifndef RUDFILESDK_IO_KRUDSTREAMOPTIONSRUD_H
#define RUDFILESDK_IO_KRUDSTREAMOPTIONSRUD_H

// The options of the RUD readers and writers.
//
// Besides their option properties they carry what the file says about
// itself: the list of its takes and its document information. A reader's
// GetReadOptions fills both from the file; the importer reads them back
// and, on later imports, hands its own copies in again. The options own
// their take infos and document information: Reset and Destroy end them,
// and a clone gets copies of its own.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/io/krudstreamoptions.h"

namespace rudsdk_20102 {

class KRudDocumentInfo;
class KRudTakeInfo;

// What the reader and the writer options share; no class of its own.
class KRudStreamOptionsRud : public KRudStreamOptions {
public:
    // Ends the take infos and the document information, clears the other
    // options like the base, then sets every "Bool" option to true.
    void Reset() override;

    int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }
    // Null outside the list.
    KRudTakeInfo* GetTakeInfo(int index) const;
    const KArrayTemplate<KRudTakeInfo*>& GetTakeInfos() const { return mTakeInfos; }
    // Appends a copy of info; false when memory runs out.
    bool AddTakeInfo(const KRudTakeInfo& info);
    // Replaces the list by copies of infos, in order.
    bool SetTakeInfos(const KArrayTemplate<KRudTakeInfo*>& infos);

    KRudDocumentInfo* GetDocumentInfo() const { return mDocumentInfo; }
    // The options own info from now on (null for none); the one held
    // before is destroyed.
    void SetDocumentInfo(KRudDocumentInfo* info);

    // The type-2 clone with copies of the take infos and the document
    // information; null for other types.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudStreamOptionsRud(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptions(manager, name)
    {
    }
    ~KRudStreamOptionsRud() override = default;

    // Ends the take infos and the document information, then the object.
    void Destruct(bool recursive, bool dependents) override;

private:
    KArrayTemplate<KRudTakeInfo*> mTakeInfos;  // owned
    KRudDocumentInfo* mDocumentInfo = nullptr;  // owned
};

class KRudStreamOptionsRudReader : public KRudStreamOptionsRud {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsRudReader)

protected:
    KRudStreamOptionsRudReader(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsRud(manager, name)
    {
    }
};

class KRudStreamOptionsRudWriter : public KRudStreamOptionsRud {
    KRUD_OBJECT_DECLARE(KRudStreamOptionsRudWriter)

protected:
    KRudStreamOptionsRudWriter(KRudObjectRegistrar* manager, const char* name)
        : KRudStreamOptionsRud(manager, name)
    {
    }
    // Writer options start reset even when made from a source object.
    bool ConstructOptions(KRudObject* source) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDSTREAMOPTIONSRUD_H
