// The benchmark program: the usual console output, then a summary that puts each
// operation next to the plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark, else its single run.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.str();
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (times_.emplace(name, seconds).second)
                order_.push_back(name);
            else if (median)
                times_[name] = seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-48s %14s %14s %8s\n", "operation", "time", "copy", "ratio");
        for (const std::string& name : order_) {
            if (name.size() >= 5 && name.compare(name.size() - 5, 5, "/copy") == 0) continue;
            const auto copy = CopyOf(name);
            if (copy == times_.end()) {
                std::printf("%-48s %14s %14s %8s\n", name.c_str(), Time(times_[name]).c_str(), "-", "-");
                continue;
            }
            std::printf("%-48s %14s %14s %8.1f\n", name.c_str(), Time(times_[name]).c_str(),
                        Time(copy->second).c_str(), times_[name] / copy->second);
        }
    }

private:
    // "A/b/copy" for "A/b"; else the copy of the nearest enclosing name, so that a
    // variant "A/b/other way" is set against the same floor.
    std::map<std::string, double>::const_iterator CopyOf(std::string name) const {
        for (;;) {
            const auto it = times_.find(name + "/copy");
            if (it != times_.end()) return it;
            const size_t slash = name.rfind('/');
            if (slash == std::string::npos) return times_.end();
            name.resize(slash);
        }
    }

    static std::string Time(double seconds) {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        return text;
    }

    std::map<std::string, double> times_; // seconds per iteration
    std::vector<std::string> order_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
