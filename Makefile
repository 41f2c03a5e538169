# The two commands that matter: `make run` plays, `make test` tests. Both set the machine up first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps run test bench bench-fairness bench-long format check check-format asan clean

deps:
	@scripts/install-deps.sh

run: deps
	@cmake --preset release >/dev/null
	@mkdir -p build
	@scripts/build-progress.sh release $(JOBS) build/release-build.log
	@scripts/run-game.sh build/release/tavvik $(ARGS)

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer (the asan test preset sets their
# options): undefined behaviour fails the test that shows it; leaks in system libraries are listed
# in tests/support/lsan.supp; the leak checker does not follow __tls_get_addr, because reading the
# dynamic TLS of the drivers' libraries makes it crash at exit on this glibc.
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The whole project, tests included, built with clang 14 as well as gcc.
clang: deps
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)

# Each libFuzzer target of fuzz/ for FUZZ_SECONDS (a crash stops it and leaves the input in
# build/fuzz/crash-*). FUZZ_SECONDS=600 make fuzz for a longer hunt.
FUZZ_SECONDS ?= 20
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=build/fuzz/corpus/$$name; log=build/fuzz/$$name.log; \
	  mkdir -p $$corpus; echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  if ! SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null $$f -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=10 -rss_limit_mb=4096 -artifact_prefix=build/fuzz/ -print_final_stats=1 \
	    $$corpus fuzz/corpus/$$(echo $$name | sed 's/^fuzz_//; s/Fuzz$$//') >$$log 2>&1; then \
	    grep -E "^(==|SUMMARY|artifact_prefix|Test unit written)" $$log | tail -20; \
	    echo "make fuzz: $$name failed; its log is $$log"; exit 1; \
	  fi; \
	  grep -E "^(Done|stat::number_of_executed_units)" $$log | tail -2; \
	done

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@set -e; for b in build/release/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null $$b; done

# The autopilot's mean run length over seeds 1 to 50: how fair the game is to a person.
bench-fairness: deps
	@cmake --preset release >/dev/null
	@scripts/build-progress.sh release $(JOBS) build/release-build.log
	@bench/autopilot-fairness.sh build/release/tavvik 1 50

# The long measurements: a bot run's CPU over 3,600 drawn frames, and the peak memory of a
# ten-minute bot session (about ten minutes).
bench-long: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bench/bot-cpu.sh
	@bench/peak-memory.sh 600

format:
	@find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -type f | xargs clang-format -i

# The format check (as CI runs it), clang-tidy over src from the dev build's compile database,
# then the whole project built with clang 14 (`make clang`).
check: deps
	@scripts/check-format.sh
	@cmake --preset dev >/dev/null
	@scripts/check-tidy.sh
	@$(MAKE) --no-print-directory clang

check-format:
	@scripts/check-format.sh

clean:
	rm -rf build
