// The timing harness of the benchmarks: an operation is timed against its
// floor, both run alternately so that a busy machine slows them alike, and
// the best run of each is printed with their ratio. A peer (another
// library doing the same work) may be timed in the same rounds and printed
// beside: project / peer.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>

namespace bench {

// Keeps the optimiser from discarding a value or assuming it unchanged.
template <typename T>
void Escape(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

template <typename Body>
double NsPerOp(long operations, Body& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / operations;
}

// As NsPerOp, in the processor time of the calling thread (user and
// system, page faults included): what other work on a loaded machine
// does not lengthen, where a single run is all there is to time.
template <typename Body>
double CpuNsPerOp(long operations, Body& body) {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    body();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return (double(end.tv_sec - start.tv_sec) * 1e9 + double(end.tv_nsec - start.tv_nsec)) / operations;
}

// The least of the times it was given.
struct Best {
    double mNs = 1e300;
    void Take(double ns) {
        if (ns < mNs) mNs = ns;
    }
};

// A peer's best time of the same work.
struct Peer {
    const char* mName;
    double mNs;
};

// Ends a result line with each peer's time and project / peer; a peer
// without a time (0) could not do the work and is said so.
inline void PrintPeers(double ns, double scale, const char* unit, std::initializer_list<Peer> peers) {
    for (const Peer& peer : peers) {
        if (peer.mNs > 0.0)
            std::printf("   %s %8.3f %s  / %s %5.2f", peer.mName, peer.mNs / scale, unit, peer.mName,
                        ns / peer.mNs);
        else
            std::printf("   %s: failed", peer.mName);
    }
    std::printf("\n");
}

// A result line in milliseconds: the time, its floor's and their ratio,
// then the peers'.
inline void PrintMs(const char* name, double ns, double floorNs, std::initializer_list<Peer> peers = {}) {
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f", name, ns / 1e6, floorNs / 1e6, ns / floorNs);
    PrintPeers(ns, 1e6, "ms", peers);
}

template <typename Measured, typename Floor>
void Compare(const char* name, long operations, Measured measured, Floor floor, int runs = 7) {
    Best best, bestFloor;
    for (int run = 0; run < runs; ++run) {
        best.Take(NsPerOp(operations, measured));
        bestFloor.Take(NsPerOp(operations, floor));
    }
    std::printf("%-34s %9.3f ns   floor %8.3f ns   ratio %6.2f\n", name, best.mNs, bestFloor.mNs,
                best.mNs / bestFloor.mNs);
}

// As Compare, with a peer timed in the same rounds: peer() does the work
// once and returns its time in ns (0 when it failed), so that what it sets
// up is left out.
template <typename Measured, typename Floor, typename PeerBody>
void Compare(const char* name, long operations, Measured measured, Floor floor, const char* peerName,
             PeerBody peer, int runs = 7) {
    Best best, bestFloor, bestPeer;
    for (int run = 0; run < runs; ++run) {
        best.Take(NsPerOp(operations, measured));
        bestFloor.Take(NsPerOp(operations, floor));
        bestPeer.Take(peer() / operations);
    }
    std::printf("%-34s %9.3f ns   floor %8.3f ns   ratio %6.2f", name, best.mNs, bestFloor.mNs,
                best.mNs / bestFloor.mNs);
    PrintPeers(best.mNs, 1.0, "ns", {{peerName, bestPeer.mNs}});
}

}  // namespace bench
