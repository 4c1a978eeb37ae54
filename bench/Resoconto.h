#pragma once
// The console report of a benchmark run that also keeps each benchmark's
// time (the mean when repeated), so a program can print ratios between them.
#include <benchmark/benchmark.h>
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
            if (r.run_type == Run::RT_Iteration && !tempi.count(nome + "/mean"))
                tempi[nome] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                tempi[nome] = tempi[nome + "/mean"] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
