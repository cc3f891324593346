BUILD ?= build
JOBS ?= $(shell nproc)
# Extra CMake arguments, e.g. CMAKE_ARGS=-DORVELT_WERROR=ON
CMAKE_ARGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3

.PHONY: run test install build fuzz fuzz-build

install:
	@scripts/install-deps

build: install
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@scripts/run-example $(BUILD)

# The fuzz targets: Clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: install
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DORVELT_FUZZ=ON -DORVELT_BENCHMARKS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# Every fuzz target for FUZZ_SECONDS, FUZZ_JOBS at a time.
fuzz: fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)
