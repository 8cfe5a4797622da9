#!/usr/bin/env bash
# Builds the Debian package of the build and checks that it holds every
# program, every manual page compressed, and the files Debian asks of a
# package: copyright, changelog, and the override that explains the static
# programs; and that it declares the architecture of its programs.
#   package_contents.sh BUILD_DIR SOURCE_DIR PACKAGE static|dynamic PROGRAM...
# Exits 77 (skipped) without dpkg-deb.
set -euo pipefail
build=$1 source=$2 package=$3 link=$4
shift 4
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed (a Debian system's dpkg)"; exit 77; }
out=$(mktemp -d /var/tmp/kit-package-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }')
expect() { grep -qx "$1" <<<"$contents" || { echo "FAIL: ${deb##*/} lacks $1" >&2; exit 1; }; }
for program; do
  expect "/usr/bin/$program"
done
for page in "$source"/docs/man/*.1; do
  expect "/usr/share/man/man1/${page##*/}.gz"
done
expect "/usr/share/doc/$package/copyright"
expect "/usr/share/doc/$package/changelog.gz"
[ "$link" = dynamic ] || expect "/usr/share/lintian/overrides/$package"
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || { echo "FAIL: the package is not named $package" >&2; exit 1; }

# The architecture the package declares, in its control file and its file
# name, is that of the programs inside: the ELF machine of its first program.
dpkg-deb -x "$deb" "$out/root"
machine=$(od -An -tu2 -j18 -N2 "$out/root/usr/bin/$1" | tr -d ' ')
case $machine in
  62) architecture=amd64 ;;
  183) architecture=arm64 ;;
  *) architecture= ; echo "the architecture is not checked: ELF machine $machine is not in this script's table" ;;
esac
if [ -n "$architecture" ]; then
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] && [[ $deb == *_"$architecture".deb ]] ||
    { echo "FAIL: ${deb##*/} declares $(dpkg-deb -f "$deb" Architecture), its programs are for $architecture" >&2; exit 1; }
fi
echo "${deb##*/} holds the $# programs, their manual pages and the Debian files"
