// The framework tools against their peers: the statistics toolkit against Boost.Math (Γ, the
// normal and log-normal densities, adaptive integration against Gauss–Kronrod), Rand64 against
// std::mt19937_64, the bounded priority queue against std::priority_queue, and the flat-mesh
// optimizer on its own. Accuracy is printed once per scenario to standard error (so that the CSV
// on standard output stays clean) and attached as counters.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "Compare.h"
#include "engine/core/Log.h"
#include "parvo/hypercasual/meshoptimizer/MeshOptimizer.h"
#include "parvo/hypercasual/notinventedhere/PriorityQueue.h"
#include "parvo/statistics/Integration.h"
#include "parvo/statistics/LambdaFunction.h"
#include "parvo/statistics/LogNormalFunction.h"
#include "parvo/statistics/NormalFunction.h"
#include "parvo/statistics/Rand64.h"
#include "parvo/statistics/Statistics.h"

namespace {

namespace Stats = Parvo::Statistics;

// The minimum of three repeats: enough for steady ratios, and the group stays under a minute.
constexpr int Repeats = 3;

// Γ's goal holds at the toolkit's default settings.
const Stats::Integration::Settings GammaSettings{};

void Report(const std::string& line) {
    std::fprintf(stderr, "# tools/%s\n", line.c_str());
}

// Prints a scenario's accuracy the first time it runs.
void ReportOnce(bool& done, const std::function<std::string()>& line) {
    if (done) return;
    done = true;
    Report(line());
}

// Keeps the largest relative error and the argument where it occurred: 2.002 against a peer's 2
// counts as 0.001. The peer's value must not be 0. Of equal errors the first is kept, and a NaN
// ratio fails the comparison and changes nothing.
struct Worst {
    double error = 0.0;
    double at = 0.0;
    void Add(double ours, double peer, double x) {
        const double e = std::fabs(ours / peer - 1.0);
        if (e > error) error = e, at = x;
    }
};

// --- Γ over k = 0.1, 0.2, ..., 20 ---

std::vector<double> GammaArguments() {
    std::vector<double> k;
    // Multiplying a whole number avoids the drift of adding 0.1 two hundred times.
    for (int i = 1; i <= 200; ++i) k.push_back(0.1 * i);
    return k;
}

Worst GammaAccuracy() {
    Worst worst;
    for (const double k : GammaArguments()) {
        worst.Add(Stats::Statistics::GammaFunction(k, GammaSettings), boost::math::tgamma(k), k);
    }
    return worst;
}

// The benchmark library calls this function several times, to settle the iteration count and for
// the repeats. The accuracy sweep and the report flag are therefore static: the sweep runs once,
// outside the timed loop. One timed iteration sums Γ over all 200 arguments.
void GammaOurs(benchmark::State& state, int) {
    static bool reported = false;
    static const Worst worst = GammaAccuracy();
    ReportOnce(reported, [] {
        return fmt::format("gamma: max relative error {:.3g} at k={:.1f} over k=0.1..20 (goal 1e-10; "
                           "epsilon 1e-12, depth 6..48, 64 domain steps)",
                           worst.error, worst.at);
    });
    const std::vector<double> k = GammaArguments();
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : k) sum += Stats::Statistics::GammaFunction(x, GammaSettings);
        // Makes the sum count as used, so that the compiler cannot drop the evaluations.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["max_rel_err"] = worst.error;
}

void GammaBoost(benchmark::State& state, int) {
    const std::vector<double> k = GammaArguments();
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : k) sum += boost::math::tgamma(x);
        benchmark::DoNotOptimize(sum);
    }
}

// --- densities ---

std::vector<double> Points(double from, double to, int count) {
    std::vector<double> x;
    // Takes the middle of each of count equal slices, so neither end is hit. For the log-normal
    // the first point is 30 * 0.5 / 4096, about 0.0037, and not 0, where the density vanishes and
    // a relative error has no meaning.
    for (int i = 0; i < count; ++i) x.push_back(from + (to - from) * (i + 0.5) / count);
    return x;
}

