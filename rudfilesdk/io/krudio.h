#ifndef RUDFILESDK_IO_KRUDIO_H
#define RUDFILESDK_IO_KRUDIO_H

// KRudIO: what the importer and the exporter share: the file name they were
// initialised with, an error object over the table below, and the warnings
// copied from the last reader or writer they ran.
//
// Operations report failure by their result and leave a code of EError in
// the error object; some keep a text of their own in place of the table's
// (a reader's message, or the RUD version that is not supported). No
// exception leaves them: one that memory ran out for fails with
// eOUT_OF_MEMORY (RunGuarded).

#include <utility>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudguardedcall.h"
#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudIOPluginRegistry;

class KRudIO : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudIO)

public:
    enum EError {
        eFILE_CORRUPTED,
        eFILE_VERSION_NOT_SUPPORTED_YET,
        eFILE_VERSION_NOT_SUPPORTED_ANYMORE,
        eFILE_NOT_OPENED,
        eFILE_NOT_CREATED,
        eOUT_OF_DISK_SPACE,
        eUNINITIALIZED_FILENAME,
        eUNIDENTIFIED_ERROR,
        eINDEX_OUT_OF_RANGE,
        ePASSWORD_ERROR,
        eSTREAM_OPTIONS_NOT_SET,
        eEMBEDDED_OUT_OF_MEMORY,
        eOUT_OF_MEMORY,
        eERROR_COUNT
    };

    KError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    void GetWarnings(KString& warnings) const { warnings = mWarnings; }

    // Stores the name; true.
    virtual bool SetFileName(const char* fileName);
    virtual KString GetFileName() const { return mFileName; }

    // The reader format the manager's plug-in registry finds for the name's
    // extension; the registry's native (RUD) format when it finds none.
    int DetectFileFormat(const char* fileName) const;

protected:
    KRudIO(KRudObjectRegistrar* manager, const char* name);
    ~KRudIO() override = default;

    // The manager's plug-in registry; null without one.
    KRudIOPluginRegistry* GetIOPluginRegistry() const;
    // The reader format, or with writer the writer format, the registry
    // finds for the name's extension; the native (RUD) one when it finds
    // none; -1 without a registry.
    int DetectFormat(const char* fileName, bool writer) const;

    // The work of a public operation: its result, or false when an
    // exception leaves it, with eOUT_OF_MEMORY (std::bad_alloc) or
    // eUNIDENTIFIED_ERROR and the exception's text, once abandon has undone
    // what the work left half done.
    template <class Work, class Abandon = KRudNothingToAbandon>
    bool RunGuarded(Work&& work, Abandon&& abandon = {}) noexcept
    {
        return KRudGuardedCall(mError, {eOUT_OF_MEMORY, eUNIDENTIFIED_ERROR}, std::forward<Work>(work),
                               std::forward<Abandon>(abandon));
    }

    KError mError;
    KString mFileName;
    KString mWarnings;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIO_H
