#ifndef RUDFILESDK_BASE_KRUDFILESERVICES_H
#define RUDFILESDK_BASE_KRUDFILESERVICES_H

// What the field file asks of the layers above it. The object model supplies
// these; the field file only calls them.

namespace rudsdk_20102 {

// The plug-in that creates a field file.
class KRudFileWriterIdentity {
public:
    virtual ~KRudFileWriterIdentity() = default;
    // True for the SDK's own format plug-ins; a file created by any other
    // plug-in is marked with "FlagIOPlugin".
    virtual bool IsInternalPlugin() const = 0;
};

// Named project folders, where media extracted from a file are placed
// ("EmbeddedFileProject", "TemporaryFileProject").
class KRudProjectFolders {
public:
    virtual ~KRudProjectFolders() = default;
    // The folder of the project with exactly that name, or null.
    virtual const char* GetProjectFolder(const char* pName) const = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDFILESERVICES_H
