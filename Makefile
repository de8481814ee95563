# SPDX-License-Identifier: MIT
# make run: set up, build the demo and make the data (nothing else), and run it in a window.
# make test: set up, build, make the data and run every test.
# make test-sanitize: every test again in build-asan, under the address and undefined-behaviour
#   sanitizers.
# make test-tsan: the window tests (label e2e, and the window backend's unit tests) and the web
#   backend's threads (label threads) again in build-tsan, under clang's thread sanitizer (GCC
#   12's left some stores unwatched: it did not see the web machine's race on its start time).
# make fuzz: every fuzz target in build-fuzz (clang, libFuzzer) for FUZZ_SECONDS each, FUZZ_JOBS at
#   once; make fuzz-ci: the same for FUZZ_CI_SECONDS each, as CI runs it.
# make web: the browser build, its site in build-web/site (emscripten, and libopenmpt built for it
#   once into ~/.cache/snorkelvisan); make serve-web: serves it on http://127.0.0.1:WEB_PORT/ with
#   the headers it needs; make test-web: its tests (node, headless Chromium), as CI runs them.
# make windows: the Windows build (MinGW-w64; SDL2, libopenmpt and libpng built for it once into
#   ~/.cache/snorkelvisan) and its zip, build-windows/snorkelvisan-VERSION-win64.zip; make
#   test-windows: its tests under wine, as CI runs them.
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_CI_SECONDS ?= 20
FUZZ_JOBS ?= $(JOBS)
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WINDOWS_BUILD ?= build-windows
# Debian's emscripten runs its optimiser on node, which looks for acorn only in Debian's folder.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The sanitizers stop at the first fault; leaks of system libraries are listed in the file. The
# window tests (label e2e) run the whole program on SDL and X11, whose drivers are unloaded before
# the leak check can name them: there only memory errors and undefined behaviour are checked.
SANITIZER_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/hardening/lsan_suppressions.txt:print_suppressions=0

# The thread sanitizer stops a program at its first report and writes it into TSAN_REPORTS; any
# report there fails the run, even one from a program whose exit status a test does not check.
# Only reports inside system libraries are suppressed, each with its reason, in the file.
TSAN_REPORTS = $(abspath $(TSAN_BUILD))/tsan-reports
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:log_path=$(TSAN_REPORTS)/report:suppressions=$(CURDIR)/tests/hardening/tsan_suppressions.txt

# make format-check: every tracked C and C++ source against .clang-format (clang-format 14); names
#   the files that formatting would change.
.PHONY: format-check
format-check: deps
	@bash scripts/format-check.sh

# ccache, where installed, keeps what was compiled, so a build in another clone of the same
# sources (CI's) compiles only what changed; CCACHE_BASEDIR makes the clone's own paths relative.
# Chosen when the recipe runs, so that a ccache that install-deps.sh just installed is used.
NATIVE_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  $$(l=$$(command -v ccache || true); echo "-DCMAKE_C_COMPILER_LAUNCHER=$$l -DCMAKE_CXX_COMPILER_LAUNCHER=$$l")
export CCACHE_BASEDIR := $(CURDIR)

# make install: build for PREFIX (default /usr/local) and install there, below DESTDIR if given.
# make deb: the Debian packages snorkelvisan and snorkelvisan-dev (for /usr) in $(BUILD), made by CPack.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: test-sync
# make test-sync: the demo's pictures against its sound through PipeWire and PulseAudio servers of
# the test's own, each with a null sink (tests/sync/window_sync.sh).
test-sync: build
	bash tests/sync/window_sync.sh $(BUILD)

.PHONY: all deps configure build run test test-sanitize sanitize test-tsan fuzz-build fuzz fuzz-ci clean web serve-web test-web install deb
.PHONY: windows test-windows

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(NATIVE_CONFIG) >/dev/null

# CMake's own progress lines only: a build started from make is taken for a make within make,
# which names every folder it enters and leaves (hundreds of lines) unless it is told it is the first.
CMAKE_BUILD = env -u MAKELEVEL cmake --build

build: configure
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS)

install: deps
	@cmake -S . -B $(BUILD) $(NATIVE_CONFIG) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

deb: deps
	@cmake -S . -B $(BUILD) $(NATIVE_CONFIG) -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# Only what running needs (the demo, the asset maker and the data set), in one parallel build;
# make test builds the rest.
run: configure
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target runnable
	cd $(BUILD)/data && ../snorkelvisan

# The tests labelled waits mostly wait in real time: they run beside the others, not in their
# job slots (tests/ctest_waits_beside.sh).
WAITS_BESIDE = bash tests/ctest_waits_beside.sh

