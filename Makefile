# Build, test and run the watershed model, the toolbox and the post-processor.
#   make example        build zorva and run it on the Jacksboro example catchment
#   make test           build and run every test through CTest
#   make test-sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#                       (clang, in build-sanitize/; the long runs labelled "long"
#                       are left to make test)
#   make bench          build and run the benchmarks, portable and native builds
#                       side by side
#   make fuzz           build the fuzz targets (in build-sanitize/) and run each
#                       for FUZZ_SECONDS (default 60)
#   make soak           draw SOAK_SEEDS random watersheds (default 100) from seed
#                       SOAK_FIRST (default: from the clock), run each with the
#                       balance check and judge it; one line per project, the
#                       failing ones kept in build/soak-failures/; exit 1 when
#                       any fails
# JOBS sets the number of build and test jobs (default: the processor count),
# e.g. make test JOBS=4.

PACKAGES := g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
# The map tests read the written grids back with GDAL's command-line tools.
TEST_PACKAGES := gdal-bin
# The sanitizer build (tests and fuzz targets) uses clang.
SANITIZE_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
SOAK_SEEDS ?= 100
SOAK_FIRST ?= $(shell date +%s)
SOAK_SECONDS ?= 30
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORVA_WERROR=$(WERROR)

.PHONY: all deps test-deps sanitize-deps build build-sanitize example example-files test test-sanitize bench fuzz soak clean

all: build

# Installs the packages of $(1) that are missing (as root), or names them.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing build packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

test-deps:
	$(call install_missing,$(TEST_PACKAGES))

sanitize-deps:
	$(call install_missing,$(SANITIZE_PACKAGES))

build/build.ninja: | deps
	cmake -S . -B build $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

# Builds only the model program: the example needs nothing else.
example: deps build/build.ninja
	cmake --build build -j $(JOBS) --target zorva
	@$(MAKE) --no-print-directory example-files
	cd build/example && ../bin/zorva jacksboro.prj
	@echo ""
	@examples/report build/example/jacksboro.sum build/example/jacksboro.otl
	@echo "Outputs of the example run are in build/example/; water depth maps (ESRI grids) in build/example/depth/"

# Copies the example project's own files into $(EXAMPLE_DIR), replacing
# those of an earlier copy; every other file there (the results of a
# calibration made in the folder, say) is left as it is.
EXAMPLE_DIR ?= build/example
example-files:
	@mkdir -p $(EXAMPLE_DIR) && cp -R examples/jacksboro/. $(EXAMPLE_DIR)/

test: build test-deps
	cd build && ctest --output-on-failure -j $(JOBS)

# Builds the model and the soak driver only; the projects run JOBS at a time.
soak: deps build/build.ninja
	cmake --build build -j $(JOBS) --target zorva watershed_soak
	build/bin/watershed_soak $(SOAK_FIRST) $(SOAK_SEEDS) build/soak-failures $(JOBS) $(SOAK_SECONDS)

# One clang build at -O1 with AddressSanitizer and UndefinedBehaviorSanitizer
# serves both the test suite and the fuzz targets.
build-sanitize/build.ninja: | deps sanitize-deps
	CXX=clang++ cmake -S . -B build-sanitize $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  -DZORVA_SANITIZE=ON -DZORVA_FUZZ=ON

build-sanitize: deps sanitize-deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)

test-sanitize: build-sanitize test-deps
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) -LE long

fuzz: deps sanitize-deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS) --target fuzz_all
	fuzz/run_targets build-sanitize $(FUZZ_SECONDS)

# The benchmarks in the default (portable) build and in one for the build
# machine's processor (ZORVA_NATIVE); bench/run_both prints them side by side.
BENCH_FLAGS := $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DZORVA_BENCH=ON -DZORVA_TESTS=OFF
build-bench/build.ninja: | deps
	cmake -S . -B build-bench $(BENCH_FLAGS) -DZORVA_NATIVE=OFF

build-bench-native/build.ninja: | deps
	cmake -S . -B build-bench-native $(BENCH_FLAGS) -DZORVA_NATIVE=ON

bench: deps build-bench/build.ninja build-bench-native/build.ninja
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench-native -j $(JOBS)
	bench/run_both build-bench build-bench-native

clean:
	rm -rf build build-sanitize build-bench build-bench-native build-fuzz
