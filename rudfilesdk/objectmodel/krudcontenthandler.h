#ifndef RUDFILESDK_OBJECTMODEL_KRUDCONTENTHANDLER_H
#define RUDFILESDK_OBJECTMODEL_KRUDCONTENTHANDLER_H

// KRudContentHandler: what a document does to unload and load the content
// of its member objects (KRudObject::ContentUnload, ContentLoad).

namespace rudsdk_20102 {

class KRudObject;

class KRudContentHandler {
public:
    virtual ~KRudContentHandler() = default;
    // True when the content of object was unloaded (or loaded).
    virtual bool ContentUnload(KRudObject* object) = 0;
    virtual bool ContentLoad(KRudObject* object) = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCONTENTHANDLER_H
