#ifndef RUDFILESDK_OBJECTMODEL_KRUDOBJECT_H
#define RUDFILESDK_OBJECTMODEL_KRUDOBJECT_H

// KRudObject: the base of every scene, geometry, shading, animation and
// import/export class.
//
// An object is made by its class's allocator (KRudAllocateObject below):
// the constructor (manager, name), then the class's construct operation
// with an optional source object; the manager then stamps it with its
// runtime class and files it. It ends only through Destroy.
//
// Properties: all of an object's properties hang below its root property.
// The first live object of a class builds the class's properties once and
// moves them into the class root page; every object's page instantiates
// that page (or, when made from a related source object, the source's page)
// and holds only what was changed on the object. The class root page goes
// with the last object of the class. Later objects of a class that allows
// it bind their property members from rows recorded on an earlier object
// instead of looking every name up (see GetBindingScope).
//
// A class deriving from KRudObject declares its identity with
// KRUD_OBJECT_DECLARE, creates its properties in ConstructProperties and
// may add its own construct operation, which first calls its base's.

#include <cstddef>
#include <cstdint>
#include <new>
#include <typeinfo>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/objectmodel/krudobjectimpl.h"
#include "rudfilesdk/objectmodel/krudobjectregistrar.h"
#include "rudfilesdk/objectmodel/krudplug.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"

namespace rudsdk_20102 {

class KFile;
class KRudContentHandler;
class KRudDataType;
class KRudDocument;
class KRudMessage;
class KRudProperty;
class KRudPropertyBindings;
class KRudPropertyPage;
class KRudScene;
class KRudTakeNode;
class KRudTakeNodeOwner;
class KTime;
struct KRudConnectEvent;
struct KRudPropertyConnect;

// The create function of a class T with an allocator of its own: a new T
// made with (manager, name), then T's newest construct operation with
// source. The type names are not used. Null when memory for the object
// runs out; an exception that leaves the construct operation destroys the
// object and goes on to the caller.
template <class T>
KRudObject* KRudAllocateObject(KRudObjectRegistrar* manager, const char* name, KRudObject* source,
                               const char* rudType, const char* rudSubType);

// Identity of an object class: its class id, the class id's accessor, the
// static Create (manager, name) and access for the allocator. Create casts
// what the class's create function makes, so it belongs to classes with an
// allocator of their own.
#define KRUD_OBJECT_DECLARE(Class)                                                          \
public:                                                                                     \
    static ::rudsdk_20102::KRudClassId ClassId;                                             \
    ::rudsdk_20102::KRudClassId GetClassId() const override { return ClassId; }             \
    static Class* Create(::rudsdk_20102::KRudObjectRegistrar* manager, const char* name)    \
    {                                                                                       \
        return static_cast<Class*>(                                                         \
            ::rudsdk_20102::KRudObjectRegistrar::CreateClass(manager, ClassId, name));      \
    }                                                                                       \
                                                                                            \
private:                                                                                    \
    template <class T>                                                                      \
    friend ::rudsdk_20102::KRudObject* ::rudsdk_20102::KRudAllocateObject(                  \
        ::rudsdk_20102::KRudObjectRegistrar*, const char*, ::rudsdk_20102::KRudObject*,     \
        const char*, const char*);

// Declares, in the body of Class, that its objects may bind their property
// members from recorded rows (see KRudObject::GetBindingScope).
#define KRUD_PROPERTIES_BOUND_BY_TABLE(Class)                                               \
protected:                                                                                  \
    KRudBindingScope GetBindingScope() const override                                      \
    {                                                                                       \
        return {ClassId, &typeid(Class), sizeof(Class)};                                    \
    }                                                                                       \
                                                                                            \
private:

class KRudObject : public KRudPlug, public KRudPropertyOwner {
    KRUD_OBJECT_DECLARE(KRudObject)

public:
    enum : uint32_t { eCONTENT_LOADED = 0x100000 };

