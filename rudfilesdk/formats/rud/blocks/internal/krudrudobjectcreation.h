// Internal header of the RUD plug-in: how the RUD 6 and 7 readers make the
// objects of their "Objects" blocks.
//
// An object header may end in "ReferenceTo" and a reference name: the
// object is then an instance of the object referenced, a clone of it when
// its content is loaded or loads, else the referenced object itself.
// Otherwise it is a new object of its class. Either way it takes its
// class's property template first. A type word and sub-type that no class
// knows get a class made for them at run time ("Type_SubType").
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTCREATION_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTCREATION_H

namespace rudsdk_20102 {

class KRudClassId;
class KRudObject;
class KRudPropertyTemplateTable;
class KRudSdkManager;

// An instance named name of referenceObject when given, else a new object
// of classId made through manager; with templates applied. Null when
// neither can be made.
KRudObject* KRudGetOrCreateObject(KRudSdkManager& manager,
                                  const KRudPropertyTemplateTable& templates,
                                  KRudObject* referenceObject, const char* name,
                                  const KRudClassId& classId);
// As KRudGetOrCreateObject, but a reference object of another class than
// classId is not instanced.
KRudObject* KRudGetOrCreate(KRudSdkManager& manager, const KRudPropertyTemplateTable& templates,
                            const KRudClassId& classId, KRudObject* referenceObject,
                            const char* name);
// The class manager keeps for the pair, else the class named by the
// sub-type, else the one named by the type word; else a new class
// "typeWord_subType" derived from parent, whose objects are plain objects
// of parent, filed for the pair.
KRudClassId KRudGetOrRegisterClass(KRudSdkManager& manager, const char* typeWord,
                                   const char* subType, const KRudClassId& parent);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTCREATION_H
