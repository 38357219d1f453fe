# The project's commands. `make test` is what CI runs.
PRESET ?= headless
JOBS ?= $(shell nproc)

.PHONY: setup test build format resources clean

setup:
	@scripts/setup

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

resources: setup
	@scripts/make-resources

clean:
	rm -rf build
