#pragma once
// The console report of a benchmark run that also keeps each benchmark's
// time, so a program can print ratios between them: the median of the
// repetitions when repeated, the one run's time otherwise.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class Resoconto : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> tempi;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string nome = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && !m_mediana.count(nome))
                tempi[nome] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_mediana[nome] = true;
                tempi[nome] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of `nome`, or a negative number when it did not run.
    double tempo(const std::string& nome) const
    {
        const auto i = tempi.find(nome);
        return i == tempi.end() ? -1 : i->second;
    }

private:
    std::map<std::string, bool> m_mediana;
};

// The command line with the benchmark defaults of this project added where
// the user gave none: `ripetizioni` repetitions, the two sides of a ratio
// interleaved in random order, and the aggregates only.
inline std::vector<char*> argomentiConDefault(int argc, char** argv, int ripetizioni)
{
    static std::vector<std::string> aggiunti;
    std::vector<char*> a(argv, argv + argc);
    auto dato = [&](const char* nome) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], nome, std::strlen(nome)) == 0)
                return true;
        return false;
    };
    if (!dato("--benchmark_repetitions"))
        aggiunti.push_back("--benchmark_repetitions=" + std::to_string(ripetizioni));
    if (!dato("--benchmark_enable_random_interleaving"))
        aggiunti.push_back("--benchmark_enable_random_interleaving=true");
    if (!dato("--benchmark_report_aggregates_only"))
        aggiunti.push_back("--benchmark_report_aggregates_only=true");
    for (std::string& s : aggiunti)
        a.push_back(s.data());
    a.push_back(nullptr);
    return a;
}

// Google Benchmark set up from the command line with this project's defaults;
// false when the command line holds something it does not understand.
inline bool inizializzaBenchmark(int argc, char** argv, int ripetizioni)
{
    std::vector<char*> argomenti = argomentiConDefault(argc, argv, ripetizioni);
    int n = int(argomenti.size()) - 1;
    benchmark::Initialize(&n, argomenti.data());
    return !benchmark::ReportUnrecognizedArguments(n, argomenti.data());
}