    // --- Class, manager, runtime class -------------------------------------
    // The manager drops the object from its lists first. An object that is
    // already being destroyed (reached again through a ring of dependent
    // sources) is left to the destruction under way. A dependent source of
    // the object's own class (a child node of a node) goes right after the
    // object rather than during its Destruct, so that a chain of any length
    // goes without recursion; every one has gone when Destroy returns.
    void Destroy(bool recursive = false, bool dependents = false) override;
    // Destroy has begun on this object.
    bool IsBeingDestroyed() const { return mImpl.mBeingDestroyed; }
    KRudSdkManager* GetRudSdkManager() const override;
    KRudObjectRegistrar* GetObjectRegistrar() const;
    // Stores the runtime class; true.
    bool SetRuntimeClassId(const KRudClassId& classId) override;
    // The stored runtime class, else the class.
    KRudClassId GetRuntimeClassId() const override;

    // --- Overridable operations --------------------------------------------
    // Classes that can be cloned return a new object; null here.
    virtual KRudObject* Clone(KRudObject* container, int cloneType) const;
    // The update id; flag is not used.
    virtual int GetUpdateId(int flag) const;
    // With flag 0 the update id grows by one; returns GetUpdateId(flag).
    virtual int IncrementUpdateId(int flag);
    // Frees the object's content (geometry data and the like); nothing here.
    virtual void ContentClear();
    // The object's content as a byte stream; false here: no content.
    virtual bool ContentWriteTo(KFile& stream) const;
    virtual bool ContentReadFrom(KFile& stream);
    virtual bool GetSelected() const;
    virtual void SetSelected(bool selected);
    // Builds the object's page and properties (see the top of this file);
    // the result of ConstructProperties.
    virtual bool Construct(KRudObject* source);
    // Creates the class's properties below the root property. forceSet is
    // true for the class's first live object, whose properties become the
    // class defaults. False here: a plain object has none.
    virtual bool ConstructProperties(bool forceSet);
    // The preview test of preview generators: whether this object can make
    // a preview of object with options. False here: plain objects make none.
    virtual bool GeneratePreview(const KRudObject* object, KRudObject* options) const;
    // The object's take-node container: take-node containers return
    // themselves; null here, which tells a plain object from one with
    // takes.
    virtual KRudTakeNodeOwner* GetTakeNodeContainer();
    // Type 1 (a value was set): the update id grows and a
    // KRudObjectPropertyChanged event is emitted. Then the take-node
    // container, when it is another object, answers; otherwise true.
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override;
    // The runtime class's RUD file sub-type name.
    virtual KString GetTypeName() const;
    // Empty here.
    virtual KStringList GetTypeFlags() const;

    // --- Properties --------------------------------------------------------
    const KRudPropertyHandle& GetRootProperty() const override { return mRootProperty; }
    // The object whose page this object's page instantiates (it was made
    // from that source object), or null.
    KRudObject* GetReferenceTo() const override;
    KRudObject* GetOwnerObject() override { return this; }
    // A copy of the class root property; invalid while the class has none.
    KRudPropertyHandle GetClassRootProperty() const;
    // The child of the root property with that name; invalid when none.
    KRudProperty FindProperty(const char* name, bool caseSensitive = true) const;
    // The same, of that data type only (see KRudPropertyHandle::FindTyped).
    KRudProperty FindPropertyTyped(const char* name, const KRudDataType& dataType,
                                   bool caseSensitive = true) const;

