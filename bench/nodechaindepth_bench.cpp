// Every writer and reader on a chain of 1,000,000 nodes, each one below
// the one before, against the same nodes hung side by side under the root,
// put through the same steps in the same run: for every writer an RUD 7
// file of the nodes is imported, the scene written and destroyed, and the
// file read back and destroyed. Each node is one unit along x from its
// parent and the last holds a triangle; what comes back is checked (each
// node in its place, or the triangle where the chain puts it) and a loss
// reported. A format that holds fewer nodes takes a scene made of as many
// as it holds: 3DS numbers nodes with 16 bits, and binary RUD 5 and 6
// files, whose blocks end at 32-bit offsets, hold about 850,000 nodes of
// 5 KB each.
// Arguments: the node count, then the formats to take (rud5b rud5a rud6b
// rud6a dae obj dxf 3ds; all when none is named).
//
// The floor is the flat scene's step. Goal: no step runs out of stack at
// any depth, and the ratio of every step the same at 1,000,000 nodes as at
// 20,000: a node's work does not grow with its depth. (A node with a child
// costs more than a leaf at some steps, so the ratio is not 1.)

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "tests/formats/support/krudwritermakers.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// What a format keeps of the scene, and so what its reader gives back.
enum class EKept { eNODES, eMESH };

struct KForm {
    const char* mKey;
    const char* mName;
    const char* mExtension;
    KMakeWriter mMake;
    EKept mKept;
    int mMostNodes;  // what the format holds; 0 for no bound
};

const KForm kForms[] = {
    {"rud5b", "rud 5 binary", ".rud", MakeRud5Writer<KRudWriterRud::eBINARY>, EKept::eNODES, 800000},
    {"rud5a", "rud 5 ascii", ".rud", MakeRud5Writer<KRudWriterRud::eASCII>, EKept::eNODES, 0},
    {"rud6b", "rud 6 binary", ".rud", MakeRud6Writer<KRudWriterRud6::eBINARY>, EKept::eNODES, 800000},
    {"rud6a", "rud 6 ascii", ".rud", MakeRud6Writer<KRudWriterRud6::eASCII>, EKept::eNODES, 0},
    {"dae", "collada", ".dae", MakeWriter<KRudWriterCollada>, EKept::eNODES, 0},
    {"obj", "obj", ".obj", MakeWriter<KRudWriterObj>, EKept::eMESH, 0},
    {"dxf", "dxf", ".dxf", MakeWriter<KRudWriterDxf>, EKept::eMESH, 0},
    {"3ds", "3ds", ".3ds", MakeWriter<KRudWriter3DS>, EKept::eNODES, 65000},
};

// The steps' seconds, in the order the chain's run takes them.
struct KTimes {
    std::vector<std::string> mNames;
    std::vector<double> mSeconds;
};

class KRun {
public:
    KRun(KRudSdkManager& manager, bool chained, KTimes& times)
        : mManager(manager), mChained(chained), mTimes(times)
    {
    }

    // Times body as the step called name.
    template <class Body>
    void Step(const std::string& name, Body body)
    {
        mTimes.mNames.push_back(name);
        mTimes.mSeconds.push_back(bench::NsPerOp(1, body) / 1e9);
    }

    // count nodes "N0", "N1" ... each one unit along x from its parent
    // (the root, or the node before in a chain), the last with a triangle.
    KRudScene* Make(int count)
    {
        KRudScene* scene = KRudScene::Create(&mManager, "Scene");
        KRudNode* parent = scene->GetRootNode();
        for (int i = 0; i < count; ++i) {
            KRudNode* node = KRudNode::CreateInScene(scene, ("N" + std::to_string(i)).c_str());
            node->SetDefaultTranslation(KRudVector4(1, 0, 0));
            if (i + 1 == count) {
                KRudMesh* mesh = KRudMesh::Create(&mManager, "Triangle");
                mesh->InitControlPoints(3);
                mesh->GetControlPoints()[1] = KRudVector4(1, 0, 0);
                mesh->GetControlPoints()[2] = KRudVector4(0, 1, 0);
                mesh->BeginPolygon();
                for (int corner = 0; corner < 3; ++corner)
                    mesh->AddPolygon(corner);
                node->SetNodeAttribute(mesh);
            }
            parent->AddChild(node);
            if (mChained)
                parent = node;
        }
        return scene;
    }

    bool Write(const KForm& form, KRudScene& scene, const std::string& path)
    {
        int error = -1;
        const bool written = WriteThrough(form.mMake, mManager, &scene, path, error);
        return Report(written, "could not write " + path + ": error " + std::to_string(error));
    }

