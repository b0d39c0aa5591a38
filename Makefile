# Entry points. Each target installs the Debian packages it needs when they are missing.
.PHONY: deps play portal check asan bench screenshot scene-shots format-check clean web web-build web-play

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

# The browser build is built before the tests run: its tests in Chromium are among them.
check: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	$(MAKE) --no-print-directory web-build
	ctest --preset dev

# Every C++ file of src/, tests/, bench/ and tools/ as the project's .clang-format has it.
format-check: deps
	./scripts/check-format.sh

# The browser build in build/web (docs/web-build.md): the SDL libraries for wasm built once
# into a cache outside the clone, the desktop build's art and sounds, then the wasm program
# and the web app around it.
web: web-build
	@test -f build/web/index.html || { echo "make web: no web app in build/web (see the messages above)"; exit 1; }
	@echo "the web app is in build/web; make web-play serves it"

web-build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target morunda_art morunda_sounds morunda-portal
	JOBS=$(JOBS) ./scripts/build-wasm-deps.sh >/dev/null
	cmake --preset web -DMORUNDA_WASM_PREFIX="$$(./scripts/build-wasm-deps.sh --prefix)"
	cmake --build --preset web -j $(JOBS)

# The game in the browser, served by the portal stand-in beside its ad pages (PORT=0 picks a
# free port); the address is printed.
web-play: web
	./build/dev/morunda-portal --port $(PORT) --web build/web $(ARGS)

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

# Rewrites the committed pixel digests of the fixed scenes (tests/shell/scene_shots.sha256)
# after a change of look made on purpose; SHOT_DIR=DIR keeps the pictures to look at.
scene-shots: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target shell_tests
	MORUNDA_SHOTS_UPDATE=1 $(if $(SHOT_DIR),MORUNDA_SHOT_DIR=$(SHOT_DIR)) \
	  ./build/dev/tests/shell/shell_tests --gtest_filter='SceneShots.*'

clean:
	rm -rf build
