/*
 * Imports the file named by the first argument as often as the second says, printing each import's
 * wall time; destroying the scene stays untimed.
 */
#include "bench/rudbenchscenes.h"
#include <chrono>
using namespace rudbench;
int main(int argc, char** argv) {
    KRudSdkManager* manager = KRudSdkManager::Create();
    for (int i = 0; i < atoi(argv[2]); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        KRudScene* s = Import(manager, argv[1]);
        auto t1 = std::chrono::steady_clock::now();
        s->Destroy();
        printf("%.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    manager->Destroy();
}
