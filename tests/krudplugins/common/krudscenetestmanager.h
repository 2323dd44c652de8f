#ifndef TESTS_KRUDPLUGINS_COMMON_KRUDSCENETESTMANAGER_H
#define TESTS_KRUDPLUGINS_COMMON_KRUDSCENETESTMANAGER_H

// A fixture that gives each test its own SDK manager, with every built-in
// class and data type registered.

#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override
    {
        if (mManager)
            mManager->Destroy();
    }

    KRudSdkManager* mManager = nullptr;
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_COMMON_KRUDSCENETESTMANAGER_H
