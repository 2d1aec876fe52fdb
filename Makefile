# Thin wrapper over scripts/ and CMakePresets.json.
.PHONY: run test deps build-dev build-release bench fuzz clean bound-types

RUN_ARGS ?= --frames 1500
# make fuzz: seconds per target, targets (names of fuzz/*.cpp; all when empty), targets at once.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_JOBS ?= 2

# Let ccache share objects between clones in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

deps:
	@bash scripts/setup-deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

build-dev: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev

# Builds release, packs the demo content and runs it in the host.
run: build-release
	@bash scripts/run-demo.sh build/release $(RUN_ARGS)

# Builds the sanitizer build and runs every test.
test: build-dev
	@ctest --preset dev

# Writes core/lua/BoundTypes.md again from the bindings (after changing a binding).
bound-types: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev --target zirvel-bound-types
	@build/dev/bin/zirvel-bound-types core/lua/BoundTypes.md

bench: build-release
	@bash bench/run.sh

# Installs clang 16 with libFuzzer when missing, builds the fuzz targets and runs each.
fuzz: deps
	@bash scripts/setup-deps.sh scripts/deps-fuzz.txt
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzz_all
	@FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