test: build
	$(WAITS_BESIDE) $(BUILD) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE waits

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) $(NATIVE_CONFIG) -DSNV_SANITIZE=ON >/dev/null
	@$(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=1 $(CMAKE_BUILD) $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=0 $(WAITS_BESIDE) $(SANITIZE_BUILD) sh -c '\
	  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE e2e && \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -L e2e -LE waits'

sanitize: test-sanitize

# A build folder made with another compiler starts afresh: CMake would drop SNV_TSAN with its cache.
test-tsan: deps
	@grep -qs '^CMAKE_CXX_COMPILER:.*clang++' $(TSAN_BUILD)/CMakeCache.txt || rm -rf $(TSAN_BUILD)
	@CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) $(NATIVE_CONFIG) -DSNV_TSAN=ON >/dev/null
	@$(CMAKE_BUILD) $(TSAN_BUILD) -j $(JOBS)
	@rm -rf $(TSAN_REPORTS) && mkdir -p $(TSAN_REPORTS)
	$(TSAN_ENV) $(WAITS_BESIDE) $(TSAN_BUILD) \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L 'e2e|window|threads' -LE waits; status=$$?; \
	  if ls $(TSAN_REPORTS)/report* >/dev/null 2>&1; then cat $(TSAN_REPORTS)/report*; \
	    echo "thread sanitizer reports above (kept in $(TSAN_REPORTS))"; exit 1; fi; exit $$status

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(NATIVE_CONFIG) -DSNV_FUZZ=ON >/dev/null
	@$(CMAKE_BUILD) $(FUZZ_BUILD) -j $(JOBS) --target snv_fuzz_all

fuzz: fuzz-build
	bash tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

fuzz-ci: fuzz-build
	bash tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_CI_SECONDS) $(FUZZ_JOBS)

web: build
	@bash scripts/install-web-deps.sh
	@prefix=$$(bash scripts/build-libopenmpt-wasm.sh $(JOBS)) && \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DSNV_OPENMPT_WASM="$$prefix" \
	    -DSNV_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@$(WEB_ENV) $(CMAKE_BUILD) $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node scripts/serve-web.js --port $(WEB_PORT) $(WEB_BUILD)/site

test-web: web
	bash tests/platform/web/run_web_tests.sh $(BUILD) $(WEB_BUILD)

# The programs are built as the desktop build is (RelWithDebInfo, ccache), the same optimisation as
# the build they are compared with; the zip has them stripped.
windows: build
	@bash scripts/install-windows-deps.sh
	@prefix=$$(bash scripts/build-windows-libs.sh $(JOBS)) && \
	  cmake -S . -B $(WINDOWS_BUILD) $(NATIVE_CONFIG) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/packaging/windows/mingw-w64.cmake \
	    -DSNV_WINDOWS_PREFIX="$$prefix" -DSNV_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@$(CMAKE_BUILD) $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	bash tests/platform/windows/run_windows_tests.sh $(BUILD) $(WINDOWS_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)

# make contact-sheet: build, make the data, record the whole demo as frames and write
# docs/contact-sheet.png, twelve moments of the run.
.PHONY: contact-sheet
contact-sheet: build
	bash tools/record/contact_sheet.sh $(BUILD) docs/contact-sheet.png

# make golden-diff: the whole runs of tests/demo against the traces kept in tests/demo/golden/,
# as a diff. make golden-update: write those traces anew from the runs (read the diff first;
# commit them with the change that explains them).
GOLDEN_OUT = $(CURDIR)/$(BUILD)/golden
.PHONY: golden-diff golden-update
golden-diff: build
	@rm -rf $(GOLDEN_OUT) && mkdir -p $(GOLDEN_OUT)
	@SNV_GOLDEN_OUT=$(GOLDEN_OUT) $(BUILD)/snv_test_demo --gtest_filter='GoldenTrace.*' >/dev/null || true
	@diff -ru tests/demo/golden $(GOLDEN_OUT) && echo "The runs match their kept traces."

golden-update: build
	@rm -rf $(GOLDEN_OUT) && mkdir -p $(GOLDEN_OUT)
	@SNV_GOLDEN_OUT=$(GOLDEN_OUT) $(BUILD)/snv_test_demo --gtest_filter='GoldenTrace.*' >/dev/null || true
	@mkdir -p tests/demo/golden && cp $(GOLDEN_OUT)/*.trace tests/demo/golden/
	@git diff --stat -- tests/demo/golden; echo "Wrote tests/demo/golden/: read the change before committing it."
