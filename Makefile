# The project's commands. `make test` is what CI runs.
#   make run          the Linux program with the demo portal (installs what it needs)
#   make test         build and test every face: headless, linux, windows (its
#                     64-bit build too, where this machine runs no 32-bit code),
#                     then the packages
#   make windows      build build/windows/Varnelo.exe
#   make package      build the packages into build/package/ (scripts/package)
#   make run-windows  Varnelo.exe under Wine on the current display (64-bit where
#                     this machine runs no 32-bit code)
#   make bench        benchmarks (figures, not pass/fail)
PRESETS ?= headless linux windows package
JOBS ?= $(shell nproc)

.PHONY: setup run test windows windows64 linux headless package run-windows bench format resources clean

setup:
	@scripts/setup

# One face: configure and build its preset.
headless linux windows windows64: setup
	@cmake --preset $@ >/dev/null
	@cmake --build --preset $@ -j $(JOBS)

# test-all runs setup itself, so that its time shows with the other stages.
test:
	@scripts/test-all $(PRESETS)

package: setup
	@scripts/package

run: linux
	@scripts/run-linux

# The shipped 32-bit program, or its 64-bit build where no 32-bit code runs.
run-windows: setup
	@scripts/run-windows

bench: linux windows
	@scripts/bench-all

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

resources: setup
	@scripts/make-resources

clean:
	rm -rf build
