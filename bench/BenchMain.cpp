#include <benchmark/benchmark.h>

#include "BenchTypes.h"
#include "app/AppTypes.h"

int main(int argc, char** argv) {
    app::RegisterAppTypes();
    RegisterBenchTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
