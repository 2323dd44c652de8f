// The matrix and rotation routines against the arithmetic they must do,
// written out inline here and measured in the same run: the floor for a
// product is the 64 multiply-adds of a plain loop, for the inverse the
// adjugate of the 3 x 3 part, and for the Euler conversions the same
// trigonometric calls on locals. The routines may not allocate, so the
// ratios show only their bookkeeping: aliasing-safe scratch copies, order
// dispatch and the gimbal tests.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"

using namespace rudsdk_20102;

namespace {

// Keeps the optimiser from discarding a value or assuming it unchanged.
template <typename T>
void Escape(const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

constexpr int kInputs = 1024; // fits in L1/L2, so memory does not dominate
constexpr int kRounds = 400;
constexpr long kCalls = long{kInputs} * kRounds;

template <typename Body>
double NsPerCall(Body& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kCalls;
}

// Alternates routine and floor so that a busy machine slows both alike, and
// keeps the best run of each.
template <typename Measured, typename Floor>
void Compare(const char* name, Measured measured, Floor floor)
{
    double bestMeasured = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < 9; ++run) {
        bestMeasured = std::fmin(bestMeasured, NsPerCall(measured));
        bestFloor = std::fmin(bestFloor, NsPerCall(floor));
    }
    std::printf("%-34s %8.2f ns/call   floor %8.2f ns/call   ratio %5.2f\n", name, bestMeasured, bestFloor,
                bestMeasured / bestFloor);
}

struct Inputs
{
    std::vector<KRudAffineMatrix> mMatrices;
    std::vector<KRudVector4> mAngles;
};

Inputs MakeInputs()
{
    std::mt19937 random(2012);
    std::uniform_real_distribution<double> angle(-179.0, 179.0);
    std::uniform_real_distribution<double> middle(-89.0, 89.0);
    std::uniform_real_distribution<double> scale(0.5, 2.0);
    Inputs inputs;
    for (int i = 0; i < kInputs; ++i) {
        const KRudVector4 r(angle(random), middle(random), angle(random), 0.0);
        inputs.mAngles.push_back(r);
        inputs.mMatrices.emplace_back(KRudVector4(angle(random), angle(random), angle(random)), r,
                                      KRudVector4(scale(random), scale(random), scale(random)));
    }
    return inputs;
}

// The floor of a product: the ordinary product b . a as a plain loop. Kept
// out of line, like the kernel it is held against, so that both floors
// compile to the same code whichever loop they sit in.
__attribute__((noinline)) void PlainProduct(double* out, const double* a, const double* b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += b[4 * r + k] * a[4 * k + c];
            }
            out[4 * r + c] = sum;
        }
    }
}

void BenchMultiply(const Inputs& inputs)
{
    const double* a = inputs.mMatrices[0].Data();
    Compare("Matrix44Multiply",
            [&] {
                double out[16];
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        Matrix44Multiply(out, a, inputs.mMatrices[i].Data());
                        Escape(out);
                    }
                }
            },
            [&] {
                double out[16];
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        PlainProduct(out, a, inputs.mMatrices[i].Data());
                        Escape(out);
                    }
                }
            });
    const KRudMatrix left(inputs.mMatrices[0]);
    std::vector<KRudMatrix> right(inputs.mMatrices.begin(), inputs.mMatrices.end());
    Compare("KRudMatrix operator*",
            [&] {
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        const KRudMatrix product = left * right[i];
                        Escape(product);
                    }
                }
            },
            [&] {
                double out[16];
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        PlainProduct(out, left.Data(), right[i].Data());
                        Escape(out);
                    }
                }
            });
}

