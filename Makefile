# The README's commands. Each installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=

WEB_BUILD  ?= build-web
PORT       ?= 8000
HOST       ?= 127.0.0.1

.PHONY: all deps configure build test test-fast test-asan run bench assets install format fuzz soak clean web serve \
  pinned-runs fairness

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Every suite under the address and undefined-behaviour sanitizers (the program's own runs and the bridge's
# real JVM too), then every suite in the normal build.
test: test-asan test-fast

# The browser suite (label web) is among them; it builds the page with JOBS jobs.
test-fast: build
	JOBS=$(JOBS) ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --no-tests=error

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) \
	  --no-tests=error -LE 'bridge|checks|web'
	# The bridge suites run a real JVM, which takes SIGSEGV, SIGBUS and SIGFPE for its own null checks,
	# safepoints and divisions: leave those signals to its handlers.
	ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) --no-tests=error -L bridge

run: build
	@scripts/run-game $(BUILD)/app/quillora

# Records a short autopilot run of every stage again and stores the hashes the pinned-run test checks.
pinned-runs: build
	@scripts/pin-runs $(BUILD)/app/quillora

# Every stage flown by the autopilot at the shortest and the tallest screen: the fairness table.
FAIRNESS_RUNS ?= 10
fairness: build
	@scripts/fairness $(BUILD)/app/quillora --runs $(FAIRNESS_RUNS) --jobs $(JOBS)

# The browser version: one static folder, $(WEB_BUILD)/site. HOST=0.0.0.0 serves it to phones nearby.
web: deps
	@JOBS=$(JOBS) scripts/build-web $(WEB_BUILD)

serve: web
	@scripts/serve-web $(WEB_BUILD)/site --host $(HOST) --port $(PORT)

bench: build
	@scripts/run-bench $(BUILD)

# The program, its resources, a menu entry and icons under PREFIX (DESTDIR is honoured for packaging).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Each fuzz target for FUZZ_SECONDS (default 60), built with clang and the sanitizers.
fuzz: deps
	@scripts/run-fuzz

# A monkey through every screen for SOAK_FRAMES (default a million) frames on the sanitizer build.
soak: deps
	@scripts/run-soak

assets: deps
	/usr/bin/python3 tools/assets/generate.py --out Resources --sheet out/contact_sheet.png

# Rewrites every C++ file in the repo's style; the checks.format suite fails on any file left unformatted.
format: deps
	find engine Classes app host tests bench tools fuzz soak \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WEB_BUILD)
