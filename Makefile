# make run   installs what is missing, builds everything and starts the game
# make test  installs what is missing, builds everything and runs every test
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/).
# WERROR=1 makes warnings in the game's own code errors (CI does); WERROR=0 turns that off again.
# make fuzz  builds the fuzz targets with clang and the sanitizers (in build-fuzz/) and runs each
#            for FUZZ_SECONDS over its kept seeds; fails on any crash or sanitizer report
# make docs-pictures  plays the two end-to-end runs that take the README's pictures (in the build
#            without sanitizers) and copies the pictures into docs/

SANITIZE ?= 0
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DQUILLMOOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif
ifneq ($(WERROR),)
CMAKE_FLAGS += -DQUILLMOOR_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF)
endif
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench fuzz docs-pictures clean

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD)/game && ./quillmoor $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLMOOR_FUZZ=ON -DQUILLMOOR_SANITIZE=ON \
		-DCMAKE_BUILD_TYPE=Debug -DQUILLMOOR_BENCH=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz

docs-pictures: build
	@cd $(BUILD) && ctest --output-on-failure -R 'EndToEnd\.(TheCampaignFromLevelOneToFive|DropPlayedWhereTheMapOffersIt)'
	@mkdir -p docs
	@cp $(BUILD)/e2e-pictures/2-campaign/docs-level.png docs/level.png
	@cp $(BUILD)/e2e-pictures/2-modes/docs-map.png docs/map.png

clean:
	rm -rf build build-asan build-fuzz
