# The two commands of the README, and a few more for development.
#   make run     installs what is missing, builds, and runs Orvane
#   make test    installs what is missing, builds, and runs every check
#   make bench   the speed figures (Google Benchmark)
#   make bench-plot  how frame and layout costs grow, charted into docs/growth.svg
#   make windows Orvane.scr for 64-bit and 32-bit Windows, in out/windows/
#   make render  one frame with the headless renderer: make render ARGS="--size 1920x1080 --out f.png"

JOBS := $(shell nproc)

.PHONY: run test bench bench-plot build render windows clean

build:
	scripts/install-deps.sh core gui
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j$(JOBS)

run:
	scripts/run.sh

test:
	scripts/test.sh

bench: build
	build/bench/orvane_bench
	bench/saver_cpu.sh build/orvane 1920x1080 10

bench-plot: build
	scripts/install-deps.sh plot
	build/bench/orvane_growth --benchmark_out=build/growth.json --benchmark_out_format=json
	bench/plot_growth.py build/growth.json docs/growth.svg

windows:
	scripts/build-windows.sh

render: build
	build/orvane-render $(ARGS)

clean:
	rm -rf build build-* out