// mean 1, variance 4: the normal over ±8σ; the log-normal with the same moments over (0, 30].
const Stats::NormalFunction& OurNormal() {
    static const Stats::NormalFunction f(1.0, 4.0);
    return f;
}
const Stats::LogNormalFunction& OurLogNormal() {
    static const Stats::LogNormalFunction f(1.0, 4.0);
    return f;
}
const boost::math::normal& PeerNormal() {
    // Boost takes the standard deviation, 2, where NormalFunction is given the variance, 4.
    static const boost::math::normal d(1.0, 2.0);
    return d;
}
const boost::math::lognormal& PeerLogNormal() {
    // Boost wants the parameters of the logarithm, not the mean and variance. They are read from
    // our own function, so the comparison covers the density formula but not the conversion from
    // the moments.
    static const boost::math::lognormal d(OurLogNormal().Mu(), OurLogNormal().Sigma());
    return d;
}
std::vector<double> NormalPoints() { return Points(-15.0, 17.0, 4096); }
std::vector<double> LogNormalPoints() { return Points(0.0, 30.0, 4096); }

template <class Ours, class Peer>
Worst DensityAccuracy(const std::vector<double>& points, Ours ours, Peer peer) {
    Worst worst;
    for (const double x : points) worst.Add(ours(x), peer(x), x);
    return worst;
}

// The callable's type is a template parameter, so the compiler can inline it and no std::function
// call is timed with each density. The points are built by the caller before the loop starts.
template <class F>
void EvaluateAll(benchmark::State& state, const std::vector<double>& points, F f) {
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : points) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
}

void NormalOurs(benchmark::State& state, int) {
    static bool reported = false;
    static const Worst worst = DensityAccuracy(
        NormalPoints(), [](double x) { return OurNormal().Evaluate(x); },
        [](double x) { return boost::math::pdf(PeerNormal(), x); });
    ReportOnce(reported, [] {
        return fmt::format("normal_pdf: max relative error {:.3g} at x={:.3f} (goal 1e-12)", worst.error, worst.at);
    });
    EvaluateAll(state, NormalPoints(), [](double x) { return OurNormal().Evaluate(x); });
    state.counters["max_rel_err"] = worst.error;
}

void NormalBoost(benchmark::State& state, int) {
    EvaluateAll(state, NormalPoints(), [](double x) { return boost::math::pdf(PeerNormal(), x); });
}

void LogNormalOurs(benchmark::State& state, int) {
    static bool reported = false;
    static const Worst worst = DensityAccuracy(
        LogNormalPoints(), [](double x) { return OurLogNormal().Evaluate(x); },
        [](double x) { return boost::math::pdf(PeerLogNormal(), x); });
    ReportOnce(reported, [] {
        return fmt::format("lognormal_pdf: max relative error {:.3g} at x={:.3f} (goal 1e-12)", worst.error,
                           worst.at);
    });
    EvaluateAll(state, LogNormalPoints(), [](double x) { return OurLogNormal().Evaluate(x); });
    state.counters["max_rel_err"] = worst.error;
}

void LogNormalBoost(benchmark::State& state, int) {
    EvaluateAll(state, LogNormalPoints(), [](double x) { return boost::math::pdf(PeerLogNormal(), x); });
}

// --- integration: adaptive Simpson against 31-point Gauss–Kronrod on the same integrands ---

struct Integrand {
    const char* name;
    std::function<double(double)> f;
    double x0, x1;
    // The relative errors divide by this closed-form value, so it must not be 0.
    double exact;
};

// The exact values come from closed forms. The exponent 4.5 is a - 1 for a = 5.5, hence the lower
// incomplete Γ up to 60. For the peak, 1e-4 is 0.01 squared, so the integral is 2 * atan(1 / 0.01)
// / 0.01 = 200 * atan(100), about 312.16. The list is static because the registered benchmarks
// keep references to its elements.
const std::vector<Integrand>& Integrands() {
    static const std::vector<Integrand> all = {
        {"integrate_gamma", [](double t) { return std::pow(t, 4.5) * std::exp(-t); }, 0.0, 60.0,
         boost::math::tgamma_lower(5.5, 60.0)},
        {"integrate_sqrt", [](double x) { return std::sqrt(x); }, 0.0, 1.0, 2.0 / 3.0},
        {"integrate_peak", [](double x) { return 1.0 / (1e-4 + x * x); }, -1.0, 1.0, 200.0 * std::atan(100.0)},
        {"integrate_normal",
         [](double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }, -10.0, 10.0,
         std::erf(10.0 / std::numbers::sqrt2)},
    };
    return all;
}

