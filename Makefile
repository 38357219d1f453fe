# The project's commands. `make test` is what CI runs.
#   make run          the Linux program with the demo portal (installs what it needs)
#   make test         build and test every face: headless, linux, windows
#   make windows      build build/windows/Varnelo.exe
#   make run-windows  Varnelo.exe under Wine on the current display
#   make bench        benchmarks (figures, not pass/fail)
PRESETS ?= headless linux windows
JOBS ?= $(shell nproc)

.PHONY: setup run test windows linux headless run-windows bench format resources clean

setup:
	@scripts/setup

# One face: configure and build its preset.
headless linux windows: setup
	@cmake --preset $@ >/dev/null
	@cmake --build --preset $@ -j $(JOBS)

test: setup
	@scripts/test-all $(PRESETS)

run: linux
	@scripts/run-linux

run-windows: windows
	@scripts/run-windows

bench: linux windows
	@scripts/bench-all

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

resources: setup
	@scripts/make-resources

clean:
	rm -rf build
