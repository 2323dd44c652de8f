#ifndef TESTS_OBJECTMODEL_KXLIFFTESTFILES_H
#define TESTS_OBJECTMODEL_KXLIFFTESTFILES_H

// Small XLIFF localisation files for the localisation tests.

#include <string>

#include "tests/base/kfile_test_directory.h"

namespace rudsdk_20102 {

// An XLIFF document with one "file" element of the given attributes around
// body (trans-unit elements).
inline std::string XliffText(const std::string& fileAttributes, const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\"><file " + fileAttributes +
           "><body>" + body + "</body></file></xliff>\n";
}

// A unit translating id (and source) from English into target.
inline std::string XliffUnit(const std::string& id, const std::string& source,
                             const std::string& target)
{
    return "<trans-unit id=\"" + id + "\"><source>" + source + "</source><target>" + target +
           "</target></trans-unit>";
}

// Writes an English-to-any file of units as directory/name; its path.
inline std::string WriteXliff(const KTestDirectory& directory, const std::string& name,
                              const std::string& body)
{
    const std::string path = directory.Path(name);
    KTestDirectory::SetContent(path, XliffText("source-language=\"en\"", body));
    return path;
}

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KXLIFFTESTFILES_H
