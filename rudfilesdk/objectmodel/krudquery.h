#ifndef RUDFILESDK_OBJECTMODEL_KRUDQUERY_H
#define RUDFILESDK_OBJECTMODEL_KRUDQUERY_H

// Connection queries: which connected properties an operation is about.
//
// A query is reference-counted (made with count 1, deleted when the count
// reaches 0) and embeds a connection-point filter. Handing that filter to
// KRudConnectionPoint::GetSubConnectionPoint gives a cached view listing
// exactly the connections the query accepts; the view keeps one reference,
// and a later equal query finds the view instead of making another one.
//
//   KRudQuery          accepts every property
//   KRudQueryClassId   accepts root properties of objects of a class
//   KRudQueryProperty  accepts properties that are not an object's root

#include <cstdint>

#include "rudfilesdk/objectmodel/krudclassid.h"
#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

namespace rudsdk_20102 {

class KRudPropertyHandle;

class KRudQuery {
public:
    enum : int { eQUERY_ID = 0x1452E230 };

    // The filter through which a connection point consults the query.
    class KRudInternalFilter final : public KRudConnectionPointFilter {
    public:
        KRudInternalFilter(KRudQuery* query, KeyOfPoint keyOfPoint)
            : KRudConnectionPointFilter(keyOfPoint), mQuery(query) {}
        KRudConnectionPointFilter* AddRef() override;
        void Release() override;
        int GetFilterId() const override;
        bool AcceptsPoint(const KRudConnectionPoint* point) const override;
        bool AcceptsConnection(const KRudConnectionPoint* point, uint8_t type) const override;
        bool IsSameFilter(const KRudConnectionPointFilter* filter) const override;
        KRudQuery* GetQuery() const { return mQuery; }

    protected:
        bool AcceptsKey(const void* key, uint8_t type) const override;

    private:
        KRudQuery* mQuery;
    };

    KRudQuery() : KRudQuery(nullptr) {}
    KRudQuery(const KRudQuery&) = delete;
    KRudQuery& operator=(const KRudQuery&) = delete;

    virtual int GetQueryId() const { return eQUERY_ID; }
    // The connection type is not looked at by any query of the system.
    virtual bool AcceptsPropertyConnection(const KRudPropertyHandle& property, uint8_t type) const;
    virtual bool AcceptsProperty(const KRudPropertyHandle& property) const;
    // Whether a view made for query serves this one. Plain queries accept
    // the same, so any two of them are the same query.
    virtual bool IsSameQuery(const KRudQuery& query) const;

    void AddRef() { ++mRefCount; }
    // Deletes the query when the count reaches 0.
    void Release();
    int GetRefCount() const { return mRefCount; }

    KRudConnectionPointFilter* GetFilter() { return &mFilter; }

protected:
    // A query whose answer follows from one key of a property is made with
    // the function that gives it from a connection point, and answers for
    // the key (see KRudConnectionPointFilter's keyed filters).
    explicit KRudQuery(KRudConnectionPointFilter::KeyOfPoint keyOfPoint)
        : mFilter(this, keyOfPoint) {}
    virtual ~KRudQuery() = default;

private:
    virtual bool AcceptsKey(const void* key) const;

    KRudInternalFilter mFilter;
    int mRefCount = 1;
};

// Holds one reference to a query and releases it when it goes away.
class KRudQueryRef {
public:
    explicit KRudQueryRef(KRudQuery* query = nullptr) : mQuery(query) {}
    KRudQueryRef(KRudQueryRef&& other) noexcept : mQuery(other.mQuery) { other.mQuery = nullptr; }
    KRudQueryRef& operator=(KRudQueryRef&& other) noexcept;
    KRudQueryRef(const KRudQueryRef&) = delete;
    KRudQueryRef& operator=(const KRudQueryRef&) = delete;
    ~KRudQueryRef();

    KRudQuery* Get() const { return mQuery; }
    KRudQuery* operator->() const { return mQuery; }
    KRudQuery& operator*() const { return *mQuery; }

private:
    KRudQuery* mQuery;
};

class KRudQueryClassId : public KRudQuery {
public:
    enum : int { eQUERY_ID = 0x14572785 };

    // The thread's query of the class while anything (a view, a caller)
    // still holds it, else a new one: asking again for a class allocates
    // nothing, and the view made for the query is found by identity.
    static KRudQueryRef Make(const KRudClassId& classId);
    // Makes, in one walk over property's connections, the views that
    // counts and look-ups of each class would make in a walk each.
    static void MakeViews(const KRudPropertyHandle& property, const KRudClassId* classes,
                          int count);

    int GetQueryId() const override { return eQUERY_ID; }
    // Root properties whose owner's runtime class is the query's class or
    // derives from it.
    bool AcceptsPropertyConnection(const KRudPropertyHandle& property, uint8_t type) const override;
    bool AcceptsProperty(const KRudPropertyHandle& property) const override;
    bool IsSameQuery(const KRudQuery& query) const override;
    const KRudClassId& GetClassId() const { return mClassId; }

private:
    struct KThreadQueries;
    // The answer follows from the runtime class of the object whose root
    // property a property is: the views of a point read it once a connect.
    explicit KRudQueryClassId(const KRudClassId& classId);
    ~KRudQueryClassId() override;
    bool AcceptsKey(const void* key) const override;

    KRudClassId mClassId;
    // The thread's slot that finds this query, cleared when it goes.
    KRudQueryClassId** mSlot = nullptr;
};

class KRudQueryProperty : public KRudQuery {
public:
    enum : int { eQUERY_ID = 0x09348203 };

    static KRudQueryRef Make();

    int GetQueryId() const override { return eQUERY_ID; }
    // Every property that is not the root property of a page.
    bool AcceptsPropertyConnection(const KRudPropertyHandle& property, uint8_t type) const override;
    bool AcceptsProperty(const KRudPropertyHandle& property) const override;
    bool IsSameQuery(const KRudQuery& query) const override;

private:
    KRudQueryProperty() = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDQUERY_H
