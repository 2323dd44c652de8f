#ifndef RUDFILESDK_BASE_KDIRECTORYITERATOR_H
#define RUDFILESDK_BASE_KDIRECTORYITERATOR_H

// KDirectoryIterator: lists the entries of one folder, "." and ".."
// included, in the order the file system gives them. Names are UTF-8.

namespace rudsdk_20102 {

class KDirectoryIterator {
public:
    KDirectoryIterator();
    ~KDirectoryIterator();
    KDirectoryIterator(const KDirectoryIterator&) = delete;
    KDirectoryIterator& operator=(const KDirectoryIterator&) = delete;

    // Starts listing folder (closing any listing first) and moves to its
    // first entry; false when the folder cannot be listed.
    bool Open(const char* folder);
    // Creates the folder when it is missing (its parent must exist), then
    // Open.
    bool CreateAndOpen(const char* folder);
    // Moves to the next entry; false at the end.
    bool Next();
    void Close();
    bool IsValid() const;

    // The current entry's name; "" without one.
    const char* GetEntryName() const;
    // The text after the last '.' of the current entry's name, or "".
    const char* GetEntryExtension() const;
    // True for a folder; a symbolic link is never one, so walks that delete
    // do not follow links out of the tree.
    bool IsDirectory() const;

    // Deletes the folder's files (not its sub-folders), then the folder when
    // it has become empty.
    static void DeleteDirectory(const char* folder);

private:
    struct Record;
    Record* mRecord;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KDIRECTORYITERATOR_H
