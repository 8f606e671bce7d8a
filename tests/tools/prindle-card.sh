#!/usr/bin/env bash
# prindle-card: dump and resave a card file, and the exit codes for bad files and bad usage.
# usage: prindle-card.sh PATH/TO/prindle-card FIXTURE-FOLDER
set -u
fixtures=$2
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

expected='object Special1: TBCShapes
  Left = 10
  Top = 20
  Width = 100
  Height = 50
  Transparent = False
end'
dump=$("$tool" dump "$fixtures/rectangle.prd") || fail "dump exited $?"
[ "$dump" = "$expected" ] || fail "dump printed: $dump"

# Resaving renames the object and changes nothing else.
"$tool" resave "$fixtures/rectangle.prd" "$work/out.prd" || fail "resave exited $?"
[ "$("$tool" dump "$work/out.prd")" = "${expected/Special1/Component0}" ] || fail "resaved card differs"
"$tool" resave "$work/out.prd" "$work/again.prd" && cmp -s "$work/out.prd" "$work/again.prd" ||
  fail "a second resave is not byte-identical"

# Wide strings are dumped as the text they hold.
"$tool" dump "$fixtures/scripts.prd" | grep -qxF "  Caption = 'Łukasz Ωμέγα 東京'" ||
  fail "wide string dumped as: $("$tool" dump "$fixtures/scripts.prd" | grep Caption)"

# A file that cannot be read: the program's message on standard error, exit 1.
check_error() { # expected-message command...
  local message=$1
  shift
  "$@" >/dev/null 2>"$work/err"
  local rc=$?
  [ $rc -eq 1 ] || fail "$* exited $rc, not 1"
  grep -qxF "$message" "$work/err" || fail "$* said: $(cat "$work/err")"
}
head -c 30 "$fixtures/rectangle.prd" >"$work/cut.prd"
check_error "Stream read error" "$tool" dump "$work/cut.prd"
check_error "Stream read error" "$tool" resave "$work/cut.prd" "$work/cut-out.prd"
[ -e "$work/cut-out.prd" ] && fail "a card that could not be read was saved"
printf '\001TPF0\013TGBaseLabel\001x\000\000\000' >"$work/unknown.prd"
check_error "Class TGBaseLabel not found" "$tool" resave "$work/unknown.prd" "$work/x.prd"
check_error "Cannot open file $work/missing.prd" "$tool" dump "$work/missing.prd"
check_error "Cannot create file $work/no/such/folder.prd (No such file or directory)" \
  "$tool" resave "$fixtures/rectangle.prd" "$work/no/such/folder.prd"

# Lists inside lists a hundred thousand deep: refused like records nested too deep, not a
# stack overflow.
{
  printf '\001TPF0\011TBCShapes\001S\003Tag'
  head -c 100000 /dev/zero | tr '\0' '\001'
} >"$work/nested.prd"
check_error "Invalid stream format" "$tool" dump "$work/nested.prd"
# A record that names a component it did not create (the panel of the program) is refused.
printf '\001TPF0\361\023TGBusinessCardPanel\021BusinessCardPanel\004Left\003\210\023\000\000\000' \
  >"$work/inherited.prd"
check_error "Ancestor for 'BusinessCardPanel' not found" "$tool" resave "$work/inherited.prd" "$work/i.prd"
[ -e "$work/i.prd" ] && fail "a card that could not be read was saved"
"$tool" dump "$work/inherited.prd" | grep -q "^inherited BusinessCardPanel: TGBusinessCardPanel" ||
  fail "dump does not show the inherited record"

# --help shows the usage on standard output and succeeds; usage errors exit 2.
"$tool" --help | grep -q "^usage: prindle-card dump CARD.PRD" || fail "--help shows no usage"
for args in "" "dump" "dump a b" "resave a" "print a" "--help dump"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1
  rc=$?
  [ $rc -eq 2 ] || fail "'$args' exited $rc, not 2"
done

[ $failures -eq 0 ] && echo "prindle-card: all checks passed"
exit $((failures > 0))
