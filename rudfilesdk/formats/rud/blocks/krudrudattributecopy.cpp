#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributecopy.h"

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

namespace {

// The class root whose properties alone the object shows, or null: the
// object's page must instantiate that root, a page of its own, and define
// nothing itself.
const KRudPropertyPage* ClassShown(const KRudObject& object)
{
    const KRudPropertyPage* page = object.GetRootProperty().GetPage();
    const KRudPropertyPage* classRoot = object.GetClassRootProperty().GetPage();
    if (!page || !classRoot || page->GetInstanceOf() != classRoot || classRoot->GetInstanceOf() ||
        !page->DefinesNothing())
        return nullptr;
    return classRoot;
}

}  // namespace

void KRudAttributeValueCopy::CopyByName(const KRudNode& node, KRudNodeAttribute& attribute,
                                        KRudProperty first, std::vector<IdPair>* recorded)
{
    // The look-ups go through the node's name index, which a node page
    // takes from its class as a copy, so it pays from the first look-up.
    // The index finds by name alone: a property it finds with another data
    // type is looked up again by walking.
    KRudPropertyHandle root = node.GetRootProperty();
    root.BeginCreateOrFindProperty();
    for (KRudProperty p = first; p.IsValid(); p = attribute.GetNextProperty(p)) {
        // Copying nothing but the attribute's values, the walk keeps each
        // name where the attribute holds it.
        const char* name = p.GetHandle().GetName();
        KRudProperty source = node.FindProperty(name);
        if (!source.IsValid())
            continue;
        const KRudDataType dataType = p.GetPropertyDataType();
        if (source.GetPropertyDataType().GetPage() != dataType.GetPage()) {
            root.EndCreateOrFindProperty();
            source = node.FindPropertyTyped(name, dataType);
            root.BeginCreateOrFindProperty();
        }
        if (!source.IsValid())
            continue;
        if (recorded)
            recorded->push_back({p.GetHandle().GetId(), source.GetHandle().GetId()});
        p.CopyValue(source);
    }
    root.EndCreateOrFindProperty();
}

bool KRudAttributeValueCopy::Describe(const KRudNode& node, const KRudNodeAttribute& attribute,
                                      Plan& key)
{
    key.mNodeClass = ClassShown(node);
    key.mAttributeClass = ClassShown(attribute);
    if (!key.mNodeClass || !key.mAttributeClass)
        return false;
    key.mNodeRevision = key.mNodeClass->GetRevision();
    key.mAttributeRevision = key.mAttributeClass->GetRevision();
    return true;
}

void KRudAttributeValueCopy::Copy(const KRudNode& node, KRudNodeAttribute& attribute)
{
    Plan key;
    if (!Describe(node, attribute, key)) {
        CopyByName(node, attribute, attribute.GetFirstProperty(), nullptr);
        return;
    }
    // A few pairs of classes per file: the plans are searched in turn.
    size_t index = 0;
    while (index < mPlans.size() && !mPlans[index].HasClassesOf(key))
        ++index;
    if (index == mPlans.size() || !mPlans[index].HasDefinitionsOf(key)) {
        // Paired by name, once; the pairs are kept only when the copies
        // changed no definition of either object.
        CopyByName(node, attribute, attribute.GetFirstProperty(), &key.mPairs);
        Plan after;
        if (!Describe(node, attribute, after) || !after.HasDefinitionsOf(key))
            return;
        if (index == mPlans.size())
            mPlans.push_back(std::move(key));
        else
            mPlans[index] = std::move(key);
        return;
    }
    KRudPropertyPage* nodePage = node.GetRootProperty().GetPage();
    KRudPropertyPage* attributePage = attribute.GetRootProperty().GetPage();
    for (const IdPair& pair : mPlans[index].mPairs) {
        KRudProperty target(KRudPropertyHandle(attributePage, pair.mAttributeId));
        target.CopyValue(KRudProperty(KRudPropertyHandle(nodePage, pair.mNodeId)));
        // A copy is announced: should what heard it have changed either
        // object's definitions, the rest is paired by name.
        Plan now;
        if (!Describe(node, attribute, now) || !now.HasDefinitionsOf(key)) {
            CopyByName(node, attribute, attribute.GetNextProperty(target), nullptr);
            return;
        }
    }
}

}  // namespace rudsdk_20102
