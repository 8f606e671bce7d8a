#!/usr/bin/env bash
# prindle-print: the sample card to PDF and PNG, sheets and positions, the recorded stream, the
# nudges from PRD.INI, and the exit codes for bad files and bad usage.
# usage: prindle-print.sh PATH/TO/prindle-print SAMPLE-CARD FIXTURE-FOLDER
set -u
card=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tool runs from a folder of its own, its program folder, with a temporary folder of its own,
# so nothing lands in the build tree and a PRD.INI there changes nothing.
mkdir "$work/bin" "$work/tmp"
cp "$1" "$work/bin/"
tool="$work/bin/$(basename "$1")"
export TMPDIR="$work/tmp"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
# Width of a PNG: the big-endian number at bytes 16 to 19.
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }

out=$("$tool" "$card" -o "$work/sheet.pdf") || fail "pdf exited $?"
[ "$out" = "$work/sheet.pdf: 1 page" ] || fail "pdf said: $out"
[ "$(pages "$work/sheet.pdf")" = 1 ] || fail "the sheet is not one page"

"$tool" "$card" -o "$work/three.pdf" --sheets 3 >/dev/null || fail "--sheets exited $?"
[ "$(pages "$work/three.pdf")" = 3 ] || fail "--sheets 3 did not give three pages"
"$tool" "$card" -o "$work/some.pdf" --positions 1,10 --sheets 2 --outline >/dev/null ||
  fail "--positions --outline exited $?"
[ "$(pages "$work/some.pdf")" = 2 ] || fail "two sheets of two outlines are not two pages"

# Without -o the PDF goes beside the card.
cp "$card" "$work/beside.PRD"
"$tool" "$work/beside.PRD" >/dev/null && [ -s "$work/beside.pdf" ] || fail "no PDF beside the card"

# Polish, Greek and Japanese text reaches the PDF as text, through the stream played back too.
"$tool" "$fixtures/scripts.prd" -o "$work/scripts.pdf" --record "$work/scripts.rps" >/dev/null ||
  fail "scripts pdf exited $?"
"$tool" --play "$work/scripts.rps" -o "$work/scripts-played.pdf" >/dev/null || fail "scripts play exited $?"
for pdf in scripts scripts-played; do
  [ "$(pdftotext "$work/$pdf.pdf" - | grep -cxF 'Łukasz Ωμέγα 東京')" = 10 ] ||
    fail "$pdf.pdf lacks the text of its ten cards: $(pdftotext "$work/$pdf.pdf" - | head -3)"
  pdffonts "$work/$pdf.pdf" | grep -q 'IPA' || fail "$pdf.pdf draws no Japanese glyphs"
done

# A PNG of page 1 through the preview, at a zoom; the recorded stream starts with its job code.
"$tool" "$card" -o "$work/100.png" >/dev/null || fail "png exited $?"
out=$("$tool" "$card" -o "$work/130.png" --zoom 130 --record "$work/sheet.rps" --sheets 2) ||
  fail "png at 130 exited $?"
printf '%s\n' "$out" | grep -qxF "$work/130.png: page 1 of 2 at 130%" || fail "png said: $out"
w100=$(png_width "$work/100.png")
w130=$(png_width "$work/130.png")
# Page width times the zoom at 96 pixels per inch, plus the shadow of 5.
[ "$w130" -gt "$w100" ] && [ $(((w100 - 5) * 13)) -ge $(((w130 - 5) * 10 - 13)) ] &&
  [ $(((w100 - 5) * 13)) -le $(((w130 - 5) * 10 + 13)) ] || fail "widths $w100 and $w130"
[ "$(od -An -tu1 -N1 "$work/sheet.rps" | tr -d ' ')" = 89 ] || fail "the stream's first byte"
# A recording can be kept beside a PDF too.
"$tool" "$card" -o "$work/kept.pdf" --record "$work/kept.rps" >/dev/null &&
  [ -s "$work/kept.pdf" ] && [ -s "$work/kept.rps" ] || fail "--record with a PDF"

