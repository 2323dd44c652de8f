// Internal header of the scene classes: the folders where a document's
// relative references may lie, which the XRef manager reaches through the
// document link.

#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_INTERNAL_KRUDDOCUMENTXREFFOLDERS_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_INTERNAL_KRUDDOCUMENTXREFFOLDERS_H

namespace rudsdk_20102 {

class KRudDocument;
class KString;

// Fills folders[0] to folders[4] from the document info: the embedded-media
// folder ("DocumentEmbeddedUrl"), the folder of "DocumentUrl" and that
// file's ".rdm" media folder, then the same two of "SrcDocumentUrl". Each
// is cleaned and ends with "/", or is empty when its URL is empty or the
// document has no document info.
void KRudGetDocumentXRefFolders(KRudDocument* document, KString* folders);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_INTERNAL_KRUDDOCUMENTXREFFOLDERS_H
