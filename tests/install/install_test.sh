#!/bin/sh
# Installs the build into a temporary prefix and makes the Debian package,
# then checks what a packager and a person get.
set -eu
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
for f in bin/uhr share/uhr/graph.hlp share/man/man6/uhr.6.gz share/doc/uhr/copyright share/doc/uhr/changelog.gz \
         share/xscreensaver/config/uhr.xml share/applications/screensavers/uhr.desktop; do
    [ -f "$tmp/usr/$f" ] || fail "$f is not installed"
done
[ -x "$tmp/usr/bin/uhr" ] || fail "bin/uhr is not executable"

# The settings description: well-formed, named uhr, and every switch in it
# one the program takes (a switch it does not take ends with status 2 and a
# line naming the switch before any display is opened).
python3 - "$tmp/usr/share/xscreensaver/config/uhr.xml" >"$tmp/args" <<'PY' || fail "uhr.xml"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver" and root.get("name") == "uhr", root.attrib
assert root.get("_label") == "Uhr"
assert root.find("_description") is not None and root.find("_description").text.strip()
args = [e.get(a) for e in root.iter() for a in ("arg", "arg-set", "arg-unset") if e.get(a)]
assert "--root" in args and "--filled-dial" in args and "--second-hand" in args, args
print("\n".join(args))
PY
while read -r arg; do
    out=$(env -u DISPLAY UHR_HOST=sdl "$tmp/usr/bin/uhr" --root $arg 2>&1 >/dev/null) && st=0 || st=$?
    [ "$st" -eq 2 ] || fail "uhr --root $arg without a display: status $st"
    case "$out" in *"$arg"*) fail "uhr refuses its own switch $arg: $out" ;; esac
done <"$tmp/args"
out=$(env -u DISPLAY "$tmp/usr/bin/uhr" --root --no-such-switch 2>&1 >/dev/null) && st=0 || st=$?
[ "$st" -eq 2 ] || fail "an unknown switch: status $st"
case "$out" in *--no-such-switch*) ;; *) fail "an unknown switch is not named: $out" ;; esac

grep -q '^Exec=uhr --root$' "$tmp/usr/share/applications/screensavers/uhr.desktop" || fail "uhr.desktop Exec"
grep -q '^Categories=Screensaver;$' "$tmp/usr/share/applications/screensavers/uhr.desktop" || fail "uhr.desktop Categories"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$tmp/usr/share/applications/screensavers/uhr.desktop" >"$tmp/desktop.log" 2>&1 &&
        ! grep -q 'error:' "$tmp/desktop.log" || { cat "$tmp/desktop.log"; fail "uhr.desktop does not validate"; }
fi
cmp -s "$src/LICENSE" /dev/null && fail "LICENSE is empty"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$tmp/usr/share/doc/uhr/copyright" ||
    fail "the copyright file is not in the machine-readable format"
gzip -dc "$tmp/usr/share/man/man6/uhr.6.gz" >"$tmp/uhr.6" || fail "uhr.6.gz is not gzip"
for section in NAME SYNOPSIS MODES 'DISPLAY-PROGRAM MODE' ENVIRONMENT FILES 'EXIT STATUS'; do
    grep -q "^\.SH $section\$" "$tmp/uhr.6" || fail "uhr.6 has no section $section"
done
grep -q "share/uhr/graph.hlp" "$tmp/uhr.6" || fail "uhr.6 does not name the installed help file"
for variable in UHR_ACCELERATE WAYLAND_DISPLAY DISPLAY UHR_HOST; do
    grep -q "^\.B $variable\$" "$tmp/uhr.6" || fail "uhr.6 does not describe $variable"