void BenchInverse(const Inputs& inputs)
{
    Compare("KRudAffineMatrix::Inverse",
            [&] {
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        const KRudAffineMatrix inverse = inputs.mMatrices[i].Inverse();
                        Escape(inverse);
                    }
                }
            },
            [&] {
                double out[16];
                for (int round = 0; round < kRounds; ++round) {
                    for (int i = 0; i < kInputs; ++i) {
                        const double* m = inputs.mMatrices[i].Data();
                        const double c00 = m[5] * m[10] - m[6] * m[9];
                        const double c01 = m[6] * m[8] - m[4] * m[10];
                        const double c02 = m[4] * m[9] - m[5] * m[8];
                        const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
                        const double f = 1.0 / det;
                        out[0] = c00 * f;
                        out[4] = c01 * f;
                        out[8] = c02 * f;
                        out[1] = (m[2] * m[9] - m[1] * m[10]) * f;
                        out[5] = (m[0] * m[10] - m[2] * m[8]) * f;
                        out[9] = (m[1] * m[8] - m[0] * m[9]) * f;
                        out[2] = (m[1] * m[6] - m[2] * m[5]) * f;
                        out[6] = (m[2] * m[4] - m[0] * m[6]) * f;
                        out[10] = (m[0] * m[5] - m[1] * m[4]) * f;
                        for (int c = 0; c < 3; ++c) {
                            out[12 + c] = -(m[12] * out[c] + m[13] * out[4 + c] + m[14] * out[8 + c]);
                        }
                        out[3] = out[7] = out[11] = 0.0;
                        out[15] = 1.0;
                        Escape(out);
                    }
                }
            });
}

// The inline floor of an Euler rotation in any order: six trigonometric
// calls and the nine products of the XYZ form (the other orders, spheric
// included, need the same six calls and a few more products).
void PlainEulerXYZ(double* m, const KRudVector4& v)
{
    const double k = kRudDegreesToRadians;
    const double cx = std::cos(v[0] * k), sx = std::sin(v[0] * k);
    const double cy = std::cos(v[1] * k), sy = std::sin(v[1] * k);
    const double cz = std::cos(v[2] * k), sz = std::sin(v[2] * k);
    m[0] = cz * cy;
    m[1] = sz * cy;
    m[2] = -sy;
    m[4] = sy * sx * cz - sz * cx;
    m[5] = sz * sy * sx + cx * cz;
    m[6] = sx * cy;
    m[8] = cz * sy * cx + sz * sx;
    m[9] = sz * sy * cx - sx * cz;
    m[10] = cx * cy;
}

void BenchEulerToMatrix(const Inputs& inputs)
{
    const struct
    {
        const char* name;
        int index;
    } orders[] = {{"EulerToMatrix XYZ (0)", 0}, {"EulerToMatrix YZX (4)", 4}, {"EulerToMatrix spheric (12)", 12}};
    for (const auto& order : orders) {
        const KRudRotationOrder rotationOrder(order.index);
        Compare(order.name,
                [&] {
                    double m[16];
                    for (int round = 0; round < kRounds; ++round) {
                        for (int i = 0; i < kInputs; ++i) {
                            rotationOrder.EulerToMatrix(m, inputs.mAngles[i]);
                            Escape(m);
                        }
                    }
                },
                [&] {
                    double m[16];
                    for (int round = 0; round < kRounds; ++round) {
                        for (int i = 0; i < kInputs; ++i) {
                            PlainEulerXYZ(m, inputs.mAngles[i]);
                            Escape(m);
                        }
                    }
                });
    }
}

// Floors of the extraction: the calls each order's formula must make, on
// locals. XYZ: two atan2 and an asin. YZX (axes 1, 2, 0): a square root and
// three atan2. Spheric: the swing from row 0, its two angles, the twist left
// once the swing is taken off.
void PlainMatrixToXYZ(double* v, const double* m)
{
    v[0] = std::atan2(m[6], m[10]) * kRudRadiansToDegrees;
    v[1] = -std::asin(m[2]) * kRudRadiansToDegrees;
    v[2] = std::atan2(m[1], m[0]) * kRudRadiansToDegrees;
}

