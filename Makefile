# SPDX-License-Identifier: GPL-3.0-or-later
# Entry points for users and CI. Every target installs what it needs first.
BUILD ?= build
SAN_BUILD ?= build-san
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps deps-run configure configure-run build build-run run test bench sanitize fuzz clean screenshots measure-startup close-check e2e install package

all: build

# Everything: building, running, the tests, CI and the package.
deps:
	./scripts/install-deps

# Only what building and running the simulator and its tools need.
deps-run:
	./scripts/install-deps run

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCARNEA_BENCH=ON $(CMAKE_FLAGS)

configure-run: deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DCARNEA_BENCH=OFF $(CMAKE_FLAGS)

# Everything: the simulator, its tools, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The simulator and its tools only.
build-run: configure-run
	cmake --build $(BUILD) -j $(JOBS)

# Starts the simulator in the sample route's folder.
run: build-run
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

# Every fuzz/fuzz_*.cpp target under libFuzzer in turn, FUZZ_SECONDS each
# (default 60); the libraries they link are instrumented too. fuzz/README.md
# tells how to add a target.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCARNEA_FUZZ=ON -DCARNEA_BENCH=OFF -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz build-fuzz

# docs/images/board.png and control-panel.png from the real windows under Xvfb.
screenshots: build
	scripts/screenshots $(BUILD)

# Start-up to both windows shown, and resident memory, under Xvfb.
measure-startup: build
	scripts/measure-startup $(BUILD)

# The close request answered No and Yes under a real window manager (Xvfb + openbox).
close-check: build
	scripts/close-check $(BUILD)

# The board driven by mouse clicks under Xvfb: route setting, stepping, close box;
# then the options dialog opened, paged through and closed; then the ticket
# preview with the sample plug-in, read back from the strip and the clipboard;
# then the board and the panel read through the accessibility bus and by Tab.
e2e: build
	scripts/e2e-board $(BUILD)
	scripts/e2e-options $(BUILD)
	scripts/e2e-ticket $(BUILD)
	scripts/e2e-access $(BUILD)

# Installs the program, its tools, the samples, the desktop entry, the icon,
# the AppStream data and the man pages under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package carnea_<version>-1_<arch>.deb in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
