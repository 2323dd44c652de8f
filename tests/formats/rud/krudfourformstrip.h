#ifndef TESTS_FORMATS_RUD_KRUDFOURFORMSTRIP_H
#define TESTS_FORMATS_RUD_KRUDFOURFORMSTRIP_H

// Test fixture: a scene (mSource) written in one of the four forms of RUD
// files a scene most often takes, binary and ASCII of RUD 6 and of RUD 5,
// and read back (mScene), for tests that hold for each form.
//
//     class KMyTrip : public KRudFourFormsTrip {};
//     TEST_P(KMyTrip, ...) { ... ASSERT_TRUE(WriteAndRead("stem")); ... }
//     INSTANTIATE_TEST_SUITE_P(Forms, KMyTrip, ::testing::ValuesIn(kFourForms), FourFormName);

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/formats/rud/krudrud5writefixture.h"

namespace rudsdk_20102 {
namespace rud6test {

struct KRudFourForm {
    const char* mName;
    int mVersion;  // 5 or 6
    int mMode;
};

inline void PrintTo(const KRudFourForm& form, std::ostream* out) { *out << form.mName; }

inline const KRudFourForm kFourForms[] = {{"rud6_binary", 6, KRudWriterRud6::eBINARY},
                                          {"rud6_ascii", 6, KRudWriterRud6::eASCII},
                                          {"rud5_binary", 5, KRudWriterRud::eBINARY},
                                          {"rud5_ascii", 5, KRudWriterRud::eASCII}};

inline std::string FourFormName(const ::testing::TestParamInfo<KRudFourForm>& info)
{
    return info.param.mName;
}

class KRudFourFormsTrip : public KWriterRud5Fixture, public ::testing::WithParamInterface<KRudFourForm> {
protected:
    // mSource written in the form (the file named after stem and the form)
    // and read back into mScene.
    bool WriteAndRead(const char* stem)
    {
        const KRudFourForm& form = GetParam();
        const std::string path = Path((std::string(stem) + "_" + form.mName + ".rud").c_str());
        const bool written =
            form.mVersion == 5 ? WriteRud5(path, form.mMode) : WriteDocument(mSource, path, form.mMode);
        EXPECT_TRUE(written) << mWriteErrorText;
        const bool read = written && Import(path);
        EXPECT_TRUE(read) << mImportError;
        return read;
    }
};

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDFOURFORMSTRIP_H
