#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODE_H

// KRudNode: the element of the scene graph.
//
// A node keeps none of its relations in members: they are connections on
// its root property. Its children are its KRudNode sources (in connection
// order), its parent the first KRudNode destination; its node attributes
// (what the node is: mesh, camera, light ...) are its KRudNodeAttribute
// sources, and the property "DefaultAttributeIndex" picks the default one;
// its aim target and up target are the KRudNode sources of the properties
// "LookAtProperty" and "UpVectorProperty".
//
// The transform settings exist twice. The 70 properties (files store them,
// users set them) and the compact records the evaluation reads: the
// transform definition (offsets, pivots, pre- and post-rotation, rotation
// order, limits) and two pivot sets, the source set (eSOURCE_SET) that the
// evaluation uses and the destination set (eDESTINATION_SET) into which
// animation can be converted. The records are made on the first store of
// something that differs from their defaults, or the first evaluation;
// until then they read as the defaults (most nodes of a large scene never
// need them). The pivot setters below keep the definition in step with the
// source set; UpdatePivotsAndLimitsFromProperties and
// UpdatePropertiesFromPivotsAndLimits copy between the properties and the
// records.
//
// Failures leave a code of EError in the node's error object.

#include <cstddef>
#include <memory>
#include <new>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudAffineMatrix;
class KRudGeometry;
class KRudMarker;
class KRudMesh;
class KRudNodeAttribute;
struct KRudNodeEvaluationRecord;
struct KRudNodeOwnPlace;
class KRudNodeLimits;
class KRudNodeTransformData;
struct KRudPivotSet;
class KRudTransformDefinition;
class KRudNull;
class KRudSkeleton;
class KRudSurfaceMaterial;

// Nodes are taken from slabs in creation order, so that a pass over nodes
// made together reads adjacent memory (krudcreationorderslabs.h).
class KRudNode : public KRudTakeNodeContainer, public KRudCreationOrderAllocated<KRudNode> {
    KRUD_OBJECT_DECLARE(KRudNode)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudNode)

