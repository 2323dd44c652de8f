#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributecopy.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {
namespace {

class KRudAttributeValueCopyTest : public ::testing::Test {
protected:
    void SetUp() override { mManager = KRudSdkManager::Create(); }
    void TearDown() override
    {
        for (KRudProperty& property : mClassProperties)
            property.Destroy();
        mManager->Destroy();
    }

    // A node with a null attribute; its "Size", once the node class has
    // one, holds size.
    KRudNode* MakeNode(double size)
    {
        const std::string name = "n" + std::to_string(mNodes.size());
        KRudNode* node = KRudNode::Create(mManager, name.c_str());
        node->SetNodeAttribute(KRudNull::Create(mManager, name.c_str()));
        node->FindProperty("Size").Set(&size, eRUD_NUMBER);
        mNodes.push_back(node);
        return node;
    }

    // A property every node shows, made on the node class root.
    void AddToNodeClass(const char* name, const KRudDataType& dataType)
    {
        mClassProperties.push_back(KRudProperty::Create(
            KRudProperty(mNodes.front()->GetClassRootProperty()), name, dataType));
        ASSERT_TRUE(mClassProperties.back().IsValid());
    }

    KRudSdkManager* mManager = nullptr;
    std::vector<KRudNode*> mNodes;
    std::vector<KRudProperty> mClassProperties;
};

// Nodes of one pair of classes pair up alike: each attribute takes its own
// node's values by name and data type, a node's own property counts for
// that node alone, and a property added to a class counts from then on.
TEST_F(KRudAttributeValueCopyTest, EachNodeGivesItsOwnValuesWhateverItDefines)
{
    MakeNode(0.0);
    const KRudDataType sizeType = mNodes[0]->GetNull()->mSize.GetPropertyDataType();
    const KRudDataType lookType = mNodes[0]->GetNull()->mLook.GetPropertyDataType();
    AddToNodeClass("Size", sizeType);
    // Of the null's name but not its data type: copies nothing.
    AddToNodeClass("Color", KRudGetDataType(eDT_NUMBER));
    for (int i = 1; i < 5; ++i)
        MakeNode(10.0 * i);
    const int lookOfTheThird = KRudNull::eNONE;
    KRudProperty ownLook = KRudProperty::CreateOnObject(mNodes[3], "Look", lookType);
    ASSERT_TRUE(ownLook.IsValid());
    ownLook.Set(&lookOfTheThird, eRUD_INTEGER);

    KRudAttributeValueCopy copy;
    for (KRudNode* node : mNodes)
        copy.Copy(*node, *node->GetNodeAttribute());
    const KRudNull* defaults = KRudNull::Create(mManager, "defaults");
    for (size_t i = 0; i < mNodes.size(); ++i) {
        const KRudNull* null = mNodes[i]->GetNull();
        EXPECT_EQ(null->mSize.Get(), 10.0 * i) << i;
        EXPECT_EQ(null->Color.Get(), defaults->Color.Get()) << i;
        EXPECT_EQ(null->mLook.Get(), i == 3 ? lookOfTheThird : defaults->mLook.Get()) << i;
    }

    // The class's own "Look" from now on: every node gives its value.
    AddToNodeClass("Look", lookType);
    const int look = KRudNull::eNONE;
    for (KRudNode* node : mNodes)
        node->FindProperty("Look").Set(&look, eRUD_INTEGER);
    const double size = 77.0;
    mNodes[1]->FindProperty("Size").Set(&size, eRUD_NUMBER);
    for (KRudNode* node : mNodes)
        copy.Copy(*node, *node->GetNodeAttribute());
    for (size_t i = 0; i < mNodes.size(); ++i) {
        const KRudNull* null = mNodes[i]->GetNull();
        EXPECT_EQ(null->mLook.Get(), look) << i;
        EXPECT_EQ(null->mSize.Get(), i == 1 ? size : 10.0 * i) << i;
    }
}

// On the first value written to the object it hears, gives node a "Look"
// of its own holding look.
class KLookAdder : public krudevents::KRudEventHandler {
public:
    KLookAdder(KRudNode* node, const KRudDataType& dataType, int look)
        : mNode(node), mDataType(dataType), mLook(look)
    {
    }
    int GetHandlerEventType() const override { return KRudObjectPropertyChanged::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase&) override
    {
        if (!mNode)
            return;
        KRudProperty look = KRudProperty::CreateOnObject(mNode, "Look", mDataType);
        look.Set(&mLook, eRUD_INTEGER);
        mNode = nullptr;
    }

private:
    KRudNode* mNode;
    KRudDataType mDataType;
    int mLook;
};

// A copy heard by something that gives the node a property of an
// attribute property's name: the properties after it pair up by name with
// what the node then has, as they would without the kept pairs.
TEST_F(KRudAttributeValueCopyTest, ADefinitionMadeDuringTheCopiesCountsForTheRest)
{
    MakeNode(0.0);
    const KRudDataType lookType = mNodes[0]->GetNull()->mLook.GetPropertyDataType();
    AddToNodeClass("Size", mNodes[0]->GetNull()->mSize.GetPropertyDataType());
    MakeNode(5.0);
    KRudNull* heard = mNodes[1]->GetNull();
    ASSERT_TRUE(heard->AddHandler(new KLookAdder(mNodes[1], lookType, KRudNull::eNONE)));

    KRudAttributeValueCopy copy;
    for (KRudNode* node : mNodes)
        copy.Copy(*node, *node->GetNodeAttribute());
    EXPECT_EQ(heard->mSize.Get(), 5.0);
    EXPECT_EQ(heard->mLook.Get(), KRudNull::eNONE);
    EXPECT_EQ(mNodes[0]->GetNull()->mLook.Get(), KRudNull::eCROSS);
}

}  // namespace
}  // namespace rudsdk_20102
