#ifndef RUDFILESDK_OBJECTMODEL_KRUDCONNECTIONPOINT_H
#define RUDFILESDK_OBJECTMODEL_KRUDCONNECTIONPOINT_H

// KRudConnectionPoint: one end of the many-to-many connection graph.
//
// A point keeps the points connected to it as sources and as destinations,
// in connection order, each with a connection type byte. Connecting S as a
// source of D adds S to D's sources and D to S's destinations; the same pair
// may be connected more than once. A one-way connection (D's flag
// eONE_WAY_DESTINATION) lists S in D's sources only, yet whichever of the
// two goes first leaves the other, so no point ever lists a deleted one. A
// connect either lands on both sides and in every view or changes no list.
//
// A point can have views (sub connection points): each view has a filter
// and lists, in the parent's order, only the entries its filter accepts.
// The parent updates its views on every connect and disconnect, so a
// filtered list is built once and then read by index.
//
// Every step of a change is announced through ConnectionNotify (codes
// below); a main point answers true to everything, derived points may
// refuse codes 0 and 1.

#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/objectmodel/krudshortlist.h"

namespace rudsdk_20102 {

struct KRudPropertyConnect;
class KRudConnectionPoint;

// Selects the entries of a view. The base accepts nothing and counts no
// references; queries derive from it.
class KRudConnectionPointFilter {
public:
    // Gives the key of a point that decides a filter's answer (see below).
    using KeyOfPoint = const void* (*)(const KRudConnectionPoint* point);

    KRudConnectionPointFilter() = default;
    virtual ~KRudConnectionPointFilter() = default;
    // The filter a view keeps; a counted filter adds a reference.
    virtual KRudConnectionPointFilter* AddRef() { return this; }
    virtual void Release() {}
    virtual int GetFilterId() const { return 0; }
    virtual bool AcceptsPoint(const KRudConnectionPoint* point) const;
    virtual bool AcceptsConnection(const KRudConnectionPoint* point, uint8_t type) const;
    // Two filters are the same when a view made for one serves the other.
    virtual bool IsSameFilter(const KRudConnectionPointFilter* filter) const;

protected:
    friend class KRudConnectionPoint;
    // A filter whose answer for a point follows from one key of the point
    // (the runtime class of the object whose root property it is, say)
    // is made with the function that gives the key, and answers for the
    // key. The views of a point whose filters name the same function work
    // a connecting point's key out once for all of them. Without one (the
    // default) AcceptsConnection is asked. The function is kept, not asked
    // for: every view reads it at every connect. A point with many
    // connections keeps its views' answers for the last keys asked about
    // until one of its views or their filters changes or the class tree
    // does: a keyed filter's answer for a key must stay the same.
    explicit KRudConnectionPointFilter(KeyOfPoint keyOfPoint) : mKeyOfPoint(keyOfPoint) {}
    // AcceptsConnection's answer for every point whose key is key.
    virtual bool AcceptsKey(const void* key, uint8_t type) const;

private:
    const KeyOfPoint mKeyOfPoint = nullptr;
};

class KRudConnectionPoint {
public:
    enum EFlag : uint8_t {
        eACCEPT_SOURCES = 0x01,
        eACCEPT_DESTINATIONS = 0x02,
        eONE_WAY_DESTINATION = 0x04,  // sources connect one-way (type | 0x80)
        eVIEW = 0x08,                 // connections asked of it go to its parent
        eOWNED_VIEW = 0x10,           // made and owned by its parent
        eDEFAULT = 0x20,
        eBEING_DESTROYED = 0x40
    };
    enum : uint8_t { eONE_WAY_TYPE = 0x80 };

