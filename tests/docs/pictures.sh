#!/usr/bin/env bash
# Every picture of the docs is made again from this build, into a scratch folder:
# tools/readme-screenshots.sh fails naming any it did not make. Exit code 77: skipped.
#   tests/docs/pictures.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in Xvfb chromium chromedriver pdftoppm unshare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
/usr/bin/python3 -c 'from selenium import webdriver' 2>/dev/null \
  || skip "python3-selenium is not installed"
unshare -n true 2>/dev/null || skip "cannot make a private network namespace here (needs root)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$here/tools/readme-screenshots.sh" --out "$out" "$build"
