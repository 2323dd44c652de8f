#ifndef RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H
#define RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H

// Events the file readers and writers emit around an import or an export and
// when a file refers to another document. They carry no data: the type says
// what happened and the emitting object says to whom.

#include "rudfilesdk/objectmodel/krudevents.h"

namespace rudsdk_20102 {

class KRudEventPreImport : public krudevents::KRudEvent<KRudEventPreImport> {
public:
    static const char* GetStaticEventName() { return "KRudEventPreImport"; }
};

class KRudEventPostImport : public krudevents::KRudEvent<KRudEventPostImport> {
public:
    static const char* GetStaticEventName() { return "KRudEventPostImport"; }
};

class KRudEventReferencedDocument : public krudevents::KRudEvent<KRudEventReferencedDocument> {
public:
    static const char* GetStaticEventName() { return "KRudEventReferencedDocument"; }
};

class KRudEventPreExport : public krudevents::KRudEvent<KRudEventPreExport> {
public:
    static const char* GetStaticEventName() { return "KRudEventPreExport"; }
};

class KRudEventPostExport : public krudevents::KRudEvent<KRudEventPostExport> {
public:
    static const char* GetStaticEventName() { return "KRudEventPostExport"; }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H
