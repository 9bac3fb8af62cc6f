# The two commands of the README, and a few more for development.
#   make run     installs what is missing, builds, and runs Orvane
#   make test    installs what is missing, builds, and runs every check
#   make bench   the speed figures (Google Benchmark), each pass's cost beside its floors
#                (native and WebAssembly), and every figure against its target
#   make bench-plot  how frame and layout costs grow, charted into docs/growth.svg
#   make windows Orvane.scr for 64-bit and 32-bit Windows and their MSI packages, in out/windows/
#   make render  one frame with the headless renderer: make render ARGS="--size 1920x1080 --out f.png"
#   make check   the unit suites only, built and run in well under a minute once built: the
#                developer's loop (make test stays the whole matrix)
#   make fuzz    every fuzz target for FUZZ_SECONDS each (default 600: ten minutes)
#   make deb     the Debian package, out/orvane_VERSION_amd64.deb (this machine's architecture)
#   make deb ARCH=arm64  the same package for arm64, out/orvane_VERSION_arm64.deb, cross-built
#                in build-arm64 with Debian's arm64 libraries
#   make web     Orvane for web pages, with emscripten, in out/web/
#   make web-serve  serves out/web/ on http://127.0.0.1:8000/ (WEB_PORT=...; WEB_BIND=0.0.0.0 for
#                every address) with the headers its threads need

# The build jobs of every target: JOBS=N on the command line or in the environment.
JOBS ?= $(shell nproc)

.PHONY: run test bench bench-plot build build-arm64 render windows deb clean check fuzz web web-serve

build:
	scripts/install-deps.sh core gui
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j$(JOBS)

run:
	scripts/run.sh

test:
	scripts/test.sh

# Every step's output is kept in $(BENCH_OUTPUT) as well, and the summary at the end reads the
# figures that have targets from it.
BENCH_OUTPUT := build/bench.txt
KEEP := | tee -a $(BENCH_OUTPUT)
bench: SHELL := /bin/bash
bench: .SHELLFLAGS := -o pipefail -c
bench: build
	rm -f $(BENCH_OUTPUT)
	build/bench/orvane_bench $(KEEP)
	build/bench/orvane_pass_table $(KEEP)
	build/bench/orvane_pass_table --instructions=baseline $(KEEP)
	bench/saver_cpu.sh build/orvane 1920x1080 10 $(KEEP)
	bench/saver_cpu.sh build/orvane 3840x2160 10 250 $(KEEP)
	scripts/install-deps.sh wayland
	bench/wayland_saver_cpu.sh build/orvane 1920x1080 10 $(KEEP)
	bench/wayland_saver_cpu.sh build/orvane 1920x1080 10 1.5 $(KEEP)
	bench/wayland_saver_cpu.sh build/orvane 1920x1080 10 1 6 $(KEEP)
	build/bench/orvane_six_outputs $(KEEP)
	build/bench/orvane_team_wake $(KEEP)
	scripts/install-deps.sh web
	scripts/build-web.sh orvane_pass_table >/dev/null
	NODE_PATH=/usr/share/nodejs node --no-experimental-fetch build-web/bench/orvane_pass_table.js $(KEEP)
	bench/web_page.sh $(KEEP)
	bench/summary.py $(BENCH_OUTPUT)

bench-plot: build
	scripts/install-deps.sh plot
	build/bench/orvane_growth --benchmark_out=build/growth.json --benchmark_out_format=json
	bench/plot_growth.py build/growth.json docs/growth.svg

windows:
	scripts/build-windows.sh

render: build
	build/orvane-render $(ARGS)

# The unit suites are run as programs rather than through ctest, which would start a process
# for each of their hundreds of tests.
CHECK_TARGETS := orvane_tests orvane_render_tests fuzz_replays
check:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j$(JOBS) --target $(CHECK_TARGETS)
	build/tests/orvane_tests --gtest_brief=1
	build/tests/orvane_render_tests --gtest_brief=1
	ctest --test-dir build -R '_corpus$$' --output-on-failure

FUZZ_SECONDS ?= 600
fuzz:
	scripts/install-deps.sh core checks
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh
# The package of this machine's architecture from build/, or with ARCH=arm64 from the arm64
# build, whose libraries dpkg-shlibdeps looks up as arm64 ones (DEB_HOST_ARCH).
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
ARCH ?= $(NATIVE_ARCH)
ifeq ($(ARCH),$(NATIVE_ARCH))
DEB_BUILD := build
else
DEB_BUILD := build-$(ARCH)
endif
deb: $(DEB_BUILD)
	scripts/install-deps.sh package
	rm -rf $(DEB_BUILD)/package
	cd $(DEB_BUILD) && DEB_HOST_ARCH=$(ARCH) cpack -G DEB -B package >/dev/null
	mkdir -p out
	cp $(DEB_BUILD)/package/orvane_*_$(ARCH).deb out/
	@ls out/orvane_*_$(ARCH).deb

build-arm64:
	scripts/install-deps.sh arm64
	cmake -S . -B build-arm64 --toolchain cmake/linux-aarch64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build-arm64 -j$(JOBS)

web:
	scripts/build-web.sh

WEB_PORT ?= 8000
WEB_BIND ?= 127.0.0.1
web-serve: web
	scripts/web-serve.py out/web --bind $(WEB_BIND) --port $(WEB_PORT)

clean:
	rm -rf build build-* out