    // ConnectionNotify codes; "destination" and "source" say who is asked.
    enum ENotify {
        eACCEPT_AS_SOURCE = 0,          // destination: may the point be a source?
        eACCEPT_AS_DESTINATION = 1,     // source: may the point be a destination?
        eSOURCE_ADDING = 2,
        eDESTINATION_ADDING = 3,
        eSOURCE_ADDED = 4,
        eDESTINATION_ADDED = 5,
        eSOURCE_REMOVING = 6,
        eDESTINATION_REMOVING = 7,
        eSOURCE_REMOVED = 8,
        eDESTINATION_REMOVED = 9,
        eNOTIFY_16 = 16,
        eNOTIFY_17 = 17,
        eVIEW_DESTROYED = 23            // StateNotify of a view its parent deletes
    };

    explicit KRudConnectionPoint(KRudPropertyConnect* owner = nullptr);
    // Disconnects everything first, with the usual notifications but past
    // any refusal, so no other point or view keeps this one; owned views
    // are deleted.
    virtual ~KRudConnectionPoint();
    KRudConnectionPoint(const KRudConnectionPoint&) = delete;
    KRudConnectionPoint& operator=(const KRudConnectionPoint&) = delete;

    // Hooks, in interface order. Without a parent they answer as stated;
    // a view forwards to its parent, except that an owned view answers
    // ParentHook, StateNotify and ConnectionNotify with true.
    virtual bool QueryAfterDisconnect(KRudConnectionPoint* destination,
                                      KRudConnectionPoint* source);  // false
    virtual bool ParentHook(int code, KRudConnectionPoint* point, int a, int b, int c);  // true
    virtual bool StateNotify(int code, KRudConnectionPoint* point, int a, int b, int c);  // true
    virtual bool ConnectionNotify(int code, KRudConnectionPoint* point, int index,
                                  KRudConnectionPoint* other, uint8_t type, int extra);  // true
    virtual void AfterDisconnect(KRudConnectionPoint* point);  // nothing
    // Detaches from the current parent and attaches to parent; a view is
    // then appended to parent's views and filled, and connections of its
    // own (made while it had no parent) end. False when parent is
    // already the parent, and when a view cannot join it for lack of memory
    // (it is then left without a parent).
    virtual bool SetParent(KRudConnectionPoint* parent);
    virtual void NotifyCode16();
    virtual void NotifyCode17();
    virtual bool IsPoint() const { return true; }

    // Connects source as a source of this point with the type byte; false
    // for null, for this point itself, when either side refuses, and when a
    // list cannot grow (then no side and no view holds the new entry).
    bool ConnectSrc(KRudConnectionPoint* source, uint8_t type);
    // Removes the last connection of source to this point; false when the
    // two are not connected.
    bool Disconnect(KRudConnectionPoint* source);
    void DisconnectAllSrc();
    void DisconnectAllDst();
    bool IsConnectedSrc(const KRudConnectionPoint* point) const;
    // Asks the processor for the slots of this point in the long source
    // lists of its destinations, which its leaving reads: a hint, given
    // ahead of a teardown so that those misses overlap the work before it.
    void PrefetchLeave() const;
    // The same, sooner, for the point of the connection record of serial,
    // before the record has been read (an object keeps its root record's
    // serial): the record itself, found from where the records made about
    // then lie, and its slots in the long source lists whose slots this
    // thread's PrefetchLeave asked for last. Reads no record: any serial
    // is safe, a wrong one costs useless fetches.
    static void PrefetchLeaveAhead(uint32_t serial);
    // Asks the processor for what finding the objects of the sources some
    // places after index reads (the source's record, the record's page, the
    // page's owner): one link of that chain for each of a few sources, the
    // first link furthest ahead, so that each link has arrived by the time
    // the next is asked for. Called at every step of a walk over more
    // sources than the caches hold, it overlaps their misses with the steps
    // between.
    void PrefetchSourceObjectsAfter(int index) const;

