# Build, test and run the watershed model, the toolbox and the post-processor.
#   make example        build and run zorva on the Jacksboro example catchment
#   make test           build and run every test through CTest
#   make test-sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench          build and run the benchmarks
#   make fuzz           build the fuzz targets with clang and run each for
#                       FUZZ_SECONDS (default 60)

PACKAGES := g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
# The map tests read the written grids back with GDAL's command-line tools.
TEST_PACKAGES := gdal-bin
FUZZ_PACKAGES := clang libclang-rt-14-dev cmake ninja-build
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORVA_WERROR=$(WERROR)

.PHONY: all deps test-deps fuzz-deps build example test test-sanitize bench fuzz clean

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

fuzz-deps:
	$(call install_missing,$(FUZZ_PACKAGES))

build/build.ninja: | deps
	cmake -S . -B build $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

example: build
	@rm -rf build/example && cp -r examples/jacksboro build/example && mkdir build/example/depth
	cd build/example && ../bin/zorva jacksboro.prj
	@echo ""
	@examples/report build/example/jacksboro.sum build/example/jacksboro.otl
	@echo "Outputs of the example run are in build/example/; water depth maps (ESRI grids) in build/example/depth/"

test: build test-deps
	cd build && ctest --output-on-failure -j $(JOBS)

build-sanitize/build.ninja: | deps
	cmake -S . -B build-sanitize $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DZORVA_SANITIZE=ON

test-sanitize: deps test-deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

build-bench/build.ninja: | deps
	cmake -S . -B build-bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DZORVA_BENCH=ON -DZORVA_TESTS=OFF

bench: deps build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

build-fuzz/build.ninja: | fuzz-deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVA_FUZZ=ON -DZORVA_TESTS=OFF

fuzz: fuzz-deps build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	fuzz/run_targets build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
