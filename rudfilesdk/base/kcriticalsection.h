#ifndef RUDFILESDK_BASE_KCRITICALSECTION_H
#define RUDFILESDK_BASE_KCRITICALSECTION_H

// Recursive locks for the few process-wide registries the SDK guards (event
// types, localisation tables, emitter listener lists, the SDK manager).
//
// A section may be entered again by the thread that holds it; it is free once
// every Enter has been matched by a Leave. KCriticalSectionLock enters on
// construction and leaves on every exit from its scope.

namespace rudsdk_20102 {

class KCriticalSection {
public:
    KCriticalSection();
    ~KCriticalSection();
    KCriticalSection(const KCriticalSection&) = delete;
    KCriticalSection& operator=(const KCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    struct KSystemSection;  // the platform lock, owned
    KSystemSection* mSection;
};

class KCriticalSectionLock {
public:
    explicit KCriticalSectionLock(KCriticalSection& section) : mSection(&section) {
        mSection->Enter();
    }
    ~KCriticalSectionLock() { mSection->Leave(); }
    KCriticalSectionLock(const KCriticalSectionLock&) = delete;
    KCriticalSectionLock& operator=(const KCriticalSectionLock&) = delete;

private:
    KCriticalSection* mSection;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KCRITICALSECTION_H