    // --- Services (krudobjectservices.cpp, krudpropertywalk.cpp) ------------
    // The first destination object of class KRudDocument (KRudScene) of the
    // root property; an object belongs to a document by being connected to
    // it as a source. The document classes live above the object model
    // (see kruddocumentlink.h).
    KRudDocument* GetDocument() const;
    KRudScene* GetScene() const;
    // The top of the document chain; without a document, the object itself
    // when it is a document, else null.
    KRudDocument* GetRootDocument() const;
    // Null leaves the current document. Otherwise, unless the object is in
    // another document already, joins document and brings along its source
    // objects (of the root, then of every property) that have no document,
    // each with its own before the next: a chain of any length, without
    // recursion.
    virtual void SetDocument(KRudDocument* document);
    // Follows membership (a connected event of a source's root, asked of the
    // destination) and raises the update id on connecting and
    // disconnecting. Never refuses.
    virtual bool ConnectNotify(const KRudConnectEvent& event);
    // Sets the property from its curve node in the current take at time;
    // false without a curve node and for types that cannot take one.
    virtual bool EvaluateProperty(const KRudProperty& property, const KTime& time);
    // Writes every property's current value, in property order, into
    // takeNode's channel of the same name as its default; false without a
    // take-node container.
    virtual bool SetTakeNodeDefaultsFromProperties(KRudTakeNode* takeNode);
    // Copies the other object's property tree, reference properties left out.
    void CopyPropertiesFrom(const KRudObject& other);
    // The object was made from a source object whose page it instantiates.
    bool IsAReferenceTo() const;
    // The child property "Url" as text; "" without one.
    virtual KString GetUrl() const;
    // False when the object has no "Url" property.
    virtual bool SetUrl(const char* url);
    // The document's content handler; documents return their own.
    virtual KRudContentHandler* GetContentHandler();
    // Results of ContentLoad and ContentUnload.
    enum EContentResult { eCONTENT_FAILED = 0, eCONTENT_DONE = 1, eCONTENT_ALREADY = 2 };
    // Counted: every successful load adds one; content is unloaded when
    // the count falls to 0. Failed without a content handler.
    int ContentLoad();
    int ContentUnload();
    // The manager's translation; without a manager defaultText, else id.
    virtual const char* Localize(const char* id, const char* defaultText) const;
    // Sends message through the manager's message emitter, which destroys
    // it; without one the message is destroyed. The caller gives it up.
    void EmitMessage(KRudMessage* message);
    // Properties in increasing id order, at any depth; paths use "|".
    KRudProperty GetFirstProperty() const;
    KRudProperty GetNextProperty(const KRudProperty& after) const;
    KRudProperty FindPropertyHierarchical(const char* path, bool caseSensitive = true) const;

    // --- Names ---------------------------------------------------------------
    // The current name (it includes any name-space text).
    const char* GetName() const override;
    // Sets the current name only; the second takes the text over.
    void SetName(const char* name);
    void SetName(KString&& name);
    void SetNameAndInitialName(const char* name);
    const char* GetInitialName() const;
    void SetNameSpace(const KString& nameSpace);
    KString GetNameSpaceOnly() const;
    KString GetNameWithNameSpacePrefix() const;
    // See KName::GetNameOnly.
    KString GetNameOnly() const;
    // See KName::GetNameSpaceArray; the caller owns the result.
    KArrayTemplate<KString*>* GetNameSpaceArray(char separator) const;
    // Hints for a pass over the names of many objects, given some objects
    // ahead: PrefetchName asks for the name record (and the object's first
    // bytes, which a virtual call reads), PrefetchNameText, once those have
    // arrived, for the text of the current name.
    void PrefetchName() const;
    void PrefetchNameText() const;
    // The runtime class's object type prefix ("Model::").
    KString GetTypePrefix() const;
    KString GetNameWithTypePrefix() const;
    // The text after the first "::", or the whole text without one.
    static KString StripPrefix(const char* text);
    static KString StripPrefixFromString(const KString& text);
    // out = name without everything up to its first "::"; then, when out
    // and newPrefix are not empty, newPrefix + out.
    static void ReplaceTypePrefix(KString& out, const char* newPrefix, const char* name);
    // Copies the other object's initial and current names, nothing else.
    KRudObject& operator=(const KRudObject& other);

    // --- Sources of a class --------------------------------------------------
    // The sources of object's root property of class T (or derived), in
    // connection order: 0 and null for a null object; null for an index
    // out of range; the first of that name exactly, or null. They are listed
    // by their runtime class, as class queries list them; one that is no T
    // in C++ (made from a source of another class, whose runtime class it
    // took) counts but is given as null, never cast to a T.
    template <class T>
    static int GetSrcObjectCount(const KRudObject* object);
    template <class T>
    static T* GetSrcObject(const KRudObject* object, int index);
    template <class T>
    static T* FindSrcObject(const KRudObject* object, const char* name);

    // --- Flags, identity, user data -----------------------------------------
    uint32_t GetObjectFlags() const;
    void SetObjectFlags(uint32_t flags);
    bool ContentIsLoaded() const;
    // Process-wide, one per constructed object, from 0 up.
    const int& GetUniqueID() const;
    // Replaces the pointer of an existing id, else appends (id, data).
    // False only when the table cannot grow.
    bool SetUserDataPtr(uint32_t id, void* data);
    // Null when nothing is stored under id.
    void* GetUserDataPtr(uint32_t id) const;

protected:
    KRudObject(KRudObjectRegistrar* manager, const char* name);
    ~KRudObject() override;