# Nudges default to those of the program folder's PRD.INI: a copy of the tool in a folder of
# its own reads the PRD.INI there.
mkdir "$work/program"
cp "$tool" "$work/program/prindle-print"
printf '[Printer]\nTopMarginNudge=-8\nLeftMarginNudge=4\n' >"$work/program/PRD.INI"
"$work/program/prindle-print" "$card" -o "$work/ini.pdf" >/dev/null || fail "ini run exited $?"
"$tool" "$card" -o "$work/given.pdf" --nudges -8,4,0,0 >/dev/null || fail "--nudges exited $?"
"$tool" "$card" -o "$work/plain.pdf" --nudges 0,0,0,0 >/dev/null || fail "--nudges 0 exited $?"
for f in ini given plain; do pdftoppm -r 50 -gray "$work/$f.pdf" "$work/$f"; done
cmp -s "$work/ini-1.pgm" "$work/given-1.pgm" || fail "the INI nudges were not used"
cmp -s "$work/ini-1.pgm" "$work/plain-1.pgm" && fail "the nudges moved nothing"

# A file that cannot be read: the program's message on standard error, exit 1.
check_error() { # expected-message command...
  local message=$1
  shift
  "$@" >/dev/null 2>"$work/err"
  local rc=$?
  [ $rc -eq 1 ] || fail "$* exited $rc, not 1"
  grep -qxF "$message" "$work/err" || fail "$* said: $(cat "$work/err")"
}
check_error "Cannot open file $work/missing.prd" "$tool" "$work/missing.prd" -o "$work/m.pdf"
head -c 30 "$card" >"$work/cut.prd"
check_error "Stream read error" "$tool" "$work/cut.prd" -o "$work/cut.pdf"
[ -e "$work/cut.pdf" ] && fail "a card that could not be read was printed"
check_error "Cannot write the file \"$work/no/such.pdf\"." "$tool" "$card" -o "$work/no/such.pdf"
check_error "Cannot create file \"$work/no/such.rps\"." \
  "$tool" "$card" -o "$work/r.png" --record "$work/no/such.rps"

# A recorded stream plays back: every page it holds to a PDF, page 1 through the preview to
# the same picture the card gave.
out=$("$tool" --play "$work/sheet.rps" -o "$work/played.pdf") || fail "--play pdf exited $?"
[ "$out" = "$work/played.pdf: 2 pages" ] || fail "--play said: $out"
[ "$(pages "$work/played.pdf")" = 2 ] || fail "the played stream is not two pages"
pdftotext "$work/played.pdf" - | grep -q "Design one card, print a whole sheet" ||
  fail "the played PDF lacks the card's text"
"$tool" --play "$work/sheet.rps" -o "$work/played.png" >/dev/null || fail "--play png exited $?"
cmp -s "$work/played.png" "$work/100.png" || fail "the played picture differs from the card's"
cp "$work/sheet.rps" "$work/beside.rps"
"$tool" --play "$work/beside.rps" >/dev/null && [ -s "$work/beside.pdf" ] ||
  fail "no PDF beside the stream"
# A damaged stream, or one whose page is larger than any paper: the message, exit 1, no file.
head -c 100 "$work/sheet.rps" >"$work/cut.rps"
cp "$work/sheet.rps" "$work/huge.rps"
printf '\000\000\110\103' | dd of="$work/huge.rps" bs=1 seek=7 conv=notrunc 2>/dev/null # 200 in
for stream in cut huge; do
  for ext in pdf png; do
    check_error "Unexpected code found in report file." \
      "$tool" --play "$work/$stream.rps" -o "$work/$stream-played.$ext"
    [ -e "$work/$stream-played.$ext" ] && fail "$stream.rps left $stream-played.$ext"
  done
done
check_error "Cannot open file $work/missing.rps" "$tool" --play "$work/missing.rps" -o "$work/m.pdf"

# --help shows the usage on standard output and succeeds; usage errors exit 2.
"$tool" --help | grep -q "^usage: prindle-print CARD.PRD" || fail "--help shows no usage"
for args in "" "--help $card" "-o x.pdf" "$card -o x.txt" "$card --sheets 0" "$card --sheets x" \
  "$card --positions 0,3" "$card --positions 11" "$card --nudges 1,2,3" "$card --zoom 5" \
  "$card --record" "$card --bogus" "$card $card" "--play" "--play x.rps $card" \
  "--play x.rps --sheets 2" "--play x.rps --outline" "--play x.rps -o x.txt"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1
  rc=$?
  [ $rc -eq 2 ] || fail "'$args' exited $rc, not 2"
done

[ $failures -eq 0 ] && echo "prindle-print: all checks passed"
exit $((failures > 0))