    // Whether the scene read holds what was written of count nodes.
    bool Check(const KForm& form, KRudScene& scene, int count)
    {
        const std::string last = "N" + std::to_string(count - 1);
        KRudNode* node = nullptr;
        if (form.mKept == EKept::eNODES) {
            // Every node, below whatever nodes the format adds: in a chain
            // in order, side by side in any order.
            KRudNode* above = scene.GetRootNode();
            while (above && above->GetChildCount() == 1 && OwnName(*above->GetChild(0)) != "N0")
                above = above->GetChild(0);
            std::vector<bool> met(count, false);
            for (int i = 0; above && i < count; ++i) {
                KRudNode* child = above->GetChild(mChained ? 0 : i);
                const std::string name = child ? OwnName(*child) : "";
                const int number = name.size() > 1 && name[0] == 'N' ? std::atoi(name.c_str() + 1) : -1;
                if (number < 0 || number >= count || met[number] || (mChained && number != i))
                    return Report(false, form.mName + std::string(": node N") + std::to_string(i) + " lost");
                met[number] = true;
                if (number == count - 1)
                    node = child;
                if (mChained)
                    above = child;
            }
        } else {
            node = scene.FindNodeByName(KString(last.c_str()));
        }
        if (!node || !node->GetMesh())
            return Report(false, form.mName + std::string(": the triangle is lost"));
        const double x = node->EvaluateGlobalTransform(KTime()).MultT(node->GetMesh()->GetControlPoints()[0])[0];
        // 3DS holds single-precision floats.
        const double expected = mChained ? count : 1;
        return Report(std::fabs(x - expected) <= 1e-6 * expected,
                      form.mName + std::string(": the triangle moved to x = ") + std::to_string(x));
    }

    // count models "N0", "N1" ... each one unit along x from its parent,
    // the last with a triangle, as an RUD 7 file.
    bool WriteFile7(int count, const std::string& path)
    {
        KRud rud;
        if (!CreateFile7(rud, path))
            return false;
        WriteTypes7(rud, {"Model", "Geometry"});
        Block(rud, "Objects");
        for (int i = 0; i < count; ++i) {
            BeginObject7(rud, "Model", i + 1, "Model::N" + std::to_string(i), "Null");
            rud.FieldWriteNamedInt("Version", 232);
            Block(rud, "Properties70");
            WriteVectorProperty7(rud, "Lcl Translation", {1.0, 0.0, 0.0});
            EndBlock(rud);
            EndBlock(rud);
        }
        BeginObject7(rud, "Geometry", count + 1, "Geometry::Triangle", "Mesh");
        WriteTriangle(rud);
        EndBlock(rud);
        EndBlock(rud);  // "Objects"
        Block(rud, "Connections");
        for (int i = 0; i < count; ++i)
            Connect7(rud, i + 1, mChained ? i : 0);
        Connect7(rud, count + 1, count);
        EndBlock(rud);
        rud.ProjectCloseSection();
        return rud.ProjectClose() && rud.GetLastErrorID() == -1;
    }

    // Every step of the forms on count nodes, or as many as a format holds;
    // false when one failed.
    bool All(int count, const std::vector<const KForm*>& forms, const std::string& stem)
    {
        const std::string source = stem + "_source.rud";
        bool ok = true;
        Step("write rud 7 source", [&] { ok = Report(WriteFile7(count, source), "could not write " + source); });
        for (const KForm* taken : forms) {
            const KForm& form = *taken;
            const std::string name = form.mName;
            const int nodes = form.mMostNodes > 0 && form.mMostNodes < count ? form.mMostNodes : count;
            // The scene written goes before its file is read back: the two
            // are not held at once.
            KRudScene* written = nullptr;
            if (nodes < count)
                Step("make " + std::to_string(nodes) + " for " + name, [&] { written = Make(nodes); });
            else
                Step("import rud 7 for " + name, [&] { written = Import(&mManager, source); });
            const std::string path = stem + form.mExtension;
            Step("write " + name, [&] { ok = Write(form, *written, path) && ok; });
            Step("destroy written " + name, [&] { written->Destroy(); });
            KRudScene* read = nullptr;
            Step("read " + name, [&] { read = Import(&mManager, path); });
            ok = Check(form, *read, nodes) && ok;
            Step("destroy read " + name, [&] { read->Destroy(); });
            std::remove(path.c_str());
            std::remove((stem + ".mtl").c_str());
        }
        std::remove(source.c_str());
        return ok;
    }

private:
    static std::string OwnName(const KRudNode& node)
    {
        const std::string name = node.GetName();
        return name.substr(name.rfind('.') + 1);
    }

    static bool Report(bool ok, const std::string& text)
    {
        if (!ok)
            std::fprintf(stderr, "%s\n", text.c_str());
        return ok;
    }

    KRudSdkManager& mManager;
    bool mChained;
    KTimes& mTimes;
};

}  // namespace

RUD_BENCHMARK("nodechaindepth")
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::vector<const KForm*> forms;
    for (const KForm& form : kForms) {
        bool named = argc <= 2;
        for (int i = 2; i < argc; ++i)
            named = named || std::string(argv[i]) == form.mKey;
        if (named)
            forms.push_back(&form);
    }
    const std::string stem =
        std::string(KPathGetTempDirectory().Buffer()) + "/nodechaindepth_" + std::to_string(getpid());
    KRudSdkManager* manager = KRudSdkManager::Create();
    KTimes chain, flat;
    const bool chainOk = KRun(*manager, true, chain).All(count, forms, stem);
    const bool flatOk = KRun(*manager, false, flat).All(count, forms, stem);
    manager->Destroy();
    std::printf("%d nodes in a chain against side by side\n", count);
    for (size_t i = 0; i < chain.mNames.size(); ++i)
        std::printf("%-28s %9.3f s   floor %8.3f s   ratio %6.2f\n", chain.mNames[i].c_str(), chain.mSeconds[i],
                    flat.mSeconds[i], chain.mSeconds[i] / flat.mSeconds[i]);
    return chainOk && flatOk ? 0 : 1;
}