    // Destroys the dependent source objects (the manager's rule; those of
    // the object's own class are left to Destroy), disconnects the root
    // property, then the other properties, telling each object at the other
    // end (see LetGoOfConnections), frees the page and the object's record,
    // and drops the class root page with the class's last object.
    void Destruct(bool recursive, bool dependents) override;

    using KRudPlug::Construct;

    // What PropertyNotify does for type 1 before it asks the take-node
    // container: the update id grows, then, for a property, the listeners
    // hear of it. A take-node container, its own container, needs no more.
    void AnnounceValueSet(KRudProperty* property);

    // A class whose ConstructProperties, for an object made from the class
    // root, only binds the object's property members through the typed
    // properties' StaticInit and changes nothing else (no value, flag,
    // definition, connection or other member), and whose run for the first
    // object (forceSet, on an empty class root) binds the same members to
    // properties it creates under the same names, names itself and its size
    // here, through KRUD_PROPERTIES_BOUND_BY_TABLE. Its later objects then
    // bind from the rows recorded on an earlier one (krudpropertybindings.h)
    // without running ConstructProperties. An object whose class or C++
    // type is not the one named, a derived class's included, takes the long
    // way.
    struct KRudBindingScope {
        KRudClassId mClass;
        const std::type_info* mType = nullptr;
        size_t mSize = 0;
    };
    virtual KRudBindingScope GetBindingScope() const { return {}; }

private:
    // Destroy's work on an object marked as being destroyed.
    void TearDown(bool recursive, bool dependents);
    void DestroyDependentSources(bool recursive, bool dependents);
    // Removes every source, then every destination, of property. An object
    // at the other end that is not being destroyed itself hears each as a
    // disconnect asked of its own end, disconnecting then disconnected (a
    // destruction cannot be refused, so it is not asked first): what a
    // class keeps of its connections goes with the destroyed object.
    void LetGoOfConnections(KRudPropertyHandle property);
    // ConstructProperties for an object whose page instantiates the class
    // root page, bound from bindings or recording them when the class
    // allows it; buildsClassRoot for the first object, whose properties
    // then move onto the class root page.
    bool ConstructClassRootProperties(KRudPropertyPage& classRoot, KRudPropertyBindings& bindings,
                                      bool buildsClassRoot);

    KRudPropertyHandle mRootProperty;
    // The private record is part of the object: a block of its own would
    // cost every object made an allocation.
    KRudObjectImpl mImpl;
    friend class KRudSdkManagerObjectList;  // reads and gives the filing number
    friend void KRudNoteRootConnection(const KRudPropertyPage& page,
                                       const KRudPropertyConnect& record);
};

template <class T>
int KRudObject::GetSrcObjectCount(const KRudObject* object)
{
    return object ? KRudProperty(object->mRootProperty).GetSrcObjectCountOfClass(T::ClassId) : 0;
}

template <class T>
T* KRudObject::GetSrcObject(const KRudObject* object, int index)
{
    return object ? KRudCast<T>(KRudProperty(object->mRootProperty)
                                    .GetSrcObjectOfClass(T::ClassId, index))
                  : nullptr;
}

template <class T>
T* KRudObject::FindSrcObject(const KRudObject* object, const char* name)
{
    return object ? KRudCast<T>(KRudProperty(object->mRootProperty)
                                    .FindSrcObjectOfClass(T::ClassId, name, 0))
                  : nullptr;
}

template <class T>
KRudObject* KRudAllocateObject(KRudObjectRegistrar* manager, const char* name, KRudObject* source,
                               const char*, const char*)
{
    T* object = new (std::nothrow) T(manager, name);
    if (!object)
        return nullptr;
    // A construct cut short (memory ran out) takes its half-made object
    // along: left alive, it would hold the class's properties half built.
    try {
        object->Construct(source);
    } catch (...) {
        object->Destroy();
        throw;
    }
    return object;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDOBJECT_H
