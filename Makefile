# wkorvors - the two commands a newcomer needs:
#   make run    build and start the program (headless: writes a PNG demo)
#   make test   install what is missing, build, and pass every test
#               (default and sanitizer builds, and 10 s of each fuzzer)
#   make fuzz   run each fuzzer for a minute from its seed corpus
#   make package          the Debian package (build-package/wkorvors_VERSION-1_ARCH.deb),
#                         installing only what building it needs
#   make windows          the genuine 32-bit Windows build (build-windows/)
#   make windows64        a 64-bit build of the same sources (build-windows64/), for
#                         the Wine tests where the kernel cannot run 32-bit programs
#   make windows-package  its installer (wkorvors-windows.msi) and zip, with the licences
.PHONY: all deps build test test-default test-asan test-fuzz fuzz run bench package clean windows windows64 windows-package

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

test: deps test-default test-asan test-fuzz

test-default: windows windows64
	@cmake --preset default >/dev/null
	@cmake --build --preset default
	@ctest --preset default

test-asan:
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

test-fuzz:
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@ctest --preset fuzz

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@WKORVORS_FUZZ_SECONDS=60 ctest --preset fuzz

run: build
	@scripts/run.sh

bench: build
	@scripts/bench.sh

package:
	@scripts/install-deps.sh package
	@cmake --preset package >/dev/null
	@cmake --build --preset package
	@cd build-package && cpack

windows: deps
	@cmake -S windows -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-i686.cmake >/dev/null
	@cmake --build build-windows

windows64: deps
	@cmake -S windows -B build-windows64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-x86_64.cmake >/dev/null
	@cmake --build build-windows64

windows-package: windows
	@windows/package.sh build-windows

clean:
	rm -rf build build-asan build-fuzz build-windows build-windows64 build-package
