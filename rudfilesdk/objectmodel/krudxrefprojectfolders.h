#ifndef RUDFILESDK_OBJECTMODEL_KRUDXREFPROJECTFOLDERS_H
#define RUDFILESDK_OBJECTMODEL_KRUDXREFPROJECTFOLDERS_H

// KRudXRefProjectFolders: the XRef manager's projects as the project folders
// of a field file (KRud::SetXRefManager), so that media extracted from a
// file go to the "EmbeddedFileProject" or "TemporaryFileProject" folder.

#include "rudfilesdk/base/krudfileservices.h"
#include "rudfilesdk/objectmodel/krudxrefmanager.h"

namespace rudsdk_20102 {

class KRudXRefProjectFolders : public KRudProjectFolders {
public:
    // The manager must outlive this object.
    explicit KRudXRefProjectFolders(const KRudXRefManager& pManager) : mManager(pManager) {}

    const char* GetProjectFolder(const char* pName) const override {
        return mManager.GetXRefProjectUrl(pName);
    }

private:
    const KRudXRefManager& mManager;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDXREFPROJECTFOLDERS_H
