# purrlix - the two set-up commands are `make run` and `make test`; each installs
# what is missing first. `make` builds both programs without running tests.
JOBS ?= 2
CMAKE ?= cmake

.PHONY: all deps linux asan windows run test unit e2e dist dist-check bench soak fuzz clean

all: deps linux windows

deps:
	@sh scripts/install-deps

build/linux/Makefile: CMakeLists.txt
	$(CMAKE) -S . -B build/linux -DCMAKE_BUILD_TYPE=Release

linux: build/linux/Makefile
	$(CMAKE) --build build/linux -j$(JOBS)

# The unit tests again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build/asan/Makefile: CMakeLists.txt
	$(CMAKE) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DPURRLIX_SANITIZE=ON

asan: build/asan/Makefile
	$(CMAKE) --build build/asan -j$(JOBS)

build/windows/Makefile: CMakeLists.txt
	$(CMAKE) -S . -B build/windows -DCMAKE_BUILD_TYPE=MinSizeRel \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPURRLIX_TESTS=OFF

windows: build/windows/Makefile
	@if [ -f cmake/mingw-w64.cmake ]; then $(CMAKE) --build build/windows -j$(JOBS); \
	else echo "windows: no MinGW toolchain file yet"; fi

run: deps linux
	./build/linux/purrlix

unit: linux asan
	cd build/linux && ctest --output-on-failure
	cd build/asan && ctest --output-on-failure

# End-to-end tests of the real programs in Xvfb with a window manager.
e2e: linux windows
	@for t in tests/e2e/*.sh; do [ -f "$$t" ] || continue; echo "== $$t"; sh "$$t" || exit 1; done

# The release packages in dist/, built from the sources in build/dist/:
# the Windows zip, the Debian package and SHA256SUMS. A packager sets
# PURRLIX_WEBSITE (the address WEBSITE opens) and PURRLIX_MAINTAINER here.
dist: deps
	JOBS=$(JOBS) sh packaging/dist.sh

# The packages checked as a user gets them: lintian, installed and removed in a
# throwaway root and run from there, the zip unpacked and run under Wine.
dist-check: dist
	sh tests/dist/check_packages.sh

test: deps unit e2e dist-check

bench: deps linux windows
	# report.sh runs the whole-process measurements (X11 and Wine) and writes docs/performance.md.
	sh bench/report.sh

# A day of simulated time under the sanitizers, and ten thousand saves killed
# at random instants; long, so not part of `make test`.
soak: deps asan
	PURRLIX_SOAK=1 ./build/asan/purrlix_tests --gtest_filter='Soak*:SaveKills*'

# Coverage-guided fuzzing with libFuzzer (clang), a bounded time per target.
FUZZ_SECONDS ?= 300
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh tests/fuzz/run.sh

clean:
	rm -rf build dist
