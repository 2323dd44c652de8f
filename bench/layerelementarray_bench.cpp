// Layer element arrays against a std::vector of the same items running the
// same loops, measured in the same run.
//
// Typed access copies one item under a read or write lock per call; a
// borrowed block (GetLocked) is the item storage itself, so a pass over it
// should cost what a pass over a plain vector costs. Goals: reads within 2x
// of the floor, building within 3x.

#include "bench/benchcompare.h"

#include <cstdio>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"

using rudsdk_20102::KRudLayerElementArray;
using rudsdk_20102::KRudLayerElementArrayTemplate;
using rudsdk_20102::KRudVector4;

using bench::Compare;
using bench::Escape;

namespace {

constexpr int kItems = 10000000;

double Sum(const KRudVector4& v) { return v[0] + v[1] + v[2] + v[3]; }
double Sum(int v) { return v; }

KRudVector4 Item(int i, KRudVector4*) { return KRudVector4(i, 1.0, 2.0, 0.5); }
int Item(int i, int*) { return i; }

template <typename T>
void Run(const char* label)
{
    T* const tag = nullptr;
    char name[64];

    std::snprintf(name, sizeof name, "%s Add", label);
    Compare(name, kItems,
            [&] {
                KRudLayerElementArrayTemplate<T> array;
                for (int i = 0; i < kItems; ++i) array.Add(Item(i, tag));
                Escape(array);
            },
            [&] {
                std::vector<T> vector;
                for (int i = 0; i < kItems; ++i) vector.push_back(Item(i, tag));
                Escape(vector);
            },
            3);

    KRudLayerElementArrayTemplate<T> array;
    array.SetCount(kItems);
    std::vector<T> vector(kItems);

    std::snprintf(name, sizeof name, "%s typed SetAt", label);
    Compare(name, kItems,
            [&] {
                for (int i = 0; i < kItems; ++i) array.SetAt(i, Item(i, tag));
            },
            [&] {
                for (int i = 0; i < kItems; ++i) vector[i] = Item(i, tag);
                Escape(vector);
            },
            3);

    // Both reads are held against the same pass over the vector.
    auto sumFloor = [&] {
        double sum = 0;
        for (int i = 0; i < kItems; ++i) sum += Sum(vector[i]);
        Escape(sum);
    };

    std::snprintf(name, sizeof name, "%s typed GetAt sum", label);
    Compare(name, kItems,
            [&] {
                double sum = 0;
                for (int i = 0; i < kItems; ++i) sum += Sum(array.GetAt(i));
                Escape(sum);
            },
            sumFloor, 3);

    std::snprintf(name, sizeof name, "%s GetLocked(read) sum", label);
    Compare(name, kItems,
            [&] {
                T* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ);
                double sum = 0;
                for (int i = 0; i < kItems; ++i) sum += Sum(block[i]);
                array.Release(&block);
                Escape(sum);
            },
            sumFloor, 3);

    std::snprintf(name, sizeof name, "%s GetLocked(write) fill", label);
    Compare(name, kItems,
            [&] {
                T* block = array.GetLocked(KRudLayerElementArray::eLOCK_WRITE);
                for (int i = 0; i < kItems; ++i) block[i] = Item(i, tag);
                array.Release(&block);
                Escape(array);
            },
            [&] {
                T* block = vector.data();
                for (int i = 0; i < kItems; ++i) block[i] = Item(i, tag);
                Escape(vector);
            },
            3);
}

}  // namespace

RUD_BENCHMARK("layerelementarray")
{
    Run<KRudVector4>("vector4");
    Run<int>("int");
    return 0;
}
