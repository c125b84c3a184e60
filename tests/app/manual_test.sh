#!/usr/bin/env bash
# The user's manual the build made, as the install and the demo ship it: per language a PDF
# that pdfinfo reads, whose text holds every chapter title of its Markdown and the placeholder
# table, and whose pictures are the grabs of this build at their own pixel sizes; a missing
# picture fails the manual's making.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in pdfinfo pdftotext pdfimages; do
  command -v "$tool" >/dev/null || { echo "$tool missing (package poppler-utils)"; exit 1; }
done
fail() { echo "FAIL: $*"; exit 1; }
flat() { tr -s ' \n\f\t' ' '; }
# Width x height of a PNG from its header.
png_size() {
  local b
  b=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}

for language in it en de; do
  case "$language" in it) name=vornix.pdf ;; *) name="vornix_$language.pdf" ;; esac
  pdf="$build/share/vornix/Manuale/$name"
  markdown="$root/resources/manual/vornix.$language.md"
  pictures="$build/manual/pictures/$language"
  [ -s "$pdf" ] || fail "$name was not made"
  info="$(pdfinfo "$pdf" 2>&1)" || fail "pdfinfo $name: $info"
  grep -q '^Page size: *595\(\.[0-9]*\)\? x 842' <<<"$info" || fail "$name is not A4: $info"

  text="$(pdftotext -enc UTF-8 "$pdf" - | flat)"
  titles=0
  while IFS= read -r title; do
    title="$(sed 's/^# *//; s/[`*]//g' <<<"$title" | flat | sed 's/^ //; s/ $//')"
    grep -qF -- "$title" <<<"$text" || fail "$name lacks the chapter '$title'"
    titles=$((titles + 1))
  done < <(grep '^# ' "$markdown")
  [ "$titles" -ge 8 ] || fail "vornix.$language.md has $titles chapters"
  for placeholder in '&<CHN;' MIN MAX FIRST LAST '&<1;3;1(B7)>'; do
    grep -qF -- "$placeholder" <<<"$text" || fail "$name lacks the placeholder $placeholder"
  done

  # Every picture the text names is in the PDF at the size of its grab, and nothing else is.
  wanted=""
  for picture in $(grep -o 'pictures/[A-Za-z0-9_-]*\.png' "$markdown" | sort -u); do
    [ -s "$pictures/${picture#pictures/}" ] || fail "no grab $picture for $name"
    wanted="$wanted $(png_size "$pictures/${picture#pictures/}")"
  done
  [ -n "$wanted" ] || fail "vornix.$language.md shows no picture"
  found="$(pdfimages -list "$pdf" | awk '$3 == "image" {print $4 "x" $5}' | sort -u)"
  for size in $wanted; do
    grep -qx "$size" <<<"$found" || fail "$name has no picture of $size: $found"
  done
  for size in $found; do
    grep -qw "$size" <<<"$wanted" || fail "$name has a picture of $size that no grab has"
  done
done
# A picture the text names that the folder lacks fails the run and keeps the manual there was.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf '# Chapter\n\n![](pictures/none.png)\n' >"$tmp/manual.md"
echo "the old manual" >"$tmp/manual.pdf"
if ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
   "$build/bin/MakeManual" "$tmp/manual.md" "$tmp" "$tmp/manual.pdf" 2>"$tmp/err"; then
  fail "a manual without its picture was made"
fi
grep -q "no picture pictures/none.png" "$tmp/err" || fail "the missing picture is not named: $(cat "$tmp/err")"
[ "$(cat "$tmp/manual.pdf")" = "the old manual" ] || fail "the old manual was overwritten"
echo "the three manuals hold their chapters, the placeholders and this build's pictures"