    int GetSrcCount() const { return mSrcCount; }
    int GetDstCount() const { return IsLong() ? LongDstCount() : mEntries.GetCount() - mSrcCount; }
    // Null or 0 outside 0..count - 1. Inline: walks read them per step.
    KRudConnectionPoint* GetSrc(int index) const {
        return static_cast<unsigned>(index) < static_cast<unsigned>(mSrcCount)
                   ? SrcEntry(index).mPoint
                   : nullptr;
    }
    KRudConnectionPoint* GetDst(int index) const {
        return static_cast<unsigned>(index) < static_cast<unsigned>(GetDstCount())
                   ? DstEntry(index).mPoint
                   : nullptr;
    }
    uint8_t GetSrcType(int index) const {
        return static_cast<unsigned>(index) < static_cast<unsigned>(mSrcCount)
                   ? SrcEntry(index).mType
                   : 0;
    }
    uint8_t GetDstType(int index) const {
        return static_cast<unsigned>(index) < static_cast<unsigned>(GetDstCount())
                   ? DstEntry(index).mType
                   : 0;
    }

    // The view of this point for filter, made on first use and reused for
    // every equal filter; this point itself for a null filter; null when a
    // new view cannot be filed for lack of memory.
    KRudConnectionPoint* GetSubConnectionPoint(KRudConnectionPointFilter* filter);
    // The view of this point for filter or an equal one when it was made
    // before, else null: nothing is made.
    KRudConnectionPoint* FindView(const KRudConnectionPointFilter* filter) const;
    // The views of those filters that have none yet, as GetSubConnectionPoint
    // makes them, filled in one walk over the entries: an entry is reached
    // once for all of them. False when one cannot be filed for lack of
    // memory; the others are kept.
    bool MakeSubConnectionPoints(KRudConnectionPointFilter* const* filters, int count);
    // Keeps filter (through AddRef); when view turns the view flag on, the
    // point ends its own connections, joins its parent's views and takes
    // the accepted entries. False when that fails for lack of memory: the
    // point is then no view of its parent and lists nothing.
    bool SetFilter(KRudConnectionPointFilter* filter, bool view);
    KRudConnectionPointFilter* GetFilter() const { return mIndex ? mIndex->mFilter : nullptr; }

    KRudPropertyConnect* GetOwner() const { return mOwner; }
    KRudConnectionPoint* GetParent() const { return mParent; }
    int GetViewCount() const { return mIndex ? mIndex->mViews.GetCount() : 0; }
    uint8_t GetFlags() const { return mFlags; }
    void SetFlag(uint8_t flag, bool value);

private:
    // Packed to 12 bytes: a long list's slot holds one with its key's hash
    // in 16 bytes rather than 24, and a point keeps its first two in 24.
    struct __attribute__((packed, aligned(4))) Entry {
        KRudConnectionPoint* mPoint;
        uint8_t mType;
    };
    // A short point keeps its entries in mEntries. A long one keeps them
    // in a side record (defined with the code), as two sparse lists in
    // which a disconnect finds its entry at once and removes it without
    // moving the others. The same record keeps the destinations this point
    // is a one-way source of: they list it, it does not list them, yet it
    // must leave them when it goes.
    // The same record keeps the point's views and its filter: few points
    // have either, and a connection record without them takes 96 bytes
    // rather than 112.
    struct IndexHead {
        bool mLong = false;  // the entries are in the side record
        KArrayTemplate<KRudConnectionPoint*> mViews;
        KRudConnectionPointFilter* mFilter = nullptr;
    };
    struct Index;
    // The side records of the long destinations a leave read last.
    struct RecentLists;

    bool IsLong() const { return mIndex && mIndex->mLong; }
    const KArrayTemplate<KRudConnectionPoint*>& Views() const;
    // Leaves view out of this point's views.
    void RemoveView(KRudConnectionPoint* view);
    const Entry& SrcEntry(int index) const {
        return IsLong() ? LongEntry(true, index) : mEntries[index];
    }
    const Entry& DstEntry(int index) const {
        return IsLong() ? LongEntry(false, index) : mEntries[mSrcCount + index];
    }
    const Entry& LongEntry(bool source, int index) const;
    int LongDstCount() const;

