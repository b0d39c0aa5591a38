# Entry points. Each target installs the Debian packages it needs when they are missing.
.PHONY: deps play portal check asan bench screenshot scene-shots clean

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

# Rewrites the committed pixel digests of the fixed scenes (tests/shell/scene_shots.sha256)
# after a change of look made on purpose; SHOT_DIR=DIR keeps the pictures to look at.
scene-shots: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target shell_tests
	MORUNDA_SHOTS_UPDATE=1 $(if $(SHOT_DIR),MORUNDA_SHOT_DIR=$(SHOT_DIR)) \
	  ./build/dev/tests/shell/shell_tests --gtest_filter='SceneShots.*'

clean:
	rm -rf build
