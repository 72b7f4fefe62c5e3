# Two commands for a new machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS = JsonReaderFuzz LevelTableFuzz TemplateFuzz RecordFuzz
FUZZ_RUNS ?= 20000

.PHONY: deps configure build game run test test-sanitize test-tsan test-cut-long bench clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what playing needs: the game and its generated sounds and sprites, not the tests and benchmarks.
game: configure
	cmake --build $(BUILD) -j $(JOBS) --target starcut sounds sprites

# With a display, run opens the game in a window (mouse = finger, Escape quits); without one it
# says so and lets the bot play a few levels headless on the virtual clock, one line per level and the summary.
run: game
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		./$(BUILD)/starcut play --windowed; \
	else \
		echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); playing headless"; \
		./$(BUILD)/starcut play --headless --autoplay --levels 5 --seed 1; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-sanitize

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
# intercept_tls_get_addr=0: the leak checker's tracking of the GL driver's dynamic thread-local
# blocks records bogus ranges on this glibc and crashes its own tracer at exit in some picture
# tests ("Tracer caught signal 11"); static TLS, stacks and the heap are still scanned.
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSTARCUT_SANITIZE=ON > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS) --target starcut_tests
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# The threading tests built with ThreadSanitizer; any data race or lock-order report fails.
# Not part of `make test`: run it after changing the pools or the threading primitives.
THREAD_TESTS = CountingSemaphore.*:AutoResetEvent.*:ManualResetEvent.*:Thread.*:SimpleThreadPool.*:ThreadPool.*:AsyncModelProcessor.*:ParticleRendererTest.*:GameParticlesTest.*
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARCUT_TSAN=ON > /dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target starcut_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		./$(TSAN_BUILD)/starcut_tests --gtest_filter='$(THREAD_TESTS)'

# The plane-cut property test on a larger run: pieces cut again down to depth 6. Not part of
# `make test`: run it after changing the cut.
test-cut-long: build
	STARCUT_CUT_DEPTH=6 STARCUT_CUT_ROUNDS=6 ./$(BUILD)/starcut_tests --gtest_filter='CutProperty.*'

# The fuzz targets (libFuzzer, clang, with AddressSanitizer and UBSan), each run FUZZ_RUNS inputs
# past its corpus in fuzz/corpus/; inputs that find new paths go to $(FUZZ_BUILD)/corpus/, never
# into the repository. Any crash, hang or sanitizer report fails. Not part of `make test`.
test-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARCUT_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t && \
		./$(FUZZ_BUILD)/$$t -runs=$(FUZZ_RUNS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
			$(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

bench: build
	./$(BUILD)/starcut_bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
