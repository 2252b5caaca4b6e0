# The two commands of the README: `make run` and `make test`. Everything else is a step of theirs.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache")

.PHONY: all deps build run test test-normal test-san san-build bench fuzz clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/shell/tolva2

test: test-normal test-san

test-normal: build
	scripts/run-tests $(BUILD)

# The sanitizer build uses clang, so the same build folder also holds the libFuzzer targets;
# each fuzzer replays its seed corpus there, so a reader of outside bytes that crashes fails CI.
san-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) $(GENERATOR) $(LAUNCHER) \
	  -DCMAKE_BUILD_TYPE=Debug -DTOLVA2_SANITIZE=ON -DTOLVA2_FUZZ=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)

test-san: san-build
	scripts/run-tests $(SAN_BUILD)
	scripts/run-fuzzers $(SAN_BUILD)

# Runs the sanitizer build's fuzzers on fresh input (not part of `make test`): each for
# FUZZ_SECONDS, or only those named in FUZZERS (e.g. FUZZERS=fuzz_sheet).
FUZZ_SECONDS ?= 600
fuzz: san-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZERS="$(FUZZERS)" scripts/run-fuzzers $(SAN_BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
