# The user's entry points: `make demo` renders sample frames through each plug-in,
# `make test` runs every test. Both do all set-up on a fresh machine first.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: setup configure build test demo bench clean

setup:
	./scripts/setup

configure: setup
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

demo: build
	./scripts/demo $(BUILD_DIR)

bench: build
	$(BUILD_DIR)/bench/qv_bench
	$(BUILD_DIR)/bench/qv_noise_bench

clean:
	rm -rf build out
