/*
 * Installs the allocation hooks and registers data types before any benchmark runs, then runs
 * those the command line selects.
 */
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "BenchTypes.h"
#include "app/AppTypes.h"

int main(int argc, char** argv) {
    gatehold::bench::CountLibraryAllocations();
    app::RegisterAppTypes();
    RegisterBenchTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
