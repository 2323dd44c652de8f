#ifndef TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H
#define TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H

// Every writer a program can write a scene with, for tests that hold for
// each: every one the registry offers and the RUD 5 writer in each of its
// forms, which the registry does not list. A writer registered later joins
// the table by its registry row.
//
//     INSTANTIATE_TEST_SUITE_P(EveryWriter, KMyTest, ::testing::ValuesIn(EveryWriterRow()),
//                              EveryWriterRowName);

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rudsdk_20102 {

class KRudExporter;
class KRudSdkManager;
class KRudWriter;

struct KWriterRow {
    std::string mName;       // for the test's name
    std::string mExtension;  // of the files written
    int mRegistryIndex;      // -1 for the RUD 5 writer
    int mRud5Mode;           // KRudWriterRud::EFileMode
    bool mIsRud;
};

inline void PrintTo(const KWriterRow& row, std::ostream* out) { *out << row.mName; }

std::vector<KWriterRow> EveryWriterRow();

inline std::string EveryWriterRowName(const ::testing::TestParamInfo<KWriterRow>& row) { return row.param.mName; }

// A new writer of the row, as a program makes it; null when it cannot be
// made.
std::unique_ptr<KRudWriter> MakeWriter(const KWriterRow& row, KRudSdkManager& manager, KRudExporter& exporter);

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H
