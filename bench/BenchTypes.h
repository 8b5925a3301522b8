// Data types the benchmarks define, registered by the benchmark program's main.
#pragma once

void RegisterBenchTypes();
