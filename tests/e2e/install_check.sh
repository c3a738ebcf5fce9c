#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what a user gets there.
# usage: install_check.sh CMAKE BUILD_DIR PREFIX SOURCE_DIR
set -eu
cmake=$1 build=$2 prefix=$3 source=$4

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
fail() {
    echo "FAILED: $*"
    status=1
}

printf 'glimber-rw Version 4.28.6\n' >"$prefix.version-expected"
"$prefix/bin/glimber-rw" --version >"$prefix.version" 2>&1 || fail "installed glimber-rw --version exited with status $?"
cmp -s "$prefix.version-expected" "$prefix.version" || fail "installed glimber-rw --version printed: $(cat "$prefix.version")"

cmp -s "$source/gdb/glimber.py" "$prefix/share/glimber/glimber.py" || fail "share/glimber/glimber.py is missing or differs from gdb/glimber.py"
cmp -s "$source/man/glimber-rw.1" "$prefix/share/man/man1/glimber-rw.1" || fail "share/man/man1/glimber-rw.1 is missing or differs from man/glimber-rw.1"
[ -s "$prefix/share/man/man1/glimber-rw.1" ] || fail "the installed man page is empty"
cmp -s "$source/man/glimber.7" "$prefix/share/man/man7/glimber.7" || fail "share/man/man7/glimber.7 is missing or differs from man/glimber.7"
# The manual: the README with docs/ beside it, as the README links to it.
doc=$prefix/share/doc/glimber-rw
cmp -s "$source/README.md" "$doc/README.md" || fail "share/doc/glimber-rw/README.md is missing or differs from README.md"
for page in "$source"/docs/*.md; do
    cmp -s "$page" "$doc/docs/$(basename "$page")" || fail "share/doc/glimber-rw/docs/$(basename "$page") is missing or differs"
done
[ -f "$doc/docs/README.md" ] && [ -f "$doc/docs/values.md" ] || fail "the manual's pages (docs/) are not installed"
# GDB run by a user cannot write byte code beside modules root installed:
# the install compiles it for the python3 it finds.
if command -v python3 >/dev/null 2>&1; then
    tag=$(python3 -c 'import sys; print(sys.implementation.cache_tag)')
    # Every module of the package, its subpackages' too.
    find "$prefix"/share/glimber/glimber_gdb -name '*.py' -not -path '*/__pycache__/*' >"$prefix/modules.list"
    while IFS= read -r module; do
        [ -f "$(dirname "$module")/__pycache__/$(basename "$module" .py).$tag.pyc" ] ||
            fail "no byte code of ${module#"$prefix"/} installed"
    done <"$prefix/modules.list"
    grep -q /datamap/map_helper.py "$prefix/modules.list" || fail "the glimber_gdb subpackages are not installed"
fi
exit "$status"
