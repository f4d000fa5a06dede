# Entry points for users and CI. Every target installs what it needs first.
BUILD ?= build
SAN_BUILD ?= build-san
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench sanitize fuzz clean screenshots measure-startup close-check e2e

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the simulator in the sample route's folder.
run: build
	cd samples && ../$(BUILD)/bin/carnea

# Every test, headless.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$(basename $$b)"; $$b --benchmark_min_time=0.2; done

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCARNEA_SANITIZE=ON -DCARNEA_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The fare data, ticket plug-in and GTFS readers under libFuzzer, FUZZ_SECONDS each (default 600).
FUZZ_SECONDS ?= 600
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCARNEA_FUZZ=ON -DCARNEA_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_hy3 fuzz_ticketplugin fuzz_gtfs
	mkdir -p build-fuzz/corpus-hy3 build-fuzz/corpus-4sp build-fuzz/corpus-gtfs
	build-fuzz/bin/fuzz_hy3 -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build-fuzz/corpus-hy3 fuzz/corpus/hy3
	build-fuzz/bin/fuzz_ticketplugin -max_total_time=$(FUZZ_SECONDS) -max_len=8192 build-fuzz/corpus-4sp fuzz/corpus/4sp
	build-fuzz/bin/fuzz_gtfs -max_total_time=$(FUZZ_SECONDS) -max_len=8192 build-fuzz/corpus-gtfs fuzz/corpus/gtfs

# docs/images/board.png and control-panel.png from the real windows under Xvfb.
screenshots: build
	scripts/screenshots $(BUILD)

# Start-up to both windows shown, and resident memory, under Xvfb.
measure-startup: build
	scripts/measure-startup $(BUILD)

# The close request answered No and Yes under a real window manager (Xvfb + openbox).
close-check: build
	scripts/close-check $(BUILD)

# The board driven by mouse clicks under Xvfb: route setting, stepping, close box.
e2e: build
	scripts/e2e-board $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
