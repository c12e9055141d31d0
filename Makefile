# The two commands of the README: `make run` and `make test`. Each sets the machine up first.
JOBS ?= $(shell nproc)
CMAKE ?= cmake

PREFIX ?= /usr/local

.PHONY: all deps run release install test test-build bench fuzz clean

all: release

deps:
	./scripts/install-deps

build/release/build.ninja:
	$(CMAKE) -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGC_TESTS=OFF -DGC_BENCH=ON

release: deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS)

run: release
	./build/release/bin/glowcast

# The release build installed as a distribution would lay it out: programs in PREFIX/bin, data
# and the user guide in PREFIX/share/glowcast, desktop entries, icons and file types under
# PREFIX/share (DESTDIR stages it for a package).
install: release
	$(CMAKE) --install build/release --prefix $(PREFIX)

build/test/build.ninja:
	$(CMAKE) -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGC_SANITIZE=ON -DGC_TESTS=ON

test-build: deps build/test/build.ninja
	$(CMAKE) --build build/test -j $(JOBS)

# Every test in one ctest run under a virtual X server: tests labelled "gl" use it through
# the xcb platform, the others run on the offscreen platform.
test: test-build
	cd build/test && xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
		ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600

# Every benchmark under a virtual X server (the capture benchmark grabs the screen).
bench: release
	@set -e; for b in build/release/bench/*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; \
		xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$$b" --benchmark_counters_tabular=true; done

build/fuzz/build.ninja:
	CC=clang CXX=clang++ $(CMAKE) -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGC_FUZZ=ON -DGC_TESTS=OFF

# Each target runs on its seed corpus (build/fuzz/fuzz-seeds/<target>, written by the build)
# and its own corpus folder build/fuzz/fuzz-corpus/<target>, the one a run adds its finds to;
# crash inputs go to build/fuzz/fuzz-artifacts. Every target runs; the targets that failed are
# named at the end.
FUZZ_SECONDS ?= 30
fuzz: deps build/fuzz/build.ninja
	$(CMAKE) --build build/fuzz -j $(JOBS)
	@failed=; mkdir -p build/fuzz/fuzz-artifacts; for f in build/fuzz/fuzz/*; do \
		[ -f "$$f" ] && [ -x "$$f" ] || continue; n=$${f##*/fuzz_}; \
		mkdir -p build/fuzz/fuzz-corpus/$$n; echo "== $$f"; \
		"$$f" build/fuzz/fuzz-corpus/$$n build/fuzz/fuzz-seeds/$$n -max_total_time=$(FUZZ_SECONDS) \
			-rss_limit_mb=4096 -artifact_prefix=build/fuzz/fuzz-artifacts/$$n- || failed="$$failed $$n"; \
	done; if [ -n "$$failed" ]; then echo "fuzz targets that failed:$$failed"; exit 1; fi

clean:
	rm -rf build
