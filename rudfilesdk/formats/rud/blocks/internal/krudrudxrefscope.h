// Internal header of the RUD plug-in: the media folders of a read.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDXREFSCOPE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDXREFSCOPE_H

#include <optional>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/objectmodel/krudxrefprojectfolders.h"

namespace rudsdk_20102 {

// The field file's media folders follow the manager's XRef projects while
// one of these lives; its previous folders come back afterwards.
class KRudXRefScope {
public:
    KRudXRefScope(KRud* rud, const KRudXRefManager* manager)
        : mRud(rud), mPrevious(rud ? rud->GetXRefManager() : nullptr)
    {
        if (mRud && manager) {
            mFolders.emplace(*manager);
            mRud->SetXRefManager(&*mFolders);
        }
    }
    ~KRudXRefScope()
    {
        if (mRud)
            mRud->SetXRefManager(mPrevious);
    }
    KRudXRefScope(const KRudXRefScope&) = delete;
    KRudXRefScope& operator=(const KRudXRefScope&) = delete;

private:
    KRud* mRud;
    const KRudProjectFolders* mPrevious;
    std::optional<KRudXRefProjectFolders> mFolders;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDXREFSCOPE_H