done
# At 80 columns no option name of the SYNOPSIS is broken by a hyphen.
if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$tmp/uhr.6" 2>/dev/null | col -b 2>/dev/null >"$tmp/uhr.txt" || true
    if [ -s "$tmp/uhr.txt" ]; then
        sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$tmp/uhr.txt" | grep -Eq -- '[a-z](-|‐)$' &&
            { sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$tmp/uhr.txt"; fail "the SYNOPSIS breaks an option name"; }
    fi
fi

# The installed program finds its help file from its own place when the
# Windows directory has none: F1 in the change-password dialog opens help.
mkdir "$tmp/win"
printf '[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n' >"$tmp/win/control.ini"
printf 'wait 100\nkey alt+k\nwait 100\nkey F1\nwait 100\ntree\n' >"$tmp/script"
UHR_HOST=headless UHR_WINDIR="$tmp/win" UHR_SCRIPT="$tmp/script" "$tmp/usr/bin/uhr" /c >"$tmp/tree" 2>&1 && st=0 || st=$?
[ "$st" -eq 3 ] || { cat "$tmp/tree"; fail "the help run: status $st"; }
grep '"parent":0,' "$tmp/tree" | grep -v '"class":"#32770"' | grep -q . || { cat "$tmp/tree"; fail "no help window from the installed help file"; }
[ ! -e "$tmp/win/graph.hlp" ] || fail "the help file was copied into the Windows directory"

# The Debian package holds the same tree under /usr.
if command -v dpkg-deb >/dev/null 2>&1; then
    (cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
    deb=$(ls "$tmp"/pkg/*.deb)
    dpkg-deb -c "$deb" >"$tmp/contents"
    for f in ./usr/bin/uhr ./usr/share/uhr/graph.hlp ./usr/share/man/man6/uhr.6.gz ./usr/share/doc/uhr/copyright \
             ./usr/share/xscreensaver/config/uhr.xml ./usr/share/applications/screensavers/uhr.desktop; do
        grep -q " $f\$" "$tmp/contents" || { cat "$tmp/contents"; fail "the package lacks $f"; }
    done
    dpkg-deb -f "$deb" Package | grep -qx uhr || fail "the package's name"
    # The description names every display the program runs on.
    for display in X Wayland XScreenSaver headless; do
        dpkg-deb -f "$deb" Description | grep -qw "$display" || fail "the package's description leaves out $display"
    done
    dpkg-deb -x "$deb" "$tmp/root"
    ! readelf -S "$tmp/root/usr/bin/uhr" | grep -q "\.symtab" || fail "usr/bin/uhr is not stripped"

    # Depends: every library package dpkg-shlibdeps finds for the program,
    # at its least version, and the two font packages; nothing else.
    if command -v dpkg-shlibdeps >/dev/null 2>&1; then
        mkdir -p "$tmp/shlibs/debian"
        printf 'Source: uhr\n\nPackage: uhr\nArchitecture: any\n' >"$tmp/shlibs/debian/control"
        (cd "$tmp/shlibs" && dpkg-shlibdeps -O "$tmp/root/usr/bin/uhr" 2>/dev/null) >"$tmp/shlibs.out" ||
            fail "dpkg-shlibdeps"
        sed -n 's/^shlibs:Depends=//p' "$tmp/shlibs.out" | tr ',' '\n' | sed 's/^ *//;/^$/d' >"$tmp/want"
        [ -s "$tmp/want" ] || fail "dpkg-shlibdeps found no library"
        printf 'fonts-wine\nfonts-dejavu-core\n' >>"$tmp/want"
        dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//;/^$/d' >"$tmp/have"
        sort -o "$tmp/want" "$tmp/want"
        sort -o "$tmp/have" "$tmp/have"
        cmp -s "$tmp/want" "$tmp/have" || { diff "$tmp/want" "$tmp/have" >&2; fail "Depends is not what dpkg-shlibdeps computes (< wanted, > in the package)"; }
    fi

    # Debian's checks: no error, and no warning that is not overridden with
    # its reason (lintian shows overridden ones only when asked).
    if command -v lintian >/dev/null 2>&1; then
        lintian --allow-root "$deb" >"$tmp/lintian.log" 2>&1 || true
        if grep -E '^(E|W):' "$tmp/lintian.log" >&2; then
            fail "lintian"
        fi
    fi
fi
echo "install: all checks passed"
