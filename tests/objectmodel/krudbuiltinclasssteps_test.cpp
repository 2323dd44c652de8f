#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "tests/objectmodel/krudtestregistrar.h"

using namespace rudsdk_20102;

namespace {

// What the steps below saw, in the order they ran.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

std::string Registered(const char* className)
{
    return KRudClassRegistry::FindClass(className).IsValid() ? "+" : "-";
}

// Between KRudObject (place 0) and KRudObjectMetaData (place 20).
void EarlyStep() { Log().push_back("early " + Registered("KRudObject") + Registered("KRudObjectMetaData")); }
void EarlyUndo() { Log().push_back("undo early " + Registered("KRudObject")); }
// Past every row; handed in before the early step, yet runs after it.
void LateStep() { Log().push_back("late " + Registered("KRudObjectMetaData")); }
void LateUndo() { Log().push_back("undo late"); }

const KRudBuiltInClassStep kLateStep(1000, LateStep, LateUndo);
const KRudBuiltInClassStep kEarlyStep(0, EarlyStep, EarlyUndo);

TEST(BuiltInClassSteps, RunAtTheirPlacesAmongTheRowsAndAreUndoneBeforeTheClassesGo)
{
    Log().clear();
    auto registrar = std::make_unique<KRudTestRegistrar>();
    EXPECT_EQ(Log(), (std::vector<std::string>{"early +-", "late +"}));
    registrar.reset();
    EXPECT_EQ(Log(), (std::vector<std::string>{"early +-", "late +", "undo late", "undo early +"}));
    EXPECT_FALSE(KRudClassRegistry::FindClass("KRudObject").IsValid());
}

}  // namespace
