# wkorvors - the two commands a newcomer needs:
#   make run    build and start the program (headless: writes a PNG demo)
#   make test   install what is missing, build, and pass every test
#               (default and sanitizer builds)
.PHONY: all deps build test test-default test-asan run bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

test: deps test-default test-asan

test-default:
	@cmake --preset default >/dev/null
	@cmake --build --preset default
	@ctest --preset default

test-asan:
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

run: build
	@scripts/run.sh

bench: build
	@scripts/bench.sh

clean:
	rm -rf build build-asan
