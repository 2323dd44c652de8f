// The node name checks of readers and writers: names shared by several
// nodes, names with white space, and the selected node of a single chain.

#include <cstring>
#include <string>

#include "rudfilesdk/base/ktexthashtable.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/scene/krudnodefinderduplicatename.h"

namespace rudsdk_20102 {

namespace {

// The names a check lists, gathered where they grow geometrically and
// appended to the caller's text at once: a scene may hold thousands.
class KNameList {
public:
    void Add(const char* name)
    {
        mText += "\n    ";
        mText += name;
    }
    void AppendTo(KString& text) const { text.AppendBuffer(mText.size(), mText.data()); }

private:
    std::string mText;
};

}  // namespace

bool KRudReader::CheckDuplicateNodeNames(KRudScene* scene, KString& duplicates)
{
    if (!scene)
        return true;
    return RunGuarded([&] { return AppendDuplicateNodeNames(*scene, duplicates); });
}

bool KRudReader::AppendDuplicateNodeNames(KRudScene& scene, KString& duplicates)
{
    KRudNodeFinderDuplicateName finder;
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eNODE_NAMES, true);
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eMATERIAL_NAMES, false);
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eTEXTURE_NAMES, false);
    finder.Apply(scene.GetRootNode());
    const KArrayTemplate<KRudNode*>& found = finder.GetDuplicateNodes();
    KTextHashTable<bool> listed;
    KNameList names;
    for (int index = 0; index < found.GetCount(); ++index) {
        const char* name = found[index]->GetName();
        if (listed.Insert(name, true))
            names.Add(name);
    }
    names.AppendTo(duplicates);
    return found.GetCount() == 0;
}

KRudNode* KRudWriter::FindSelectedNodeInChain(KRudScene* scene)
{
    KRudNode* root = scene ? scene->GetRootNode() : nullptr;
    if (!root || root->GetChildCount() != 1)
        return nullptr;
    for (KRudNode* node = root->GetChild(0); node; node = node->GetChild(0)) {
        if (node->GetSelected())
            return node;
        if (node->GetChildCount() != 1)
            return nullptr;
    }
    return nullptr;
}

bool KRudWriter::CheckSpaceInNodeNames(KRudNode* node, KString& names)
{
    if (!node)
        return true;
    bool clean = true;
    KNameList found;
    KRudVisitNodes(*node, [&](KRudNode& visited) {
        if (std::strpbrk(visited.GetName(), " \t\n")) {
            found.Add(visited.GetName());
            clean = false;
        }
    });
    found.AppendTo(names);
    return clean;
}

}  // namespace rudsdk_20102
