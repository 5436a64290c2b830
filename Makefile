# Set-up, build and test on a fresh Debian machine.
#   make test   install what is missing, build under ASan/UBSan, run every test, then
#               compile everything once more with clang++ (make clang)
#   make run    install what is missing, release build, run the programs on the example
#   make bench  release build and run the benchmarks

PACKAGES := cmake ninja-build g++ libeigen3-dev libgtest-dev libbenchmark-dev
# clang++ and its sanitizer and libFuzzer runtimes: the second compiler of make test.
CLANG_PACKAGES := clang libclang-rt-dev
# GNU Octave runs the MATLAB scripts that the library writes, in the script tests; the
# field viewers run in its Qt toolkit under a virtual X display.
SCRIPT_PACKAGES := octave gnuplot-nox ghostscript fonts-freefont-otf epstool xvfb xauth
JOBS ?= $(shell nproc)
OUT ?= out

.PHONY: deps test clang run bench release figures clean

deps:
	@missing=""; for p in $(PACKAGES) $(CLANG_PACKAGES) $(SCRIPT_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "missing packages:$$missing (run as root or install them)"; exit 1; \
	  fi; \
	fi

build/test/build.ninja: | deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DWG_SANITIZE=ON

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(MAKE) clang

# The library, programs, tests, benchmarks and reader fuzz targets compiled with clang++
# (under the sanitizers, which the fuzz targets need), so that the code stays free of what
# only one compiler accepts; nothing is run (cd build/clang && ctest runs the tests).
build/clang/build.ninja: | deps
	cmake -S . -B build/clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DWG_SANITIZE=ON -DWG_FUZZ=ON

clang: deps build/clang/build.ninja
	cmake --build build/clang -j $(JOBS)

build/release/build.ninja: | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release

release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

# The example sweep (solver log in $(OUT)/pexil.log) and the demo cross-section with its
# mode scripts, in the scratch folder $(OUT).
run: release
	@mkdir -p $(OUT)
	cd $(OUT) && $(CURDIR)/build/release/pexil -i $(CURDIR)/examples/phaseshifter.txt \
	  -o phaseshifter_neff.txt 2> pexil.log
	@echo "--- $(OUT)/phaseshifter_neff.txt"
	@cat $(OUT)/phaseshifter_neff.txt
	@if [ -x build/release/veimsdemo ]; then \
	  echo "--- veimsdemo in $(OUT)"; cd $(OUT) && $(CURDIR)/build/release/veimsdemo; fi
	@if [ -x build/release/hcmtcoupler ]; then \
	  echo "--- hcmtcoupler in $(OUT)"; cd $(OUT) && $(CURDIR)/build/release/hcmtcoupler 2> hcmtcoupler.log; \
	  grep -E "^(coupling length|power out|plot)" hcmtcoupler.log; fi
	@if [ -x build/release/quepcrossing ]; then \
	  echo "--- quepcrossing in $(OUT)"; cd $(OUT) && $(CURDIR)/build/release/quepcrossing 2> quepcrossing.log; fi
	@if [ -x build/release/ribviewer ]; then \
	  echo "--- ribviewer in $(OUT)"; cd $(OUT) && $(CURDIR)/build/release/ribviewer; fi

# The README's figures, rendered by GNU Octave from the scripts that `make run` writes: the
# static figures in octave-cli with the gnuplot toolkit and invisible figures (nothing is
# drawn on the terminal), the field viewer in the Qt toolkit on a virtual X display.
OCTAVE_FLAGS := --norc --quiet --no-history
figures: run
	cd $(OUT) && octave-cli --no-window-system $(OCTAVE_FLAGS) --eval "warning('off', 'Octave:gnuplot-graphics'); \
	  graphics_toolkit('gnuplot'); set(0, 'defaultfigurevisible', 'off'); \
	  run('n00.m'); print('-dpng', '-r90', '$(CURDIR)/docs/rib_crosssection.png'); close all; \
	  run('tefEy00C.m'); print('-dpng', '-r90', '$(CURDIR)/docs/rib_te00_ey.png'); close all; \
	  run('plmEy00I.m'); set(gcf, 'PaperUnits', 'inches', 'PaperPosition', [0 0 12 2.6]); \
	  print('-dpng', '-r90', '$(CURDIR)/docs/hcmt_coupler_ey.png'); close all; \
	  run('plmEy01I.m'); print('-dpng', '-r90', '$(CURDIR)/docs/quep_crossing_ey.png'); close all;"
	cd $(OUT) && xvfb-run -a octave --no-gui $(OCTAVE_FLAGS) --eval "graphics_toolkit('qt'); \
	  prf00A; fgr = findobj(0, 'Type', 'figure', 'Name', 'prf00A'); \
	  set(fgr, 'PaperPositionMode', 'auto'); print(fgr, '-dpng', '$(CURDIR)/docs/viewer_te00.png');"

bench: release
	./build/release/wgbench

clean:
	rm -rf build $(OUT)
