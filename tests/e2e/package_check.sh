#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package, installs it with dpkg, checks that a GDB session
# that sources nothing has the glimber commands, then removes and purges the
# package and checks that the machine is as it was found. A package this
# script installed is purged again on any exit, also when a check fails.
#
# usage: package_check.sh CPACK BUILD_DIR WORK_DIR E2E_DIR
# Skips (status 77) without dpkg, root, gdb or cobc, and where a glimber-rw
# package or any file the package would install is already on the machine.
set -eu
cpack=$1 build=$2 work=$3 e2e=$4
package=glimber-rw

skip() {
    echo "SKIPPED: $*"
    exit 77
}
status=0
fail() {
    echo "FAILED: $*"
    status=1
}

# GDB run by root writes Python byte code beside the installed modules, as it
# would for a user; removing the package must take that too.
unset PYTHONDONTWRITEBYTECODE

command -v dpkg >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg is not installed"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v gdb >/dev/null 2>&1 || skip "gdb is not installed"
command -v cobc >/dev/null 2>&1 || skip "cobc (GnuCOBOL) is not installed"

# Two build folders testing at once would fight over the one package name.
if command -v flock >/dev/null 2>&1; then
    exec 9>"${TMPDIR:-/tmp}/glimber-rw-package-check.lock"
    flock 9
fi

package_status() {
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true
}
case $(package_status) in
    '' | *not-installed) ;;
    *) skip "a $package package is already on this machine ($(package_status)); not replacing it" ;;
esac

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAILED: cpack -G DEB"
    exit 1
}
version=$("$build/glimber-rw" --version | sed 's/^glimber-rw Version //')
deb=$work/package/${package}_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
    ls "$work/package"
    echo "FAILED: cpack made no $(basename "$deb")"
    exit 1
}

# What the package holds, as absolute paths; which of them the machine lacks
# now is what it must lack again at the end.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^\.\{0,1\}$' >"$work/contents"
: >"$work/absent-before"
while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        [ -d "$path" ] || skip "$path is already on this machine and dpkg would overwrite it"
    else
        printf '%s\n' "$path" >>"$work/absent-before"
    fi
done <"$work/contents"

# GDB without the package, to compare with after its removal.
(cd "$work" && gdb -batch -nh -ex 'apropos glimber') >"$work/gdb-before.txt" 2>&1 || true

installed=no
restore_on_exit() {
    if [ "$installed" = yes ]; then
        dpkg -P "$package" >>"$work/dpkg.log" 2>&1 || echo "FAILED: dpkg -P $package while cleaning up (see $work/dpkg.log)"
    fi
    # What a faulty package leaves behind (reported as a failure below) was
    # not there before this script, so it goes too.
    while IFS= read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            rm -rf "$path"
        fi
    done <"$work/absent-before"
}
trap restore_on_exit EXIT
trap 'exit 1' HUP INT TERM

installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log"
    echo "FAILED: dpkg -i $deb"
    exit 1
}

# The byte code of the GDB modules is the machine's: made by the postinst
# script (GDB run by a user could not write it), not a file of the package.
! grep -q __pycache__ "$work/contents" || fail "the package holds byte code: $(grep __pycache__ "$work/contents")"
if command -v python3 >/dev/null 2>&1; then
    tag=$(python3 -c 'import sys; print(sys.implementation.cache_tag)')
    # Every module of the package, its subpackages' too.
    find /usr/share/glimber/glimber_gdb -name '*.py' -not -path '*/__pycache__/*' >"$work/modules.list"
    while IFS= read -r module; do
        [ -f "$(dirname "$module")/__pycache__/$(basename "$module" .py).$tag.pyc" ] ||
            fail "dpkg -i left no byte code of $module"
    done <"$work/modules.list"
    grep -q /datamap/map_helper.py "$work/modules.list" || fail "the glimber_gdb subpackages are not installed"
fi

# The manual pages and the manual itself, as the package lays them out.
for path in /usr/share/man/man1/glimber-rw.1.gz /usr/share/man/man7/glimber.7.gz /usr/share/doc/$package/README.md; do
    grep -qx "$path" "$work/contents" || fail "the package holds no $path"
done
for page in "$e2e"/../../docs/*.md; do
    cmp -s "$page" "/usr/share/doc/$package/docs/$(basename "$page")" ||
        fail "dpkg -i left no /usr/share/doc/$package/docs/$(basename "$page") equal to docs/$(basename "$page")"
done
grep -qx "/usr/share/doc/$package/docs/values.md" "$work/contents" || fail "the package holds no docs/ pages"

[ "$(/usr/bin/glimber-rw --version 2>&1)" = "glimber-rw Version $version" ] ||
    fail "the installed /usr/bin/glimber-rw --version printed: $(/usr/bin/glimber-rw --version 2>&1)"
gdbinit=/etc/gdb/gdbinit.d/glimber-rw.py
dpkg-query -W -f='${Conffiles}' "$package" | grep -q "^ $gdbinit " ||
    fail "$gdbinit is not a conffile of the package"

# A session that sources nothing must have what sourcing the script gives.
(cd "$work" && gdb -batch -nx -ex 'source /usr/share/glimber/glimber.py' -ex 'apropos glimber') >"$work/gdb-sourced.txt" 2>&1 || true
(cd "$work" && gdb -batch -nh -ex 'apropos glimber') >"$work/gdb-installed.txt" 2>&1 || true
grep -q '^glimber -- ' "$work/gdb-sourced.txt" && grep -q '^glimber-auto -- ' "$work/gdb-sourced.txt" ||
    fail "sourcing the installed script gives no glimber and glimber-auto commands: $(cat "$work/gdb-sourced.txt")"
diff -u "$work/gdb-sourced.txt" "$work/gdb-installed.txt" ||
    fail "a GDB session of the installed package has other glimber commands than one that sources the script (diff above)"

gdb_status=0
sh "$e2e/gdb_case.sh" - - "$work/gdb work" "$e2e/fixed_form.cbl" "$e2e/fixed_form.gdb" "$e2e/fixed_form.expected" ||
    gdb_status=$?
case $gdb_status in
    0 | 77) ;;
    *) fail "the e2e GDB check of the installed package failed (output above)" ;;
esac

# dpkg keeps a removed package's conffiles: GDB must then start as before.
dpkg -r "$package" >>"$work/dpkg.log" 2>&1 || fail "dpkg -r $package (see $work/dpkg.log)"
[ ! -e /usr/bin/glimber-rw ] || fail "dpkg -r left /usr/bin/glimber-rw"
(cd "$work" && gdb -batch -nh -ex 'apropos glimber') >"$work/gdb-removed.txt" 2>&1 || true
diff -u "$work/gdb-before.txt" "$work/gdb-removed.txt" ||
    fail "after dpkg -r, GDB starts otherwise than before the package (diff above)"

dpkg -P "$package" >>"$work/dpkg.log" 2>&1 || fail "dpkg -P $package (see $work/dpkg.log)"
case $(package_status) in
    '' | *not-installed) installed=no ;;
    *) fail "after dpkg -P, dpkg still knows $package: $(package_status)" ;;
esac
while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        fail "$path was not there before the package and is left after dpkg -P"
    fi
done <"$work/absent-before"

[ "$status" -ne 0 ] || [ "$gdb_status" -ne 77 ] || skip "the package installs and goes, but gdb could not run the e2e check here"
exit "$status"
