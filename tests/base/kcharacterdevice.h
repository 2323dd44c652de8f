#ifndef TESTS_BASE_KCHARACTERDEVICE_H
#define TESTS_BASE_KCHARACTERDEVICE_H

// A character device for tests that write into one: "/dev/null" takes
// every write, "/dev/full" refuses each (ENOSPC), so a write that fails
// there went into the device. Root, who could replace the system's own by
// mistake, gets a node of the same device made in the test's folder;
// another user gets the system's, which it cannot replace.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rudsdk_20102 {

// A device like systemDevice, as above, named name in folder for root; ""
// when there is none.
inline std::string KCharacterDeviceLike(const std::string& systemDevice, const std::string& folder,
                                        const std::string& name)
{
    struct stat status {};
    if (stat(systemDevice.c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
        return "";
    if (geteuid() != 0)
        return systemDevice;
    const std::string path = (std::filesystem::path(folder) / name).string();
    return mknod(path.c_str(), S_IFCHR | 0666, status.st_rdev) == 0 ? path : "";
}

inline bool KIsCharacterDevice(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KCHARACTERDEVICE_H
