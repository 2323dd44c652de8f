// The node name checks of readers and writers: names shared by several
// nodes, names with white space, and the selected node of a single chain.

#include <cstring>

#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/scene/krudnodefinderduplicatename.h"

namespace rudsdk_20102 {

namespace {

void AppendName(KString& text, const char* name)
{
    text += "\n    ";
    text += name;
}

}  // namespace

bool KRudReader::CheckDuplicateNodeNames(KRudScene* scene, KString& duplicates)
{
    if (!scene)
        return true;
    KRudNodeFinderDuplicateName finder;
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eNODE_NAMES, true);
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eMATERIAL_NAMES, false);
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eTEXTURE_NAMES, false);
    finder.Apply(scene->GetRootNode());
    const KArrayTemplate<KRudNode*>& found = finder.GetDuplicateNodes();
    for (int index = 0; index < found.GetCount(); ++index) {
        const char* name = found[index]->GetName();
        bool listed = false;
        for (int before = 0; before < index && !listed; ++before)
            listed = std::strcmp(found[before]->GetName(), name) == 0;
        if (!listed)
            AppendName(duplicates, name);
    }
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
    KRudVisitNodes(*node, [&](KRudNode& visited) {
        if (std::strpbrk(visited.GetName(), " \t\n")) {
            AppendName(names, visited.GetName());
            clean = false;
        }
    });
    return clean;
}

}  // namespace rudsdk_20102