// The report text in RegisterIntegrand spells out these settings, so change both together.
constexpr int SimpsonMinDepth = 6;
constexpr int SimpsonMaxDepth = 48;
constexpr double SimpsonEpsilon = 1e-12;
constexpr unsigned KronrodMaxDepth = 15;
constexpr double KronrodTolerance = 1e-12;

// The wrapper is built on every call, so its cost is part of the timed work. Its second argument
// is the middle of the range, 30 for the range 0 to 60.
double Simpson(const Integrand& in) {
    const Stats::LambdaFunction f(in.f, 0.5 * (in.x0 + in.x1), false);
    return Stats::Integration::IntegrateAdaptive(f, in.x0, in.x1, SimpsonMinDepth, SimpsonMaxDepth, SimpsonEpsilon);
}

double Kronrod(const Integrand& in) {
    return boost::math::quadrature::gauss_kronrod<double, 31>::integrate(in.f, in.x0, in.x1, KronrodMaxDepth,
                                                                         KronrodTolerance);
}

// The lambdas hold a reference to the integrand and run long after this function returns, so it
// must outlive the benchmark run.
void RegisterIntegrand(const Integrand& in) {
    Bench::Register("tools", in.name, "ours", {1}, [&in](benchmark::State& state, int) {
        // All integrands share this one lambda body and thus this one static. A single flag would
        // silence every integrand after the first, so the names already reported are kept instead.
        static std::vector<std::string> reported;
        const double ours = Simpson(in);
        const double peer = Kronrod(in);
        // Both methods are measured against the exact value and not against each other, so a
        // shared error would still show.
        const double oursError = std::fabs(ours / in.exact - 1.0);
        const double peerError = std::fabs(peer / in.exact - 1.0);
        if (std::find(reported.begin(), reported.end(), in.name) == reported.end()) {
            reported.push_back(in.name);
            Report(fmt::format("{}: relative error ours {:.3g} (adaptive Simpson, epsilon 1e-12, depth 6..48), "
                               "boost {:.3g} (Gauss-Kronrod 31, tolerance 1e-12, depth 15)",
                               in.name, oursError, peerError));
        }
        for (auto _ : state) benchmark::DoNotOptimize(Simpson(in));
        state.counters["rel_err"] = oursError;
        state.counters["boost_rel_err"] = peerError;
    }, Repeats);
    Bench::Register("tools", in.name, "boost", {1}, [&in](benchmark::State& state, int) {
        for (auto _ : state) benchmark::DoNotOptimize(Kronrod(in));
    }, Repeats);
}

// --- random numbers: values per iteration = size ---

void RandOurs(benchmark::State& state, int size) {
    // Seeded once outside the loop, so only drawing numbers is timed and the sequence runs on from
    // one iteration to the next. The sum is unsigned and may wrap without harm.
    Stats::Rand64 random(0x9E3779B97F4A7C15ull);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int i = 0; i < size; ++i) sum += random.Update();
        benchmark::DoNotOptimize(sum);
    }
    // Lets the library report values per second, as one iteration draws size values.
    state.SetItemsProcessed(state.iterations() * size);
}

void RandMt(benchmark::State& state, int size) {
    std::mt19937_64 random(0x9E3779B97F4A7C15ull);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int i = 0; i < size; ++i) sum += random();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * size);
}

// --- priority queue: push size shuffled integers, then pop them all ---

std::vector<int> Shuffled(int size) {
    std::vector<int> values(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) values[static_cast<std::size_t>(i)] = i;
    // The fixed seed gives both queues the same order of the distinct values 0 to size - 1.
    std::shuffle(values.begin(), values.end(), std::mt19937(5));
    return values;
}

