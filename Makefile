BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test install build

install:
	@scripts/install-deps

build: install
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@scripts/run-example $(BUILD)
