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

# The campaign from a fresh store of its own, so the player's progress is never touched.
play: build-release
	rm -rf build/play-store
	./build/release/gatehold play --campaign --pilot auto --seed 1 --data-dir build/play-store --stats

test: build-dev
	ctest --preset dev -j $(JOBS)

bench: build-release
	./build/release/gatehold_bench

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