public:
    enum EError {
        eTAKE_NODE_ERROR = 0,
        eNODE_NAME_CLASH,
        eMATERIAL_NAME_CLASH,
        eTEXTURE_NAME_CLASH,
        eVIDEO_NAME_CLASH,
        eTARGET_NOT_A_CHILD,
        eCYCLIC_GRAPH,
        eINDEX_OUT_OF_RANGE,
        eATTRIBUTE_NOT_CONNECTED,
        eTAKE_NOT_CONVERTED,
        eERROR_COUNT
    };

    // Values of mCullingType.
    enum ECullingType { eCULLING_OFF = 0, eCULLING_ON_CCW, eCULLING_ON_CW };

    enum EPivotSet { eSOURCE_SET = 0, eDESTINATION_SET = 1 };
    // A pivot set in reference state takes no part in pivot conversion.
    enum EPivotState { ePIVOT_STATE_ACTIVE = 0, ePIVOT_STATE_REFERENCE = 1 };

    // A new node made through the scene's manager and joined to the scene as
    // a source of its root property (it is not parented to the root node).
    // Null for a null scene.
    static KRudNode* CreateInScene(KRudObject* scene, const char* name);

    // --- Hierarchy ---------------------------------------------------------------
    // Makes node the last child of this node, taking it from its former
    // parent first. False for null and, with eCYCLIC_GRAPH, for this node or
    // one of its ancestors; otherwise the result of the connection.
    bool AddChild(KRudNode* node);
    // Children, or with recursive all descendants.
    int GetChildCount(bool recursive = false) const;
    // Null outside 0..GetChildCount() - 1.
    KRudNode* GetChild(int index) const;
    KRudNode* GetParent() const;
    // The first child whose name (initial name with useInitialName) is name
    // exactly; with recursive a child's subtree is searched right after the
    // child itself (depth first).
    KRudNode* FindChild(const char* name, bool recursive = true, bool useInitialName = false) const;

    // --- Node attributes ---------------------------------------------------------
    int GetNodeAttributeCount() const;
    // Null outside 0..count - 1.
    KRudNodeAttribute* GetNodeAttributeByIndex(int index) const;
    // The default attribute; null when "DefaultAttributeIndex" is not an
    // index of a connected attribute.
    KRudNodeAttribute* GetNodeAttribute() const;
    // The default attribute when it reports the getter's type and is of the
    // getter's class, else null (a stereo camera is no eCAMERA).
    KRudNull* GetNull() const;
    KRudMarker* GetMarker() const;
    KRudSkeleton* GetSkeleton() const;
    class KRudCamera* GetCamera() const;
    class KRudCameraSwitcher* GetCameraSwitcher() const;
    // False, with eINDEX_OUT_OF_RANGE, outside 0..count - 1.
    bool SetDefaultNodeAttributeIndex(int index);
    // The attribute's index; -1, with eATTRIBUTE_NOT_CONNECTED, for null or
    // an attribute that is not connected.
    int GetNodeAttributeIndex(const KRudNodeAttribute* attribute) const;
    // Appends attribute; when no connected attribute is the default, index 0
    // becomes it. False for null and for an attribute already connected,
    // else the result of the connection.
    bool AddNodeAttribute(KRudNodeAttribute* attribute);
    // An attribute already connected only becomes the default (null is
    // returned). Otherwise every attribute is disconnected: the former
    // default is returned, the others are destroyed; then attribute (when
    // not null) is connected as the only one and default. Without an
    // attribute left, "DefaultAttributeIndex" becomes -1 and the error
    // eINDEX_OUT_OF_RANGE is set. The multi-layer flag is set for an FK or
    // IK effector marker and cleared otherwise; the multi-take mode becomes
    // 0 for a camera, a light or an optical marker, 1 otherwise.
    KRudNodeAttribute* SetNodeAttribute(KRudNodeAttribute* attribute);
    // The default attribute when it is a light; null otherwise.
    class KRudLight* GetLight() const;
    // The default attribute when it is a geometry reporting a geometry type
    // (mesh, NURBS, patch, NURBS curve, trimmed NURBS surface, boundary,
    // NURBS surface, subdivision), else null.
    KRudGeometry* GetGeometry() const;
    // Null without a geometry as default attribute; the default attribute
    // when it is a mesh, else the first connected mesh.
    KRudMesh* GetMesh() const;
    // As GetMesh, for the other geometry types: null without a geometry as
    // default attribute; the default attribute when it is of the getter's
    // type, else the first connected attribute of that type.
    class KRudNurb* GetNurb() const;
    class KRudPatch* GetPatch() const;
    class KRudNurbsCurve* GetNurbsCurve() const;
    class KRudNurbsSurface* GetNurbsSurface() const;
    class KRudSubdiv* GetSubdiv() const;

    // --- Materials (the KRudSurfaceMaterial sources) ------------------------------
    // Appends material: its index; -1 for null or a material already held.
    int AddMaterial(KRudSurfaceMaterial* material);
    int GetMaterialCount() const;
    // Null outside 0..count - 1.
    KRudSurfaceMaterial* GetMaterial(int index) const;
    // The first material whose name is name exactly; -1 when none.
    int GetMaterialIndex(const char* name) const;
    // Disconnects every material; false when a disconnection is refused.
    bool RemoveAllMaterials();

    // --- Targets -----------------------------------------------------------------
    // The node replaces the aim target (null removes it). False when
    // "LookAtProperty" is missing, else the result of the (dis)connection.
    bool SetTarget(KRudNode* node);
    KRudNode* GetTarget() const;
    // The same on "UpVectorProperty".
    bool SetTargetUp(KRudNode* node);
    KRudNode* GetTargetUp() const;
    // Euler XYZ degrees applied after aiming.
    void SetPostTargetRotation(const KRudVector4& rotation);
    KRudVector4 GetPostTargetRotation() const;
    // Stored and copied only.
    void SetUpTargetRotation(const KRudVector4& rotation);
    KRudVector4 GetUpTargetRotation() const;

    // --- Display -----------------------------------------------------------------
    // "Visibility" becomes 1.0 or 0.0 and "Show" the flag.
    void SetVisibility(bool visible);
    // "Visibility" is not 0.0.
    bool GetVisibility() const;
    // 0 none, 1 to 5 as the files' "Shading" letters W, F, Y, T, U.
    void SetShadingMode(int mode);
    int GetShadingMode() const;
    void SetMultiLayer(bool multiLayer);
    bool GetMultiLayer() const;
    void SetMultiTakeMode(int mode);
    int GetMultiTakeMode() const;

    // --- Transform properties ----------------------------------------------------
    bool GetRotationActive() const;
    // The rotation limits' active bit and "RotationActive".
    void SetRotationActive(bool active);
    // "InheritType" and the definition's inherit type
    // (KRudTransformDefinition::EInheritType).
    void SetTransformationInheritType(int type);
    void GetTransformationInheritType(int& type) const;
    // "Lcl Translation", "Lcl Rotation", "Lcl Scaling"; SetDefaultScaling is
    // false when the property is missing.
    void SetDefaultTranslation(const KRudVector4& translation);
    void SetDefaultRotation(const KRudVector4& rotation);
    bool SetDefaultScaling(const KRudVector4& scaling);
    KRudVector4 GetDefaultTranslation() const;
    KRudVector4 GetDefaultRotation() const;
    KRudVector4 GetDefaultScaling() const;

    // The source pivot set and the limits into the properties.
    void UpdatePropertiesFromPivotsAndLimits();
    // The properties into the source pivot set, the definition (its
    // inherit type too) and the limits. When every pivot property holds
    // its default, the pivot sets are left alone; otherwise the destination
    // set is reset. With
    // "QuaternionInterpolate" the rotation channel of every take switches to
    // quaternion interpolation.
    void UpdatePivotsAndLimitsFromProperties();

    KRudNodeLimits& GetLimits();

    // --- Pivot sets --------------------------------------------------------------
    // Each stores the vector (x, y, z, w) into the set; a default vector
    // ((0, 0, 0); (1, 1, 1) for the geometric scaling) stored into a set not
    // yet made is dropped. For the source set the rotation and scaling
    // offsets and pivots and the pre- and post-rotation also go into the
    // definition. The geometric transform applies to the node's attribute
    // only.
    void SetRotationOffset(EPivotSet set, const KRudVector4& vector);
    void SetRotationPivot(EPivotSet set, const KRudVector4& vector);
    void SetPreRotation(EPivotSet set, const KRudVector4& vector);
    void SetPostRotation(EPivotSet set, const KRudVector4& vector);
    void SetScalingOffset(EPivotSet set, const KRudVector4& vector);
    void SetScalingPivot(EPivotSet set, const KRudVector4& vector);
    void SetGeometricTranslation(EPivotSet set, const KRudVector4& vector);
    void SetGeometricRotation(EPivotSet set, const KRudVector4& vector);
    void SetGeometricScaling(EPivotSet set, const KRudVector4& vector);
    KRudVector4 GetRotationOffset(EPivotSet set) const;
    KRudVector4 GetRotationPivot(EPivotSet set) const;
    KRudVector4 GetPreRotation(EPivotSet set) const;
    KRudVector4 GetPostRotation(EPivotSet set) const;
    KRudVector4 GetScalingOffset(EPivotSet set) const;
    KRudVector4 GetScalingPivot(EPivotSet set) const;
    KRudVector4 GetGeometricTranslation(EPivotSet set) const;
    KRudVector4 GetGeometricRotation(EPivotSet set) const;
    KRudVector4 GetGeometricScaling(EPivotSet set) const;

    // order: 0 to 6 as the words of "RotationOrder" ("Euler XYZ" ... "Spheric
    // XYZ"); other orders are ignored. The set stores a non-zero order only
    // (0 leaves a set's order as it is); for the source set the definition
    // takes the order in any case.
    void SetRotationOrder(EPivotSet set, int order);
    void GetRotationOrder(EPivotSet set, int& order) const;
    // The set stores true only; for the source set the definition takes the
    // flag in any case.
    void SetUseRotationSpaceForLimitOnly(EPivotSet set, bool limitOnly);
    bool GetUseRotationSpaceForLimitOnly(EPivotSet set) const;

    // EPivotState; ePIVOT_STATE_REFERENCE is ignored: a set once active
    // stays active.
    void SetPivotState(EPivotSet set, int state);
    // SetPivotState on node and its subtree; nothing for null.
    static void SetPivotStateRecursive(KRudNode* node, EPivotSet set, int state);
    // Loads the set into the definition (order, limit-only flag, offsets,
    // pivots, pre- and post-rotation).
    void SetTransformDefinitionFromPivotSet(EPivotSet set);
    // Zero pivots, offsets and geometric transform, unit geometric scaling,
    // and unless the set's limit-only flag is on zero pre- and post-rotation,
    // on this node and its subtree; for the source set the definition's
    // rotation order becomes "Euler XYZ".
    void ResetPivotSetRecursive(EPivotSet set);

    // --- Pivot conversion (krudnodepivotconversion.cpp) --------------------------
    // The takes a conversion re-expresses: every take of every node, so that
    // each take keeps its motion; or each node's current take alone, for a
    // caller that plays that take only and gives the pivots back after it,
    // as a writer of one take does: the other takes keep curves made for
    // pivots the nodes no longer have.
    enum EConvertedTakes { eEVERY_TAKE, eCURRENT_TAKE };
    // Re-expresses the animation of this node and of its subtree, and their
    // "Lcl" values, from the other pivot set in target, so that the nodes
    // keep their placement while the pivots change: in each take converted,
    // the translation, rotation and scaling channels are resampled at
    // frameRate frames per second (at the scene's frame rate where
    // frameRate is not above 0), at their keys, at the end of their keys
    // and at the ends of the scene's takes the node plays that take in
    // (its own, and for its default take every scene take it has no take
    // of), where the curves go on past their keys (keyReduce also drops the
    // constant keys); a take's values without keys are converted as its
    // own. A take without any of the three channels plays the "Lcl" values
    // and gets no channels, but for the current take, which gets all
    // three. The difference of the rotation offsets moves into the
    // translation of every take converted, and the difference of the
    // geometric transforms into the geometry's points
    // (KRudGeometry::ApplyPivot). The geometry's pivot, the move its points
    // have still to make, is not added to: it is turned to make the same
    // move of the moved points, and stays the identity when it was; where
    // the "from" geometric transform scales by 0 it is made with the move
    // and left the identity. A set in reference state brings zero pivots,
    // offsets and geometric transform. A node whose limits have bounds is
    // converted as they clamp it, where its values change, and then keeps
    // its limits' active bits but no bounds, which would clamp the
    // converted values again.
    //
    // False when a take of some node could not be converted (a channel
    // without all of its X, Y and Z curves, or more samples over its keys
    // than a curve holds): that take keeps its curves, which no longer
    // place the node as before once the pivots change, and the node's
    // error object holds eTAKE_NOT_CONVERTED naming its takes so left. A
    // node converted whole is left without that error.
    bool ConvertPivotAnimation(EPivotSet target, double frameRate, bool keyReduce,
                               EConvertedTakes takes = eEVERY_TAKE);
    // Removes every pivot of this node and its subtree while keeping the
    // motion of the takes converted: unless skipFolding, MovePivotsToOffsets
    // first; then the destination set is reset, the source set made active
    // and converted into it, and the source set reset. The pivots go for
    // every take: false, as ConvertPivotAnimation, when a take keeps its
    // curves.
    bool ResetPivotSetAndConvertAnimation(double frameRate, bool keyReduce, bool skipFolding,
                                          EConvertedTakes takes = eEVERY_TAKE);
    // Folds the rotation pivot and the scaling offset of every node of the
    // subtree that has a parent into its rotation offset, scaling pivot and
    // geometric translation (source set); offset is added to this node's
    // rotation offset, and each child receives the shift of its parent's
    // frame. A node without a parent keeps its pivots. The clusters linked
    // to a moved node that is no skeleton, and the bind-pose entries and
    // skin clusters' transform matrices of a skinned one, follow.
    void MovePivotsToOffsets(const KRudVector4& offset);

    // --- Transform evaluation (krudnodeevaluation.cpp) --------------------------
    // A node's local translation, rotation (Euler degrees) and scaling, read
    // from "Lcl Translation", "Lcl Rotation" and "Lcl Scaling" (the default
    // forms) or from their channels "T", "R" and "S" in the node's current
    // take at a time, clamped by the limits when asked; rotation limits of
    // a source set that uses the rotation space for limits only apply in
    // that space. Its global transform composes the local values with the
    // offsets, pivots, pre- and post-rotation, rotation order and inherit
    // type ("InheritType", read at each timed evaluation) over the parent's
    // global transform; with aim the rotation points the X axis at the
    // target ("LookAtProperty") and Y towards the up node
    // ("UpVectorProperty", else the Y axis), after the post-target
    // rotation. The destination set evaluates through the definition,
    // which is loaded from it for the evaluation and from the source set
    // afterwards.
    //
    // Results are cached per node and returned by reference into the
    // cache, each for the question it answers (limits or not; pivot set and
    // aim); another question replaces it. The default results are kept
    // until CopyFrom; the timed ones answer one time and are dropped by a
    // take change, a copy, and per channel (with the global result) by a
    // change of its "Lcl" property. A cached global result is not refreshed
    // when an ancestor changes. Parents are evaluated without aim.
    KRudVector4& EvaluateDefaultLocalTranslation(bool applyLimits = false);
    KRudVector4& EvaluateDefaultLocalRotation(bool applyLimits = false);
    KRudVector4& EvaluateDefaultLocalScaling(bool applyLimits = false);
    KRudVector4& EvaluateLocalTranslation(const KTime& time, bool applyLimits = false);
    KRudVector4& EvaluateLocalRotation(const KTime& time, bool applyLimits = false);
    KRudVector4& EvaluateLocalScaling(const KTime& time, bool applyLimits = false);
    KRudAffineMatrix& EvaluateDefaultGlobalTransform(EPivotSet set = eSOURCE_SET,
                                                     bool applyTarget = false);
    KRudAffineMatrix& EvaluateGlobalTransform(const KTime& time, EPivotSet set = eSOURCE_SET,
                                              bool applyTarget = false);

    // --- Character links ---------------------------------------------------------
    // The places where a character (kind 0) or its control set (kinds 1 to
    // 3) refers to this node.
    void AddCharacterLink(KRudObject* object, int kind, int index, int subIndex);
    // Index of the first equal entry; -1 when none or for null.
    int FindCharacterLink(const KRudObject* object, int kind, int index, int subIndex) const;
    // Removes that entry and returns its former index, or -1.
    int RemoveCharacterLink(const KRudObject* object, int kind, int index, int subIndex);

    // --- Pending child names -----------------------------------------------------
    // Names of children still to connect, kept by readers until every node
    // of a file exists.
    void AddChildName(const char* name);
    int GetChildNameCount() const;
    // "" outside 0..count - 1.
    KString GetChildName(int index) const;

    // --- Copies ------------------------------------------------------------------
    // Takes source's aim target and target rotations, attributes (copies of
    // them with cloneAttributes, else none), visibility, display modes, the
    // rotation offset and pivot, pre- and post-rotation, scaling pivot and
    // quaternion flag of both pivot sets, the whole transform definition,
    // the culling type, names and takes, and drops both evaluation caches.
    // Nothing for the node itself.
    KRudNode& CopyFrom(const KRudNode& source, bool cloneAttributes);
    // Type 1: an instance of this node's properties; type 2: a new node;
    // then CopyFrom without attributes. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudNode* TypedClone(KRudObject* container, int cloneType) const;

    // --- Object ------------------------------------------------------------------
    // With type 1 the parent's type-1 id is added, so it changes with any
    // ancestor.
    int GetUpdateId(int type) const override;
    // The default attribute's; "Null" without one.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;
    // False for null, else as the container. Either take change drops the
    // timed evaluation results.
    bool SetCurrentTakeNodeByName(const char* name) override;
    bool SetCurrentTakeNodeByIndex(int index) override;
    // A set "Lcl" property drops its timed local result and the timed
    // global one; then the container's notification.
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override;
    // Widens start and stop by the current take of the node, its default
    // attribute and its subtree.
    bool GetAnimationInterval(KTime& start, KTime& stop) override;
    // The take-node container's construction; a fresh node (no source) is
    // visible. The shading mode becomes 3 in every case.
    bool Construct(KRudObject* source) override;

    // Creates or finds the 70 properties; new ones, or all with forceSet,
    // take their flags and defaults. True.
    bool ConstructProperties(bool forceSet) override;

    KError& GetError();
    int GetLastErrorID() const;

    // The internal transform record (krudnodetransformdata.h), made when
    // the node has none yet.
    KRudNodeTransformData& GetTransformData() { return mTransformData ? *mTransformData : MakeTransformData(); }
    const KRudNodeTransformData& GetTransformData() const
    {
        // Making the data changes nothing the node shows.
        return const_cast<KRudNode*>(this)->GetTransformData();
    }

    // The limit properties of one of translation, rotation or scaling:
    // "<Kind>Active", "<Kind>Min", "<Kind>Max", "<Kind>MinX" to "<Kind>MinZ",
    // "<Kind>MaxX" to "<Kind>MaxZ".
    struct KLimitProperties {
        KRudTypedProperty<rudBool1> mActive;
        KRudTypedProperty<rudDouble3> mMin;
        KRudTypedProperty<rudDouble3> mMax;
        KRudTypedProperty<rudBool1> mMinEnabled[3];
        KRudTypedProperty<rudBool1> mMaxEnabled[3];
    };

    // The properties, in creation order. Arrays hold the X, Y, Z triples.
    KRudTypedProperty<rudBool1> mQuaternionInterpolate;
    KRudTypedProperty<rudDouble3> mRotationOffset;
    KRudTypedProperty<rudDouble3> mRotationPivot;
    KRudTypedProperty<rudDouble3> mScalingOffset;
    KRudTypedProperty<rudDouble3> mScalingPivot;
    KLimitProperties mTranslationLimitProperties;
    KRudTypedProperty<rudInteger1> mRotationOrder;  // enum
    KRudTypedProperty<rudBool1> mRotationSpaceForLimitOnly;
    KRudTypedProperty<rudDouble1> mRotationStiffness[3];
    KRudTypedProperty<rudDouble1> mAxisLen;
    KRudTypedProperty<rudDouble3> mPreRotation;
    KRudTypedProperty<rudDouble3> mPostRotation;
    KLimitProperties mRotationLimitProperties;
    KRudTypedProperty<rudInteger1> mInheritType;  // enum
    KLimitProperties mScalingLimitProperties;
    KRudTypedProperty<rudDouble3> mGeometricTranslation;
    KRudTypedProperty<rudDouble3> mGeometricRotation;
    KRudTypedProperty<rudDouble3> mGeometricScaling;
    KRudTypedProperty<rudDouble1> mMinDampRange[3];
    KRudTypedProperty<rudDouble1> mMaxDampRange[3];
    KRudTypedProperty<rudDouble1> mMinDampStrength[3];
    KRudTypedProperty<rudDouble1> mMaxDampStrength[3];
    KRudTypedProperty<rudDouble1> mPreferedAngle[3];
    KRudTypedProperty<rudReference> mLookAtProperty;
    KRudTypedProperty<rudReference> mUpVectorProperty;
    KRudTypedProperty<rudBool1> mShow;
    KRudTypedProperty<rudBool1> mNegativePercentShapeSupport;
    KRudTypedProperty<rudInteger1> mDefaultAttributeIndex;
    KRudTypedProperty<rudBool1> mFreeze;
    KRudTypedProperty<rudBool1> mLODBox;
    KRudTypedProperty<rudDouble3> mLclTranslation;
    KRudTypedProperty<rudDouble3> mLclRotation;
    KRudTypedProperty<rudDouble3> mLclScaling;
    KRudTypedProperty<rudDouble1> mVisibility;

    // ECullingType; readers and writers move it, the node only copies it.
    int mCullingType = eCULLING_OFF;
    // Set by readers for models written before the skeleton inherit-type
    // correction.
    bool mCorrectInheritType = false;

