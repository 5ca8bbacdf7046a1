// tarnvel-bench [benchmark flags] [--once] MODEL.mdx...
//
// For every model file, in one run on the same bytes: the two physical baselines (reading the
// file into a fresh buffer, one memcpy of its bytes), the read command (file to parsed model),
// the builder into the reference host on a freshly parsed model, the builder's texture lookup
// alone (the folders listed afresh, as every import lists them), and both together. Afterwards
// it prints one table row per file with throughput, ratios to the baselines, cost per vertex and
// the read command's peak memory, then the goals the import is held to.
//
// In one process, every benchmark after the first runs on a heap that the ones before warmed, so
// a figure would depend on the order of the benchmarks. The import as a host runs it, the read
// command and then the builder in a process that has done nothing else, is therefore also timed
// in processes of their own (this program run with --fresh MODEL.mdx, three times per model, the
// median kept), and the goals are judged on those figures.
//
// --once runs every benchmark for one iteration and each model once in a fresh process (a smoke
// run; the timings mean nothing then).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "builder/build_host_model.h"
#include "builder/texture_lookup.h"
#include "common/path_parts.h"
#include "mdx/model_memory.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"

using namespace tarnvel;

namespace {

using Clock = std::chrono::steady_clock;

struct ModelFile {
    std::string path; // absolute: the builder changes the current directory
    std::string label;
    std::vector<uint8_t> bytes;
    int64_t vertices = 0;
    uint64_t peakBytes = 0;   // most plug-in bytes live at once during the read command
    uint64_t allocations = 0; // plug-in allocations of one read command
    double freshRead = 0;     // seconds of the read command in a process of its own
    double freshBuild = 0;    // seconds of the builder right after it, in the same process
};

double Seconds(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

bool LoadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(length));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// Parses the file once outside any timing: checks that it reads, counts its vertices and takes
// the allocation figures of the read command.
bool Survey(ModelFile& model) {
    ReferenceHostModel host;
    if (!host.SetPath(model.path.c_str())) return false;
    ResetAllocationStats();
    const int read = ReadModelFile(host.model());
    model.peakBytes = GetAllocationStats().peakBytes;
    model.allocations = GetAllocationStats().calls;
    const ParsedModel& parsed = TheImportState().parsed;
    for (int32_t g = 0; read && g < parsed.geosetCount; ++g)
        model.vertices += parsed.geosets[g].vertexCount;
    ReleaseAll();
    return read == 1;
}

// The file read as the plug-in does it: open, size, one fresh buffer, one read, close.
void FileReadBaseline(benchmark::State& state, const ModelFile* model) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(model->path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        auto* buffer = static_cast<uint8_t*>(std::calloc(1, size_t(length)));
        const size_t got = std::fread(buffer, 1, size_t(length), file);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(got);
        std::free(buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

void MemcpyBaseline(benchmark::State& state, const ModelFile* model) {
    std::vector<uint8_t> target(model->bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), model->bytes.data(), model->bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

// Not one of the two baselines but what explains much of the gap to them: getting as many
// fresh zeroed bytes from the system as the read command holds at its peak, touching each page.
void FreshMemory(benchmark::State& state, const ModelFile* model) {
    const size_t bytes = size_t(std::max<uint64_t>(model->peakBytes, 1));
    for (auto _ : state) {
        auto* block = static_cast<volatile uint8_t*>(std::calloc(1, bytes));
        for (size_t i = 0; i < bytes; i += 4096)
            block[i] = 1;
        std::free(const_cast<uint8_t*>(block));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The read command on the plug-in's one state; the release of the parsed model is not timed.
void ReadCommand(benchmark::State& state, const ModelFile* model) {
    ReferenceHostModel host;
    host.SetPath(model->path.c_str());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int read = ReadModelFile(host.model());
        const Clock::time_point end = Clock::now();
        ReleaseAll();
        if (read != 1) {
            state.SkipWithError("the read command failed");
            break;
        }
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

// The builder alone: each round parses afresh and builds into a new reference host, and only
// BuildHostModel is timed.
void Builder(benchmark::State& state, const ModelFile* model) {
    for (auto _ : state) {
        auto host = std::make_unique<ReferenceHostModel>();
        host->SetPath(model->path.c_str());
        if (ReadModelFile(host->model()) != 1) {
            state.SkipWithError("the read command failed");
            break;
        }
        const Clock::time_point start = Clock::now();
        const int built =
            BuildHostModel(TheImportState().parsed, TheImportState().filePath, host->model());
        const Clock::time_point end = Clock::now();
        ReleaseAll();
        host.reset();
        if (built != 1) {
            state.SkipWithError("the builder failed");
            break;
        }
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

// What the builder's time owes to looking for the textures: every texture the materials attach,
// each round with listings of its own, as each import has them.
void TextureLookup(benchmark::State& state, const ModelFile* model) {
    auto host = std::make_unique<ReferenceHostModel>();
    host->SetPath(model->path.c_str());
    if (ReadModelFile(host->model()) != 1) {
        state.SkipWithError("the read command failed");
        return;
    }
    const ImportState& import = TheImportState();
    const ParsedModel& parsed = import.parsed;
    int64_t found = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            FolderListings listings;
            for (int32_t i = 0; i < parsed.materialCount; ++i) {
                for (int32_t textureId : parsed.materials[i].textureIds) {
                    const TextureRecord* texture = AttachedTexture(parsed, textureId);
                    if (texture == nullptr) continue;
                    FoundTexture lookup;
                    LookUpTexture(import.filePath, *texture, listings, lookup);
                    if (lookup.source != TextureSource::NotFound) ++found;
                }
            }
        }
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    benchmark::DoNotOptimize(found);
    ReleaseAll();
}

// What the builder's time owes to the host alone: the bulk of the host calls that the builder
// makes (vertices, influence lists, groups, meshes with their faces, joints), with the same
// counts, and nothing written into what they hand out.
void HostCalls(benchmark::State& state, const ModelFile* model) {
    for (auto _ : state) {
        auto host = std::make_unique<ReferenceHostModel>();
        host->SetPath(model->path.c_str());
        if (ReadModelFile(host->model()) != 1) {
            state.SkipWithError("the read command failed");
            break;
        }
        const ParsedModel& parsed = TheImportState().parsed;
        HostModel* h = host->model();
        const Clock::time_point start = Clock::now();
        int32_t total = 0;
        for (int32_t g = 0; g < parsed.geosetCount; ++g)
            total += parsed.geosets[g].vertexCount;
        if (total > 0) h->ops->AllocVertices(h, total);
        int32_t s = 0;
        for (int32_t g = 0; g < parsed.geosetCount; ++g) {
            const GeosetRecord& geoset = parsed.geosets[g];
            for (int32_t v = 0; v < geoset.vertexCount; ++v, ++s) {
                if (geoset.vertices[v].influenceCount > 0)
                    h->ops->AllocInfluences(h, s, geoset.vertices[v].influenceCount);
            }
        }
        for (int32_t g = 0; g < parsed.geosetCount; ++g)
            h->ops->AddGroup(h, "Geoset");
        for (int32_t g = 0; g < parsed.geosetCount; ++g) {
            HostMesh* mesh = h->ops->AddMesh(h);
            if (parsed.geosets[g].triangleCount > 0)
                mesh->ops->AllocFaces(mesh, parsed.geosets[g].triangleCount);
        }
        for (int32_t j = 0; j < parsed.boneCount + parsed.helperCount; ++j)
            h->ops->AddJoint(h, "Joint", -1);
        const Clock::time_point end = Clock::now();
        ReleaseAll();
        host.reset();
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

// Read command and builder back to back, as an import without its dialog.
void ReadAndBuild(benchmark::State& state, const ModelFile* model) {
    for (auto _ : state) {
        auto host = std::make_unique<ReferenceHostModel>();
        host->SetPath(model->path.c_str());
        const Clock::time_point start = Clock::now();
        const int read = ReadModelFile(host->model());
        const int built = read == 1 ? BuildHostModel(TheImportState().parsed,
                                                     TheImportState().filePath, host->model())
                                    : 0;
        const Clock::time_point end = Clock::now();
        ReleaseAll();
        host.reset();
        if (built != 1) {
            state.SkipWithError("the import failed");
            break;
        }
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model->bytes.size()));
}

// The import in this process, which has done nothing else: the read command, then the builder.
// Prints the two times in seconds; answers the process's exit status.
int FreshImport(const char* path) {
    ReferenceHostModel host;
    if (!host.SetPath(path)) return 1;
    const Clock::time_point start = Clock::now();
    const int read = ReadModelFile(host.model());
    const Clock::time_point readEnd = Clock::now();
    const int built =
        read == 1 ? BuildHostModel(TheImportState().parsed, TheImportState().filePath, host.model())
                  : 0;
    const Clock::time_point end = Clock::now();
    ReleaseAll();
    if (built != 1) {
        std::fprintf(stderr, "%s: the import failed\n", path);
        return 1;
    }
    std::printf("%.9f %.9f\n", Seconds(start, readEnd), Seconds(readEnd, end));
    return 0;
}

// Runs this program with --fresh on the model and reads the two times it prints.
bool TimeInFreshProcess(const ModelFile& model, double& read, double& build) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char self[] = "/proc/self/exe";
    char fresh[] = "--fresh";
    std::string path = model.path;
    char* arguments[] = {self, fresh, path.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(printed.c_str(), "%lf %lf", &read, &build) == 2;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of runs fresh processes per model, each with its read and its build.
bool TimeFreshImports(std::vector<ModelFile>& models, int runs) {
    for (ModelFile& model : models) {
        std::vector<double> reads, builds;
        for (int i = 0; i < runs; ++i) {
            double read = 0, build = 0;
            if (!TimeInFreshProcess(model, read, build)) {
                std::fprintf(stderr, "%s: the import in a fresh process failed\n",
                             model.path.c_str());
                return false;
            }
            reads.push_back(read);
            builds.push_back(build);
        }
        model.freshRead = Median(reads);
        model.freshBuild = Median(builds);
    }
    return true;
}

// Keeps the console output and remembers seconds per iteration of every benchmark, by kind and
// file label (the name is "Kind/label").
class TableReporter : public benchmark::ConsoleReporter {
  public:
    explicit TableReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& name = run.run_name.function_name;
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string kind = name.substr(0, slash);
            const std::string label = name.substr(slash + 1);
            Entry& entry = seconds[label][kind];
            if (entry.fromMedian && !median) continue;
            entry.value = run.GetAdjustedRealTime() * Scale(run.time_unit);
            entry.fromMedian = median;
        }
    }

    // Seconds per iteration, or 0 when the benchmark did not run.
    double Get(const std::string& label, const std::string& kind) const {
        auto byLabel = seconds.find(label);
        if (byLabel == seconds.end()) return 0;
        auto byKind = byLabel->second.find(kind);
        return byKind == byLabel->second.end() ? 0 : byKind->second.value;
    }

  private:
    struct Entry {
        double value = 0;
        bool fromMedian = false;
    };
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1e-6;
        default:
            return 1e-9;
        }
    }
    std::map<std::string, std::map<std::string, Entry>> seconds;
};

std::string SizeText(uint64_t bytes) {
    char text[32];
    if (bytes >= (uint64_t(1) << 20))
        std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1 << 20));
    else
        std::snprintf(text, sizeof text, "%.1f KiB", double(bytes) / (1 << 10));
    return text;
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

void PrintTable(const std::vector<ModelFile>& models, const TableReporter& table) {
    std::printf(
        "\n%-12s %9s %9s | %9s %9s %9s | %9s %9s %9s | %9s %9s | %9s %9s %9s %9s | %9s | %8s %8s "
        "%8s | %7s %7s\n",
        "model", "size", "vertices", "file ms", "memcpy ms", "newmem ms", "read ms", "read GB/s",
        "cpy GB/s", "read/file", "read/cpy", "build ms", "build/rd", "host ms", "lookup ms",
        "both ms", "rd ns/v", "bd ns/v", "all ns/v", "peak/sz", "allocs");
    for (const ModelFile& m : models) {
        const double size = double(m.bytes.size());
        const double file = table.Get(m.label, "FileRead");
        const double copy = table.Get(m.label, "Memcpy");
        const double read = table.Get(m.label, "Read");
        const double build = table.Get(m.label, "Build");
        const double both = table.Get(m.label, "ReadAndBuild");
        const double v = double(std::max<int64_t>(m.vertices, 1));
        std::printf(
            "%-12s %9s %9lld | %9.3f %9.3f %9.3f | %9.3f %9.2f %9.2f | %9.2f %9.2f | %9.3f "
            "%9.2f %9.3f %9.3f | %9.3f | %8.1f %8.1f %8.1f | %7.2f %7llu\n",
            m.label.c_str(), SizeText(m.bytes.size()).c_str(), (long long)m.vertices, file * 1e3,
            copy * 1e3, table.Get(m.label, "FreshMemory") * 1e3, read * 1e3,
            Ratio(size, read) / 1e9, Ratio(size, copy) / 1e9, Ratio(read, file), Ratio(read, copy),
            build * 1e3, Ratio(build, read), table.Get(m.label, "HostCalls") * 1e3,
            table.Get(m.label, "TextureLookup") * 1e3, both * 1e3, read * 1e9 / v, build * 1e9 / v,
            both * 1e9 / v, Ratio(double(m.peakBytes), size), (unsigned long long)m.allocations);
    }
}

// The import in processes of its own beside the same steps in this one (in-process: after the
// benchmarks before it warmed the heap).
void PrintFreshTable(const std::vector<ModelFile>& models, const TableReporter& table) {
    std::printf("\nin a fresh process (median of the runs; the goals are judged on these):\n");
    std::printf("%-12s %9s | %9s %9s %9s | %9s %9s | %9s %9s\n", "model", "size", "read ms",
                "read GB/s", "/in-proc", "build ms", "/in-proc", "import ms", "/in-proc");
    for (const ModelFile& m : models) {
        const double read = table.Get(m.label, "Read");
        const double build = table.Get(m.label, "Build");
        const double both = table.Get(m.label, "ReadAndBuild");
        const double import = m.freshRead + m.freshBuild;
        std::printf("%-12s %9s | %9.3f %9.2f %9.2f | %9.3f %9.2f | %9.3f %9.2f\n", m.label.c_str(),
                    SizeText(m.bytes.size()).c_str(), m.freshRead * 1e3,
                    Ratio(double(m.bytes.size()), m.freshRead) / 1e9, Ratio(m.freshRead, read),
                    m.freshBuild * 1e3, Ratio(m.freshBuild, build), import * 1e3,
                    Ratio(import, both));
    }
}

// The goals the import is held to, each with its measured value: the read and the builder as a
// fresh process runs them, against the in-process baselines.
void PrintGoals(const std::vector<ModelFile>& models, const TableReporter& table) {
    const double kMiB = 1 << 20;
    double slowestRate = 0, worstCopyRatio = 0, worstBuildRatio = 0, worstPeak = 0;
    double lowPerVertex = 0, highPerVertex = 0;
    bool large = false, perVertex = false;
    for (const ModelFile& m : models) {
        const double size = double(m.bytes.size());
        const double read = m.freshRead;
        const double build = m.freshBuild;
        const double both = read + build;
        if (read <= 0) continue;
        if (size >= 10 * 1e6) {
            const double rate = size / read;
            slowestRate = large ? std::min(slowestRate, rate) : rate;
            const double copy = table.Get(m.label, "Memcpy");
            worstCopyRatio = copy > 0 ? std::max(worstCopyRatio, read / copy) : INFINITY;
            large = true;
        }
        worstBuildRatio = std::max(worstBuildRatio, Ratio(build, read));
        worstPeak = std::max(worstPeak, double(m.peakBytes) / (3 * size + 16 * kMiB));
        if (size >= 100 * 1000 && both > 0 && m.vertices > 0) {
            const double cost = both / double(m.vertices);
            lowPerVertex = perVertex ? std::min(lowPerVertex, cost) : cost;
            highPerVertex = perVertex ? std::max(highPerVertex, cost) : cost;
            perVertex = true;
        }
    }
    auto line = [](const char* goal, bool measured, bool met, const char* format, double value) {
        std::printf("  %-58s ", goal);
        if (!measured) {
            std::printf("not measured\n");
            return;
        }
        std::printf(format, value);
        std::printf("  %s\n", met ? "met" : "MISSED");
    };
    std::printf("\ngoals (the import in a fresh process):\n");
    line("read command >= 2 GB/s on models of 10 MB and more", large, slowestRate >= 2e9,
         "slowest %.2f GB/s", slowestRate / 1e9);
    line("read command <= 5 x memcpy of the same bytes (10 MB and more)", large,
         worstCopyRatio <= 5, "worst %.2f x", worstCopyRatio);
    line("builder <= 2 x the read command", worstBuildRatio > 0, worstBuildRatio <= 2,
         "worst %.2f x", worstBuildRatio);
    line("read + build per vertex within 1.5 x from 100 KB up", perVertex,
         highPerVertex <= 1.5 * lowPerVertex, "spread %.2f x", Ratio(highPerVertex, lowPerVertex));
    line("read peak memory <= 3 x file size + 16 MiB", worstPeak > 0, worstPeak <= 1,
         "worst %.3f of the bound", worstPeak);
}

std::string LabelOf(const std::string& path) {
    const std::string name = path.substr(FileNameStart(path.c_str(), path.size()));
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--fresh") == 0) return FreshImport(argv[2]);
    benchmark::Initialize(&argc, argv);
    bool once = false;
    std::vector<ModelFile> models;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) {
            once = true;
            continue;
        }
        char absolute[PATH_MAX];
        ModelFile model;
        if (realpath(argv[i], absolute) == nullptr || !LoadBytes(absolute, model.bytes)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        model.path = absolute;
        model.label = LabelOf(model.path);
        models.push_back(std::move(model));
    }
    if (models.empty()) {
        std::fprintf(stderr, "usage: tarnvel-bench [benchmark flags] [--once] MODEL.mdx...\n");
        return 1;
    }
    std::sort(models.begin(), models.end(), [](const ModelFile& a, const ModelFile& b) {
        return a.bytes.size() < b.bytes.size();
    });
    for (ModelFile& model : models) {
        if (!Survey(model)) {
            std::fprintf(stderr, "%s does not read as a model\n", model.path.c_str());
            return 1;
        }
    }
    // Before the benchmarks, so that the fresh processes do not share the machine with them.
    if (!TimeFreshImports(models, once ? 1 : 3)) return 1;

    for (const ModelFile& model : models) {
        const ModelFile* m = &model;
        std::vector<benchmark::internal::Benchmark*> registered = {
            benchmark::RegisterBenchmark(("FileRead/" + m->label).c_str(), FileReadBaseline, m),
            benchmark::RegisterBenchmark(("Memcpy/" + m->label).c_str(), MemcpyBaseline, m),
            benchmark::RegisterBenchmark(("FreshMemory/" + m->label).c_str(), FreshMemory, m),
            benchmark::RegisterBenchmark(("Read/" + m->label).c_str(), ReadCommand, m)
                ->UseManualTime(),
            benchmark::RegisterBenchmark(("Build/" + m->label).c_str(), Builder, m)
                ->UseManualTime(),
            benchmark::RegisterBenchmark(("HostCalls/" + m->label).c_str(), HostCalls, m)
                ->UseManualTime(),
            benchmark::RegisterBenchmark(("TextureLookup/" + m->label).c_str(), TextureLookup, m)
                ->UseManualTime(),
            benchmark::RegisterBenchmark(("ReadAndBuild/" + m->label).c_str(), ReadAndBuild, m)
                ->UseManualTime(),
        };
        for (benchmark::internal::Benchmark* b : registered) {
            b->Unit(benchmark::kMicrosecond);
            if (once) b->Iterations(1);
        }
    }

    // Colour only on a terminal, so that a log stays plain text.
    TableReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(models, reporter);
    PrintFreshTable(models, reporter);
    if (once)
        std::printf("\n(one iteration each: a smoke run, the timings mean nothing)\n");
    else
        PrintGoals(models, reporter);
    return 0;
}
