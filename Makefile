# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test package deps build-dev build-ci clean

deps:
	./scripts/install-deps.sh

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# Installs what is missing, builds, and starts the game in a window.
play: build-dev
	./build/dev/crewroll

build-ci: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)

# Installs what is missing, builds with warnings as errors, and runs every test.
test: build-ci
	./scripts/run-tests.sh

# Builds the Debian package (build/ci/crewroll_*.deb) from the CI build tree.
package: build-ci
	cd build/ci && cpack -G DEB

clean:
	rm -rf build