void PlainMatrixToYZX(double* v, const double* m)
{
    const double r = std::sqrt(m[5] * m[5] + m[6] * m[6]);
    v[1] = std::atan2(m[8], m[0]) * kRudRadiansToDegrees;
    v[2] = std::atan2(-m[4], r) * kRudRadiansToDegrees;
    v[0] = std::atan2(m[6], m[5]) * kRudRadiansToDegrees;
}

void PlainMatrixToSpheric(double* v, const double* m)
{
    const double n = 1.0 / std::sqrt(m[2] * m[2] + m[1] * m[1] + (m[0] + 1.0) * (m[0] + 1.0));
    const double sy = -m[2] * n, sz = m[1] * n, sw = (m[0] + 1.0) * n;
    const double b = sy * sy * sz * sz;
    const double c = std::sqrt(2.0 / (1.0 + std::sqrt(1.0 - 4.0 * b)));
    v[2] = std::asin(c * sz) * kRudHalfRadiansToDegrees;
    v[1] = std::asin(c * sy) * kRudHalfRadiansToDegrees;
    const double w = std::sqrt((m[0] + m[5] + m[10] + 1.0) * 0.25);
    const double f = 0.25 / w;
    const double px = (m[6] - m[9]) * f, py = (m[8] - m[2]) * f, pz = (m[1] - m[4]) * f;
    // The twist conjugate(swing) (x) p and the image of the Y axis under it.
    const double tx = sw * px - sy * pz + sz * py;
    const double ty = sw * py - sy * w - sz * px;
    const double tz = sw * pz + sy * px - sz * w;
    const double tw = sw * w + sy * py + sz * pz;
    v[0] = std::atan2(tz * ty + tw * tx, 0.5 - tx * tx - tz * tz) * kRudRadiansToDegrees;
}

void BenchMatrixToEuler(const Inputs& inputs)
{
    const struct
    {
        const char* name;
        int index;
        void (*floor)(double*, const double*);
    } orders[] = {{"MatrixToEuler XYZ (0)", 0, PlainMatrixToXYZ},
                  {"MatrixToEuler YZX (4)", 4, PlainMatrixToYZX},
                  {"MatrixToEuler spheric (12)", 12, PlainMatrixToSpheric}};
    for (const auto& order : orders) {
        const KRudRotationOrder rotationOrder(order.index);
        std::vector<KRudPlainMatrix> rotations(kInputs);
        for (int i = 0; i < kInputs; ++i) {
            rotationOrder.EulerToMatrix(rotations[i].Data(), inputs.mAngles[i]);
        }
        // The floor must produce the same angles, or it measures something else.
        for (int i = 0; i < kInputs; ++i) {
            KRudVector4 v;
            double plain[3];
            rotationOrder.MatrixToEuler(v, rotations[i].Data());
            order.floor(plain, rotations[i].Data());
            for (int axis = 0; axis < 3; ++axis) {
                if (std::fabs(plain[axis] - v[axis]) > 1e-6) {
                    std::printf("%s: floor disagrees at input %d\n", order.name, i);
                    return;
                }
            }
        }
        Compare(order.name,
                [&] {
                    KRudVector4 v;
                    for (int round = 0; round < kRounds; ++round) {
                        for (int i = 0; i < kInputs; ++i) {
                            rotationOrder.MatrixToEuler(v, rotations[i].Data());
                            Escape(v);
                        }
                    }
                },
                [&] {
                    double v[3];
                    for (int round = 0; round < kRounds; ++round) {
                        for (int i = 0; i < kInputs; ++i) {
                            order.floor(v, rotations[i].Data());
                            Escape(v);
                        }
                    }
                });
    }
}

} // namespace

RUD_BENCHMARK("math")
{
    const Inputs inputs = MakeInputs();
    std::printf("%ld calls per run, best of 9 runs\n", kCalls);
    BenchMultiply(inputs);
    BenchInverse(inputs);
    BenchEulerToMatrix(inputs);
    BenchMatrixToEuler(inputs);
    return 0;
}
