# The user's entry points: `make demo` renders sample frames through each plug-in,
# `make test` runs every test. Both do all set-up on a fresh machine first. `make check`
# is CI's second gate: the suite under the sanitizers, a clang pass over every source and
# a render of each bundle under valgrind.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: setup configure build test check sanitized demo bench clean

setup:
	./scripts/setup

configure: setup
	cmake --preset $(PRESET) $(CMAKE_FLAGS)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# Each sanitizer build in its own preset folder; the clang and valgrind passes use the
# $(PRESET) build.
check: build
	$(MAKE) --no-print-directory sanitized SANITIZER=asan
	$(MAKE) --no-print-directory sanitized SANITIZER=tsan
	./scripts/check_clang $(BUILD_DIR)
	./scripts/check_valgrind $(BUILD_DIR)

sanitized:
	cmake --preset $(SANITIZER) $(CMAKE_FLAGS)
	cmake --build --preset $(SANITIZER) -j $(JOBS)
	ctest --preset $(SANITIZER) -j $(JOBS)

demo: build
	./scripts/demo $(BUILD_DIR)
	./scripts/demo_premiere $(BUILD_DIR)

bench: build
	$(BUILD_DIR)/bench/qv_bench
	$(BUILD_DIR)/bench/qv_noise_bench
	$(BUILD_DIR)/bench/qv_grain_bench
	$(BUILD_DIR)/bench/qv_skin_model_bench

clean:
	rm -rf build out
