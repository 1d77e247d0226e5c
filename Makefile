# Convenience entry points; the build itself is CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps deps-test configure build tour1 tour2 test test-cross test-wasm bench fuzz install clean web serve docs docs-sync

all: build

# Missing Debian packages are installed first (see tools/deps.sh).
deps:
	@tools/deps.sh build

deps-test:
	@tools/deps.sh test

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

tour1: deps
	$(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target tour_1
	./$(BUILD)/demo/tour_1 $(ARGS)

tour2: deps
	$(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target tour2
	./$(BUILD)/demo/tour2 $(ARGS)

# Every test runs once, except those labelled "waits" (the window and terminal tests,
# which wait on X servers, pseudo-terminals and tmux with timeouts that a heavily loaded
# machine can miss): a failing one of those is run again, up to three runs in all. A fault
# that fails every run still fails the target, and a flaky library or console test shows.
# A test that cannot reach a tool or a registry it needs is skipped and says why.
test: deps-test
	$(MAKE) build
	@status=0; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE waits || status=1; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L waits --repeat until-pass:3 || status=1; \
	exit $$status

# The library and its tests cross-built for ARCH (cmake/toolchains/$(ARCH).cmake: aarch64,
# s390x, armhf, i686) with Debian's cross compiler and GoogleTest from its sources, run under
# qemu-user-static (i686 natively), and the routines' output bits compared with a build for
# this machine (tests/cross).
ARCH ?= aarch64
CROSS_BUILD ?= build-cross-$(ARCH)
CROSS_HOST ?= build-cross-host
CROSS_FLAGS = -DCMAKE_BUILD_TYPE=Release -DQVDSP_DSP_ONLY=ON -DQVDSP_BUILD_BENCH=OFF \
  -DQVDSP_BUILD_PYTHON=OFF -DQVDSP_GTEST_SOURCE=/usr/src/googletest
test-cross:
	@tools/deps.sh cross
	cmake -S . -B $(CROSS_HOST) $(CROSS_FLAGS)
	cmake --build $(CROSS_HOST) -j $(JOBS) --target output_digests
	$(CROSS_HOST)/tests/output_digests > $(CROSS_HOST)/digests.txt
	cmake -S . -B $(CROSS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/$(ARCH).cmake \
	  $(CROSS_FLAGS) -DQVDSP_EXPECTED_DIGESTS=$(abspath $(CROSS_HOST))/digests.txt $(CMAKE_FLAGS)
	cmake --build $(CROSS_BUILD) -j $(JOBS)
	ctest --test-dir $(CROSS_BUILD) --output-on-failure -j $(JOBS)

# The library's fast-path tests compiled to WebAssembly as the page is, run under node
# (tests/wasm/run.sh).
WASM_TEST ?= build-wasm-test
test-wasm: deps-test
	@tools/deps.sh web
	JOBS=$(JOBS) tests/wasm/run.sh $(WASM_TEST)

# libFuzzer targets built with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# all run at once for FUZZ_SECONDS each (tests/fuzz/run.sh); findings in FUZZ_BUILD/findings.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
fuzz: deps-test
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $$(find $(BUILD)/bench -maxdepth 1 -type f -perm -u+x | sort); do echo "== $$b"; $$b; done

# The library, its header, CMake package and pkg-config file, and both tours; what of
# that is not built yet (after make tour1: tour2) is built first, nothing else.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target qvdsp tour_1 tour2
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# Both tours compiled to WebAssembly, with the page, into $(WEB)/site (see web/build.sh).
WEB ?= build-web
PORT ?= 8000
web:
	@tools/deps.sh web
	JOBS=$(JOBS) web/build.sh $(WEB)

# The reference site into $(DOCS)/html: the pages made from docs/reference by tools/docgen.py,
# figures computed by the Python module, Debian's Sphinx with warnings as errors.
DOCS ?= build-docs
docs:
	@tools/deps.sh docs
	$(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target qvdsp_python
	tools/docs.sh $(BUILD) $(DOCS)

# Regenerates the files made from docs/reference (qv.hpp's comments, qv_error_text.cpp, the
# Python docstrings and stubs) after an entry was edited.
docs-sync:
	/usr/bin/python3 tools/docgen.py --write

# A local static server for the page (nothing but the files of $(WEB)/site), with the
# reference beside it under /reference/.
serve: web docs
	rm -rf $(WEB)/site/reference
	cp -r $(DOCS)/html $(WEB)/site/reference
	@echo "serving $(WEB)/site at http://127.0.0.1:$(PORT)/, the reference at /reference/ (Ctrl-C stops)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB)/site

clean:
	rm -rf $(BUILD)
