#!/usr/bin/env bash
# Installing and packaging: `cmake --install` into a temporary prefix puts the program, the tools,
# the help pages, a valid desktop entry, the icons and the card files' type where the desktop
# looks for them; `cpack -G DEB` makes a Debian package of the same files under /usr.
# usage: package.sh CMAKE CPACK BUILD-DIR
set -u
cmake=$1 cpack=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install exited $?"; }

share=$prefix/share
sizes="16 22 24 32 48 64 128 256"
expected=(bin/prindle bin/prindle-print bin/prindle-card
  share/applications/prindle.desktop share/mime/packages/prindle.xml
  share/icons/hicolor/scalable/apps/prindle.svg
  share/prindle/help/index.html share/prindle/help/2016.html share/prindle/help/help.css
  share/doc/prindle/README.md)
for s in $sizes; do expected+=("share/icons/hicolor/${s}x$s/apps/prindle.png"); done
for f in "${expected[@]}"; do [ -s "$prefix/$f" ] || fail "$f is not installed"; done
for f in prindle prindle-print prindle-card; do [ -x "$prefix/bin/$f" ] || fail "bin/$f cannot run"; done

# Each icon is a PNG of its size: width and height are the big-endian words at bytes 16 and 20.
for s in $sizes; do
  png=$share/icons/hicolor/${s}x$s/apps/prindle.png
  [ -f "$png" ] || continue
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$s $s" ] || fail "the ${s}x$s icon is $w x $h"
done

# The desktop entry is valid, starts the installed program with the file it is given, shows the
# installed icon and offers itself for card files.
desktop=$share/applications/prindle.desktop
desktop-file-validate "$desktop" >"$work/validate.log" 2>&1 ||
  { cat "$work/validate.log" >&2; fail "desktop-file-validate rejects prindle.desktop"; }
grep -qx 'Exec=prindle %f' "$desktop" || fail "Exec does not start prindle with the file"
grep -qx 'Icon=prindle' "$desktop" || fail "Icon is not the installed icon"
grep -qx 'MimeType=application/x-prindle-card;' "$desktop" || fail "no card file type in MimeType"

# The type database built from the installed type knows card files by name (a glob without the
# ":cs" of a case-sensitive one, so in any letter case) and by their first bytes.
update-mime-database "$share/mime" >"$work/mime.log" 2>&1 ||
  { cat "$work/mime.log" >&2; fail "update-mime-database rejects prindle.xml"; }
grep -qx '50:application/x-prindle-card:\*\.prd' "$share/mime/globs2" ||
  fail "no *.prd glob: $(grep prindle "$share/mime/globs2")"
# The rule ">0=", a length of 5, then 0x01 "TPF0"; in hexadecimal, as the file holds zero bytes.
od -An -tx1 -v "$share/mime/magic" | tr -d ' \n' | grep -q '3e303d00050154504630' ||
  fail "no magic for the card stream's 0x01 TPF0"

# The installed program and tools run from the prefix.
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/prindle" --version 2>/dev/null)
[[ "$version" == "Prindle "[0-9]* ]] || fail "prindle --version said: $version"
QT_QPA_PLATFORM=offscreen "$prefix/bin/prindle" --no-such-option >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option is no usage error"

# The Debian package: its control data, and the same files under /usr.
mkdir "$work/deb"
(cd "$build" && "$cpack" -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB exited $?"; }
debs=("$work"/deb/prindle_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single prindle_*.deb: $(ls "$work/deb")"
else
  deb=${debs[0]}
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = prindle ] || fail "Package: $(field Package)"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
  [[ "$(field Version)" == [0-9]* ]] || fail "Version: $(field Version)"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  depends=$(field Depends)
  for d in libqt6widgets6 libqt6printsupport6 fonts-liberation fonts-symbola; do
    [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
  done
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | sort >"$work/contents"
  for f in "${expected[@]}"; do
    grep -qx "/usr/$f" "$work/contents" || fail "the package lacks /usr/$f"
  done
  outside=$(grep -v -e '^/usr' -e '^/$' -e '^$' "$work/contents")
  [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
  # The package's programs are stripped: no debug sections.
  dpkg-deb -x "$deb" "$work/root"
  if objdump -h "$work/root/usr/bin/prindle" | grep -q '\.debug_info'; then
    fail "the packaged prindle carries its debug information"
  fi
fi

if [ $failures -eq 0 ]; then echo "package: all checks passed"; fi
exit $((failures > 0))
