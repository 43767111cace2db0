# The two commands: `make run` and `make test`. Both install what is missing first. `make test-long`
# walks the random sequences longer, before an issue is said resolved.
BUILD ?= build
JOBS ?= $(shell nproc)
# The tests spend much of their time waiting on windows, timers and loopback servers: twice as many
# at once as there are cores keeps the cores busy.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-long bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/QUV

# Every test runs once: one that fails has found a fault, in the program or in the test's hands
# (docs/testing.md says how the tests that once failed by chance were traced to their causes).
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# Every random walk (the tests ctest labels "walk") with 3,000 cases on a drawn seed, on both engines;
# SEED=n walks a seed again. The seed is printed first and with a failure, whose shrunk sequence then
# becomes a fixed row of its test. The walks' time limit is lifted for the run (QUV_WALK_TIMEOUT).
# The desks' outage walk stops and restarts a server at its steps: it walks OUTAGE_CASES sequences.
WALK_CASES ?= 3000
OUTAGE_CASES ?= 100
WALK_TIMEOUT ?= 7200
test-long: build
	@seed=$${SEED:-$$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}; \
	echo "Random walks, $(WALK_CASES) cases each, seed $$seed"; \
	scripts/pg-test-server.sh start $(BUILD)/pg-test >/dev/null \
	  || echo "PostgreSQL-Testserver nicht gestartet: die Läufe auf dem Server werden übersprungen."; \
	cd $(BUILD) && RC_PARAMS="seed=$$seed max_success=$(WALK_CASES)" QUV_WALK_TIMEOUT=$(WALK_TIMEOUT) \
	  QUV_OUTAGE_WALK_CASES=$(OUTAGE_CASES) QT_QPA_PLATFORM=offscreen ctest -L walk --output-on-failure -j $(TEST_JOBS) \
	  || { echo "A walk failed with seed $$seed: make test-long SEED=$$seed walks it again."; exit 1; }; \
	echo "Every walk passed $(WALK_CASES) cases, seed $$seed."

# Every benchmark on its full sizes in a Release tree, each to the end; the programs that failed are
# named last. The test suite runs the same programs once on tiny sizes.
bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUV_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target $$(cd bench && ls bench_*.cpp | sed 's/\.cpp$$//')
	@failed=""; for b in $(BUILD)-bench/bench/bench_*; do [ -x "$$b" ] || continue; \
	  QT_QPA_PLATFORM=offscreen "$$b" || failed="$$failed $$(basename $$b)"; done; \
	  if [ -n "$$failed" ]; then echo "Fehlgeschlagen:$$failed"; else echo "Alle Benchmarks liefen bis zum Ende."; fi

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
