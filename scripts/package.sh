#!/usr/bin/env bash
# Builds the Debian package and checks it: a Release tree in build-package/
# (or $BUILD_DIR) with Debian's standard compiler and linker flags, without
# tests and benchmarks, then cpack -G DEB, the package's contents against the
# files an installation must hold and its dependencies, the desktop entry and
# the AppStream metadata, and lintian, which fails the script on any error.
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null

build="${BUILD_DIR:-build-package}"
jobs="${JOBS:-$(nproc)}"

# Debian's flags with every hardening feature, as a package of the archive gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVOQUE_TESTS=OFF -DTARVOQUE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/tarvoque_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package="$(ls "$build"/tarvoque_*.deb)"

dpkg-deb -I "$package"
contents="$(dpkg-deb -c "$package" | awk '{print $NF}')"
echo "$contents"

missing=""
for file in \
  ./usr/bin/tarvoque ./usr/bin/tarvoque-bench \
  ./usr/share/tarvoque/installed \
  ./usr/share/applications/org.tarvoque.Tarvoque.desktop \
  ./usr/share/metainfo/org.tarvoque.Tarvoque.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.tarvoque.Tarvoque.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.tarvoque.Tarvoque.png \
  ./usr/share/icons/hicolor/256x256/apps/org.tarvoque.Tarvoque.png \
  ./usr/share/man/man1/tarvoque.1.gz ./usr/share/man/man1/tarvoque-bench.1.gz \
  ./usr/share/doc/tarvoque/copyright ./usr/share/doc/tarvoque/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || missing="$missing $file"
done
[ -z "$missing" ] || { echo "package: missing from $package:$missing" >&2; exit 1; }
# Everything lies under /usr.
if grep -v '^\./$' <<<"$contents" | grep -v '^\./usr/' >/dev/null; then
  echo "package: files outside /usr in $package" >&2
  exit 1
fi
for dependency in libfbclient2 firebird3.0-server-core libqt6sql6-ibase libqt6widgets6 libpugixml1v5; do
  dpkg-deb -f "$package" Depends | grep -q "$dependency" ||
    { echo "package: $package does not depend on $dependency" >&2; exit 1; }
done

# cmake --install lays out the same files in any prefix.
prefix="$(mktemp -d /tmp/tarvoque-package-XXXXXX)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
installed="$(cd "$prefix" && find . -mindepth 1 \( -type d -printf '%p/\n' -o -printf '%p\n' \) | sort)"
packaged="$(grep -v '^\./$' <<<"$contents" | sort)"
if [ "$installed" != "$packaged" ]; then
  echo "package: cmake --install and the package differ:" >&2
  diff <(echo "$packaged") <(echo "$installed") >&2 || true
  exit 1
fi

desktop-file-validate packaging/org.tarvoque.Tarvoque.desktop
appstreamcli validate --no-net --explain packaging/org.tarvoque.Tarvoque.metainfo.xml >/dev/null
lintian --fail-on error --display-info "$package"
echo "package: $package"
