#!/bin/sh
# Installs what building the kit (`build`) or building and testing it (`test`)
# needs and the machine lacks, through apt, when run as root. Installs nothing
# when everything is there, so it can run again and again; as another user it
# installs nothing either, and when something is missing it names the
# packages in one line and fails.
#   sh tools/prerequisites.sh build|test
set -eu

# tools/packages lists each package with what it is for and what shows it.
case ${1:-} in
  build) wanted=" build " ;;
  test) wanted=" build test " ;;
  *) echo "usage: sh tools/prerequisites.sh build|test" >&2; exit 2 ;;
esac

case $0 in
  */*) here=${0%/*} ;;
  *) here=. ;;
esac
missing=
while read -r purpose package shown_by; do
  case $wanted in *" $purpose "*) ;; *) continue ;; esac
  case $shown_by in
    /*) [ -e "$shown_by" ] ;;
    *) command -v "$shown_by" >/dev/null 2>&1 ;;
  esac || missing="$missing $package"
done <"$here/packages"
[ -n "$missing" ] || exit 0

if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "missing packages:$missing; as root, run this again or apt-get install$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086  # one word per package
apt-get install -y -q --no-install-recommends $missing
