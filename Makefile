# The two commands the README promises: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test bootstrap build-release build-dev bench format clean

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
	./build/release/gatehold_bench

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