void QueueOurs(benchmark::State& state, int size) {
    const std::vector<int> values = Shuffled(size);
    // One queue with room for all size values serves every iteration; the pop loop empties it, so
    // each iteration starts from zero elements.
    Parvo::HyperCasual::PriorityQueue<int> queue(size, 0);
    for (auto _ : state) {
        for (const int v : values) queue.Push(v);
        // For size 65536 the sum is 65536 * 65535 / 2 = 2147450880, just within 32 bits signed. A
        // larger size needs a 64-bit long.
        long sum = 0;
        while (queue.Count() > 0) sum += queue.Pop();
        benchmark::DoNotOptimize(sum);
    }
}

void QueueStd(benchmark::State& state, int size) {
    const std::vector<int> values = Shuffled(size);
    for (auto _ : state) {
        // std::greater turns the default largest-first order into smallest-first. The queue is
        // created anew in each iteration, so the growth of its vector is timed as well.
        std::priority_queue<int, std::vector<int>, std::greater<>> queue;
        for (const int v : values) queue.push(v);
        long sum = 0;
        while (!queue.empty()) {
            sum += queue.top();
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// --- mesh optimizer: an n × n grid of squares becomes two triangles ---

void MeshOptimizerOurs(benchmark::State& state, int n) {
    using Engine::Vector3;
    std::vector<Vector3> positions;
    // A grid of n squares a side needs n + 1 points a side: n = 4 gives 25 points and 32
    // triangles, n = 7 gives 64 and 98.
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) positions.emplace_back(x, y, 0);
    }
    const std::vector<Vector3> normals(positions.size(), Vector3(0, 0, 1));
    std::vector<int> indices;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 points. With n = 4, the square at x = 1, y = 2 has i = 11 and the
            // triangles (11, 12, 17) and (11, 17, 16), counterclockwise seen from +z, which agrees
            // with the normals.
            const int i = y * (n + 1) + x;
            indices.insert(indices.end(), {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1});
        }
    }
    // The optimizer narrates every step to the info log; the terminal need not see it here.
    Engine::Log::SetStderrEnabled(false);
    // Lives outside the loop because the output arrays end with each iteration, while the counter
    // is set after the last one.
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::vector<Vector3> outPositions, outNormals;
        std::vector<int> outIndices;
        Parvo::HyperCasual::MeshOptimizer::Optimize(positions, normals, indices, outPositions, outNormals, outIndices,
                                                    0.999f, 16);
        triangles = outIndices.size() / 3;
    }
    // The setting belongs to the whole process, so without this the scenarios that follow would
    // run with the log still silenced.
    Engine::Log::SetStderrEnabled(true);
    state.counters["triangles_in"] = static_cast<double>(indices.size() / 3);
    state.counters["triangles_out"] = static_cast<double>(triangles);
}

// The lambda is called at once to initialise this constant, so registration happens during static
// initialisation. The sizes given for gamma and the densities only mirror the counts in
// GammaArguments and the point lists, as those functions ignore the argument; change them
// together.
const bool registered = [] {
    Bench::Register("tools", "gamma", "ours", {200}, GammaOurs, Repeats);
    Bench::Register("tools", "gamma", "boost", {200}, GammaBoost, Repeats);
    Bench::Register("tools", "normal_pdf", "ours", {4096}, NormalOurs, Repeats);
    Bench::Register("tools", "normal_pdf", "boost", {4096}, NormalBoost, Repeats);
    Bench::Register("tools", "lognormal_pdf", "ours", {4096}, LogNormalOurs, Repeats);
    Bench::Register("tools", "lognormal_pdf", "boost", {4096}, LogNormalBoost, Repeats);
    for (const Integrand& in : Integrands()) RegisterIntegrand(in);
    Bench::Register("tools", "rand64", "ours", {4096}, RandOurs, Repeats);
    Bench::Register("tools", "rand64", "mt19937_64", {4096}, RandMt, Repeats);
    Bench::Register("tools", "priority_queue", "ours", {1024, 65536}, QueueOurs, Repeats);
    Bench::Register("tools", "priority_queue", "std", {1024, 65536}, QueueStd, Repeats);
    Bench::Register("tools", "mesh_optimizer", "ours", {4, 7}, MeshOptimizerOurs, Repeats);
    return true;
}();

}  // namespace
