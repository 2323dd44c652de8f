#include "rudfilesdk/objectmodel/krudxrefmanager.h"

#include <new>

#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

KRudXRefManager::~KRudXRefManager() { RemoveAllXRefProjects(); }

bool KRudXRefManager::AddXRefProject(const char* name, const char* extension, const char* url) {
    if (!name) return false;
    Project* project = Find(name);
    if (!project) {
        project = new (std::nothrow) Project{name, {}, {}};
        if (!project) return false;
        if (mProjects.Add(project) < 0) {
            delete project;
            return false;
        }
    }
    project->mExtension = extension;
    project->mUrl = KPathClean(url);
    return true;
}

void KRudXRefManager::RemoveAllXRefProjects() { mProjects.DeleteAllAndClear(); }

const char* KRudXRefManager::GetXRefProjectUrl(const char* name) const {
    const Project* project = Find(name);
    return project ? project->mUrl.Buffer() : nullptr;
}

KRudXRefManager::Project* KRudXRefManager::Find(const char* name) const {
    if (!name) return nullptr;
    for (Project* project : mProjects) {
        if (project->mName == name) return project;
    }
    return nullptr;
}

}  // namespace rudsdk_20102
