# Korvane: make run | make test | make bench | make fuzz | make monkey
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz fuzz-build fuzz-seeds monkey clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/korvane $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/korvane_bench --benchmark_format=json --benchmark_out=$(BUILD)/bench.json \
	    --benchmark_out_format=json $(BENCH_ARGS)
	bash bench/start_to_title.sh $(BUILD) 10
	bash bench/idle_cpu.sh $(BUILD) 10
	bash bench/pointer_over_view.sh $(BUILD) 8
	bash bench/pointer_over_views_pane.sh $(BUILD) 8
	bash bench/key_after_title.sh $(BUILD)

# libFuzzer targets, built with clang in a build folder of their own. `make fuzz` runs each
# for FUZZ_SECONDS; `make fuzz-seeds` runs each once over its seed files (seconds: a check that
# the targets build and that no seed trips them, which CI runs after the tests).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target korvane_fuzz_targets

fuzz: fuzz-build
	@for t in $(FUZZ_BUILD)/fuzz/fuzz_*; do echo "== $$t"; \
	  $$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 $(FUZZ_BUILD)/fuzz/corpus-$$(basename $$t) || exit 1; done

fuzz-seeds: fuzz-build
	@for t in $(FUZZ_BUILD)/fuzz/fuzz_*; do n=$$(basename $$t); \
	  seeds=$$(ls -d fuzz/seeds/$$n/* 2>/dev/null); \
	  [ -n "$$seeds" ] || { echo "$$n: geen seeds in fuzz/seeds/$$n" >&2; exit 1; }; \
	  echo "== $$n"; $$t -rss_limit_mb=4096 $$seeds > $(FUZZ_BUILD)/$$n-seeds.log 2>&1 || \
	  { cat $(FUZZ_BUILD)/$$n-seeds.log; exit 1; }; done

# Random sessions of the whole program (tests/monkey): the seeds SEEDS ("7", "1-20", "3,5,9-12"),
# STEPS steps each; prints the steps done per seed and, for a fault, its seed and step, which
# `make monkey SEEDS=<seed> STEPS=<step> MONKEY_LOG=1` replays with every step printed.
SEEDS ?= 1-10
STEPS ?= 1000
MONKEY_LOG ?= 0
monkey: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target test_monkey
	KORVANE_MONKEY_SEEDS='$(SEEDS)' KORVANE_MONKEY_STEPS='$(STEPS)' KORVANE_MONKEY_LOG='$(MONKEY_LOG)' \
	    ./$(BUILD)/tests/test_monkey --gtest_filter=Monkey.LongRun

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
