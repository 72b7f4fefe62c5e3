// starcut_bench: every benchmark, then a table of our code against its peers.
//   starcut_bench                 all benchmarks, Google Benchmark's console output and the table
//   starcut_bench --csv [FILTER]  only CSV rows: scenario,size,ours_ns,peer,peer_ns,peer_over_ours
// FILTER is a regular expression matched against "<group>/<scenario>/...", such as "mesh".
// Any other argument is passed to Google Benchmark. Exits 1 when no benchmark ran.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/GameComponents.h"

namespace {

struct Sample {
    std::string scenario;  // "<group>/<scenario>"
    std::string implementation;
    int size = 0;
    double ns = 0.0;
};

// Parses "<group>/<scenario>/<implementation>/<size>_min" as produced by Bench::Register.
bool ParseName(const std::string& name, Sample& out) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    // Fixed iterations, explicit repetitions and manual timing add "iterations:N", "repeats:N" and
    // "manual_time" parts after the size; the aggregate suffix follows the last of them.
    while (parts.size() > 4 && (parts.back().rfind("repeats:", 0) == 0 || parts.back().rfind("iterations:", 0) == 0 ||
                                parts.back().rfind("manual_time", 0) == 0))
        parts.pop_back();
    if (parts.size() != 4) return false;
    out.scenario = parts[0] + "/" + parts[1];
    out.implementation = parts[2];
    std::string size = parts[3];
    const auto underscore = size.find('_');
    if (underscore != std::string::npos) size = size.substr(0, underscore);
    out.size = std::atoi(size.c_str());
    return true;
}

// Collects the minimum of each benchmark's repeats and forwards everything to the console
// reporter unless only CSV is wanted.
class PairingReporter : public benchmark::ConsoleReporter {
public:
    explicit PairingReporter(bool quiet) : quiet(quiet) {}

    bool ReportContext(const Context& context) override {
        return quiet ? true : ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            Sample sample;
            if (!ParseName(run.benchmark_name(), sample)) continue;
            sample.ns = run.GetAdjustedRealTime() /
                        benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            samples.push_back(sample);
        }
        if (!quiet) ConsoleReporter::ReportRuns(runs);
    }

    void PrintRows(bool csv) const {
        // scenario and size → implementation → time
        std::map<std::tuple<std::string, int>, std::map<std::string, double>> table;
        std::vector<std::tuple<std::string, int>> order;
        for (const Sample& s : samples) {
            const auto key = std::make_tuple(s.scenario, s.size);
            if (!table.count(key)) order.push_back(key);
            table[key][s.implementation] = s.ns;
        }
        if (csv) {
            std::printf("scenario,size,ours_ns,peer,peer_ns,peer_over_ours\n");
        } else if (!order.empty()) {
            std::printf("\n%-40s %8s %14s %-12s %14s %10s\n", "scenario", "size", "ours ns", "peer",
                        "peer ns", "peer/ours");
        }
        for (const auto& key : order) {
            const auto& impls = table.at(key);
            const auto ours = impls.find("ours");
            bool printed = false;
            for (const auto& [impl, ns] : impls) {
                if (impl == "ours") continue;
                PrintRow(csv, key, ours == impls.end() ? -1.0 : ours->second, impl, ns);
                printed = true;
            }
            if (!printed && ours != impls.end()) PrintRow(csv, key, ours->second, "", -1.0);
        }
    }

private:
    static void PrintRow(bool csv, const std::tuple<std::string, int>& key, double ours,
                         const std::string& peer, double peerNs) {
        const auto& [scenario, size] = key;
        const bool ratio = ours > 0.0 && peerNs > 0.0;
        if (csv) {
            std::printf("%s,%d,%s,%s,%s,%s\n", scenario.c_str(), size,
                        ours >= 0.0 ? std::to_string(ours).c_str() : "", peer.c_str(),
                        peerNs >= 0.0 ? std::to_string(peerNs).c_str() : "",
                        ratio ? std::to_string(peerNs / ours).c_str() : "");
        } else {
            std::printf("%-40s %8d %14.1f %-12s %14s %10s\n", scenario.c_str(), size, ours, peer.c_str(),
                        peerNs >= 0.0 ? std::to_string(peerNs).c_str() : "-",
                        ratio ? std::to_string(peerNs / ours).c_str() : "-");
        }
    }

    bool quiet;
    std::vector<Sample> samples;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterGameComponents();
    bool csv = false;
    std::vector<std::string> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--csv") == 0) {
            csv = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') args.push_back(std::string("--benchmark_filter=") + argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    for (const std::string& a : args)
        if (a == "--help")
            std::printf("starcut_bench                 every benchmark, then the table of ours against the peers\n"
                        "starcut_bench --csv [FILTER]  only CSV rows of the benchmarks whose name matches FILTER\n"
                        "Exit codes: 0 done, 1 no benchmark ran (a FILTER that matches none or is no regular\n"
                        "expression) or an unknown argument. Google Benchmark's own options:\n\n");
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    int cargc = static_cast<int>(cargs.size());
    benchmark::Initialize(&cargc, cargs.data());
    if (benchmark::ReportUnrecognizedArguments(cargc, cargs.data())) return 1;

    PairingReporter reporter(csv);
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRows(csv);
    benchmark::Shutdown();
    // A filter with a typo must not pass for a run whose CSV merely has no rows.
    if (ran == 0) {
        std::fprintf(stderr, "starcut_bench: no benchmark ran\n");
        return 1;
    }
    return 0;
}