    // A point being connected, with its key for the filters of views (see
    // KRudConnectionPointFilter's keyed filters) once one has asked for it.
    // The key is read again when the layout stamp says that something it
    // was read from may have changed.
    struct Connecting {
        explicit Connecting(KRudConnectionPoint* point) : mPoint(point) {}
        const void* KeyFor(KRudConnectionPointFilter::KeyOfPoint keyOf);
        KRudConnectionPoint* mPoint;
        KRudConnectionPointFilter::KeyOfPoint mKeyOf = nullptr;
        const void* mKey = nullptr;
        uint64_t mStamp = 0;
    };

    bool IsViewWithParent() const { return (mFlags & eVIEW) && mParent; }
    bool AcceptsSource(Connecting& source, uint8_t type);
    bool AcceptsDestination(Connecting& destination, uint8_t type);
    bool FilterAccepts(Connecting& point, uint8_t type) const;
    // What the keyed filters of a point's views answered for one key
    // (defined with the code).
    struct KeyAnswers;
    // FilterAccepts for the view at position among the views of a point
    // whose side record is side (null when it has none), which keeps the
    // answers of keyed filters; answers is the side record's answers for
    // point's key, found on first need.
    bool FilterAccepts(Connecting& point, uint8_t type, Index* side, KeyAnswers*& answers,
                       int position) const;
    // Appends to accepting, in order, the views of this point that take
    // point as a source (asSource) or as a destination.
    template <class ViewList>
    void CollectViews(Connecting& point, uint8_t type, bool asSource, ViewList& accepting);
    bool PlainlyAccepts(const KRudConnectionPoint* point, uint8_t flag) const;
    static bool Insert(KRudConnectionPoint* source, KRudConnectionPoint* destination, uint8_t type);

    // Makes room for one more source or destination entry of point, so
    // that its add that follows cannot fail; false when the list cannot
    // grow.
    bool ReserveEntry(bool source, const KRudConnectionPoint* point);
    // The adds and the removals (RemoveSourceAt, RemoveDestinationAt) leave
    // advancing the layout stamp to their callers: a connect makes all of
    // its adds in a row, a disconnect all of its removals, with nothing
    // between that could look.
    bool AddSourceEntry(KRudConnectionPoint* point, uint8_t type);
    bool AddDestinationEntry(KRudConnectionPoint* point, uint8_t type);
    // The destinations that list this point as a one-way source.
    Index* SideRecord();
    void ReleaseIdleSideRecord();
    bool AddOneWayDestination(KRudConnectionPoint* destination);
    void RemoveOneWayDestination(KRudConnectionPoint* destination);
    bool NotesOneWayDestination(const KRudConnectionPoint* destination) const;
    void LeaveOneWayDestinations();
    int LastSourceIndex(const KRudConnectionPoint* point) const;
    int LastDestinationIndex(const KRudConnectionPoint* point) const;
    int LastPositionIn(const KRudConnectionPoint* point, int first, int count) const;
    void RemoveSourceAt(int index);
    void RemoveDestinationAt(int index);
    void UpdateLength();
    bool HasOutgrownShortForm() const;

    bool JoinParent();
    bool FillFromParent();
    // Fills views of parent that list nothing yet in one walk over its
    // entries; failed[v] is set for a view that could not take an entry for
    // lack of memory (it takes no more).
    static void FillViews(const KRudConnectionPoint& parent, KRudConnectionPoint* const* views,
                          bool* failed, int count);
    void ClearEntries();
    void DestroyViews();
    // Disconnect of two main points past the acceptance tests; LeaveAll
    // removes every entry naming this point that way.
    static bool Unlink(KRudConnectionPoint* source, KRudConnectionPoint* destination);
    void LeaveAll();

    KRudPropertyConnect* mOwner;
    KRudConnectionPoint* mParent = nullptr;
    // Short: sources, then destinations; the first two in place.
    KRudShortList<Entry, 2> mEntries;
    // An Index, when long, a one-way source, or with views or a filter.
    IndexHead* mIndex = nullptr;
    int mSrcCount = 0;  // the destinations are the rest of mEntries
    uint8_t mFlags = eACCEPT_SOURCES | eACCEPT_DESTINATIONS | eDEFAULT;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCONNECTIONPOINT_H