protected:
    KRudNode(KRudObjectRegistrar* manager, const char* name);
    ~KRudNode() override;

    // An attribute that names this node as its owner moves on to another
    // node it belongs to and the character slots that hold the node forget
    // it, and the node leaves every pose of the manager's scenes; then the
    // container's destruction and the transform record's deletion.
    void Destruct(bool recursive, bool dependents) override;

private:
    // Declared first, beside the public flag, where they take no room of
    // their own.
    bool mMultiLayer = false;
    // Without transform data: the shared definition it shows
    // (KRudNodeTransformData::DefaultDefinition), as kSharedLimitsRead,
    // kSharedRotationActive and the inherit type from kSharedInheritShift.
    uint8_t mSharedDefinition = 0;
    static constexpr uint8_t kSharedLimitsRead = 1;
    static constexpr uint8_t kSharedRotationActive = 2;
    static constexpr int kSharedInheritShift = 2;

    // Shows the shared definition of key; the value stamp moves when it
    // changes.
    void ShowSharedDefinition(uint8_t key);
    // The definition the node shows takes the inherit type; the value stamp
    // moves when it changes.
    void ShowInheritType(int type);
    // Writes value (given in type) into one of the node's own transform
    // settings, as property.Set does.
    void WriteOwnSetting(KRudProperty& property, const void* value, int type);

    bool IsSelfOrAncestor(const KRudNode* node) const;
    void SetPivotVector(EPivotSet set, int which, const KRudVector4& vector);
    KRudVector4 GetPivotVector(EPivotSet set, int which) const;
    // The default attribute when its type is type.
    KRudNodeAttribute* GetNodeAttributeOfType(int type) const;
    // GetNodeAttributeIndex without recording an error: the attribute
    // operations look up attributes they are about to connect.
    int FindNodeAttributeIndex(const KRudNodeAttribute* attribute) const;
    // krudnodegeometry.cpp: null without a geometry as default attribute;
    // the default attribute when it reports type, else the first connected
    // attribute that does. The typed geometry getters cast the result.
    KRudNodeAttribute* GetGeometryAttributeOfType(int type) const;
    // krudnodeevaluation.cpp
    KRudVector4& EvaluateLocal(int local, const KTime* time, bool applyLimits);
    KRudAffineMatrix& EvaluateGlobal(const KTime* time, EPivotSet set, bool applyTarget);
    // Evaluates, without aim, parent and the ancestors above it whose global
    // result is not kept, from the highest down: each then finds its
    // parent's result kept, and a hierarchy of any depth is evaluated
    // without recursion.
    void EvaluateAncestors(KRudNode* parent, const KTime* time, EPivotSet set);
    // krudnodeownplace.h reads a node's own place through the evaluation's
    // caches.
    friend KRudNodeOwnPlace KRudEvaluateOwnPlace(KRudNode& node, const KTime* time, EPivotSet set);
    // krudnodepivots.cpp, krudnodepivotconversion.cpp: the work of
    // ResetPivotSetRecursive and MovePivotsToOffsets on this node alone;
    // the second returns the shift its children receive.
    void ResetOwnPivotSet(EPivotSet set);
    KRudVector4 MoveOwnPivotsToOffsets(const KRudVector4& offset);

    // GetTransformData when the node has none yet.
    KRudNodeTransformData& MakeTransformData();
    // What few nodes ever hold: the error object and pending child names
    // (apart from the transform data: a reader's names change nothing the
    // node shows).
    struct Rare {
        Rare();
        KError mError;
        KStringList mChildNames;
    };
    // The node's rare record, made when it has none yet.
    Rare& Rarely() const;
    KError* TakeErrors() override { return &GetError(); }

    // What the node shows with or without its transform data.
    const KRudPivotSet& ShownPivotSet(EPivotSet set) const;
    const KRudTransformDefinition& ShownDefinition() const;

    // Null until something needs it (see GetTransformData).
    mutable std::unique_ptr<KRudNodeTransformData> mTransformData;
    // The data's evaluation record, which an evaluation reaches without
    // reading the transform data first; null without data.
    mutable KRudNodeEvaluationRecord* mEvaluationRecord = nullptr;
    // Null until the first error or name.
    mutable std::unique_ptr<Rare> mRare;
    int mShadingMode = 0;
    int mMultiTakeMode = 1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNODE_H
