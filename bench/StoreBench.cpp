// A store save of 10 pending keys: what a menu or end-of-level write costs, disk sync included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/Store.h"

namespace fs = std::filesystem;
using platform::Store;

static void BM_StoreSaveTenPendingKeys(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "gatehold-bench-XXXXXX").string();
    // mkdtemp fills in the X characters inside this buffer, so afterwards pattern holds the name
    // of the directory it created.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir = pattern;
    {
        // The store lives in this inner block so that it is destroyed before its directory is
        // deleted below.
        auto store = Store::Open(dir / Store::kFileName);
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        // A realistic file: a hundred saved keys, ten of which change per save.
        for (int i = 0; i < 100; ++i)
            store->SetInt("Key" + std::to_string(i), i);
        // Writes the hundred initial keys before timing starts; otherwise the first timed save
        // would carry them too.
        store->Save();
        std::string keys[10];
        // Built ahead of the loop to keep string building out of the timing: Key0, Key10, up to
        // Key90.
        for (int i = 0; i < 10; ++i)
            keys[i] = "Key" + std::to_string(i * 10);

        int32_t round = 0;
        for (auto _ : state) {
            ++round;
            for (int i = 0; i < 10; ++i) {
                // Mixes value types: i = 0, 3, 6, 9 store floats, 1, 4, 7 integers and 2, 5, 8
                // strings.
                if (i % 3 == 0) {
                    store->SetFloat(keys[i], static_cast<float>(round) * 0.5f);
                } else if (i % 3 == 1) {
                    store->SetInt(keys[i], round);
                } else {
                    store->SetString(keys[i], "value");
                }
            }
            if (!store->Save()) state.SkipWithError("save failed");
        }
    }
    std::error_code ec;
    // With the error_code overload, a failed cleanup is ignored instead of throwing.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StoreSaveTenPendingKeys)->Unit(benchmark::kMicrosecond);
