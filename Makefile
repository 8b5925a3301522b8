# The two commands the README promises: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test bootstrap build-release build-dev bench fuzz format clean

bootstrap:
	@scripts/bootstrap

build-release: bootstrap
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-dev: bootstrap
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

# The campaign on a fresh store in memory, so no saved progress is read or touched.
play: build-release
	./build/release/gatehold play --campaign --pilot auto --seed 1 --fresh-store --stats

test: build-dev
	ctest --preset dev -j $(JOBS)

bench: build-release
	./build/release/bench/gatehold_bench

# The loader under libFuzzer for FUZZ_SECONDS (clang), from the shipped scenes; what it learns is
# kept in build/fuzz/corpus, a crashing input is written as build/fuzz/crash-*.
FUZZ_SECONDS ?= 600
fuzz:
	@scripts/bootstrap --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus
	cd build/fuzz && ./fuzz/gatehold_fuzz_loader -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 \
	  -timeout=30 -print_final_stats=1 -dict=../../fuzz/loader.dict corpus ../../content/scenes

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
