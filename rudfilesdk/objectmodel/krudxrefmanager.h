#ifndef RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H
#define RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H

// The SDK manager's register of named project folders ("XRef projects")
// against which external file references are resolved.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudXRefManager {
public:
    KRudXRefManager() = default;
    virtual ~KRudXRefManager();
    KRudXRefManager(const KRudXRefManager&) = delete;
    KRudXRefManager& operator=(const KRudXRefManager&) = delete;

    // Sets the project of that name (adding it when absent); the folder is
    // stored cleaned. False for a null name or when memory runs out.
    bool AddXRefProject(const char* name, const char* extension, const char* url);
    bool AddXRefProjectUrl(const char* name, const char* url) { return AddXRefProject(name, "", url); }
    void RemoveAllXRefProjects();
    // The folder of the project whose name equals name byte for byte, or
    // null. Valid until the project is changed or removed.
    const char* GetXRefProjectUrl(const char* name) const;

private:
    struct Project {
        KString mName;
        KString mExtension;
        KString mUrl;
    };
    Project* Find(const char* name) const;

    KArrayTemplate<Project*> mProjects;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDXREFMANAGER_H
