# Entry points. Each target installs the Debian packages it needs when they are missing.
.PHONY: deps play portal check asan bench screenshot clean

# Builds use every core; JOBS=N uses N.
JOBS ?= $(shell nproc)

deps:
	@./scripts/install-deps.sh

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target morunda
	./build/release/morunda $(ARGS)

# The portal stand-in on 127.0.0.1 (PORT=0 picks a free one); see the README to play against it.
PORT ?= 8080
portal: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target morunda-portal
	./build/release/morunda-portal --port $(PORT) $(ARGS)

check: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./scripts/run-benchmarks.sh build/release

# Every screenshot script's pictures (factory, look, fever, shop, records) into SHOTS.
SHOTS ?= shots
screenshot: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target morunda
	for s in factory look fever shop records; do \
		./scripts/$$s-screenshots.sh build/release $(SHOTS) || exit 1; \
	done

clean:
	rm -rf build
