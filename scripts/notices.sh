#!/usr/bin/env bash
# Assembles resources/THIRD-PARTY-NOTICES.txt, the licence notices the plug-in shows, from the
# licence files the setup installs: Debian's copyright files of JUCE and of every shared library
# the built plug-in and stand-alone player load, the npm packages' licences for the typeface
# and the icons, and the Airwindows licence kept beside them.
#
#   scripts/notices.sh [BUILD_DIR]        (default: build; the plug-in must be built there)
#
# Run it again whenever a library joins or leaves the link. A shared library the table below
# does not name gets a section named after its Debian package, with the licence its copyright
# file gives for the package as a whole (the script says so; give it a proper name in the
# table). A library built in statically belongs in the static table.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out="$root/resources/THIRD-PARTY-NOTICES.txt"
npm="$root/third_party/node_modules"
artefacts="$build/TidewendVantel_artefacts/Release"
binaries=(
  "$artefacts/VST3/Tidewend Vantel.vst3/Contents/x86_64-linux/Tidewend Vantel.so"
  "$artefacts/LV2/Tidewend Vantel.lv2/libTidewend Vantel.so"
  "$artefacts/Standalone/Tidewend Vantel"
)

# The C and C++ runtimes and the loader: part of the system every program runs on.
runtime='^(linux-vdso|ld-linux[-a-z0-9_]*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libstdc\+\+|libgcc_s)\.so'

# Shared libraries by the start of their file name: component name | licence name.
declare -A shared_names=(
  [libpng16]="libpng|PNG Reference Library License version 2"
  [libjpeg]="libjpeg-turbo|IJG License, BSD 3-Clause License and zlib License"
  [libfreetype]="FreeType|FreeType License (FTL)"
  [libz]="zlib|zlib License"
  [libbrotlidec]="Brotli|MIT License"
  [libbrotlicommon]="Brotli|MIT License"
  [libasound]="ALSA library|GNU Lesser General Public License, version 2.1 or later"
  [libcurl-gnutls]="libcurl|curl License (MIT/X derivative)"
  [libcrypto]="OpenSSL libcrypto|Apache License 2.0"
  [libexpat]="Expat|MIT License"
)

# Built in statically (in this order before the shared libraries): name | licence | text file.
static_components=(
  "Airwindows|MIT License|$root/third_party/licenses/Airwindows-MIT.txt"
)
# Header-only libraries compiled in from Debian's packages: their copyright files, cut to the
# paragraphs of the headers (the packages' tests and tools are not compiled in).
nlohmann_copyright=/usr/share/doc/nlohmann-json3-dev/copyright
fonts_and_icons=(
  "DM Sans typeface|SIL Open Font License 1.1|$npm/@expo-google-fonts/dm-sans/LICENSE_FONT"
  "Phosphor Icons|MIT License|$npm/@phosphor-icons/core/LICENSE"
)
juce_copyright=/usr/share/doc/juce-modules-source/copyright

for f in "${binaries[@]}"; do
  [ -f "$f" ] || { echo "notices: $f is missing: build the plug-in first" >&2; exit 1; }
done
for entry in "${static_components[@]}" "${fonts_and_icons[@]}" "|$nlohmann_copyright"; do
  f=${entry##*|}
  [ -f "$f" ] || { echo "notices: $f is missing: run scripts/setup.sh" >&2; exit 1; }
done

# The Debian package that owns a library; with merged /usr the package may list it under /lib.
package_of() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$real" "$1" "${real/#\/usr\/lib\//\/lib\/}"; do
    dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1 && return 0
  done
}

# The licence a DEP-5 copyright file gives for the package as a whole ("Files: *").
package_licence() {
  local licence
  licence=$(awk 'BEGIN { RS = "" } /^Files: \*\n/ { if (match($0, /\nLicense: [^\n]*/)) print substr($0, RSTART + 10, RLENGTH - 10); exit }' \
    "/usr/share/doc/$1/copyright" 2>/dev/null)
  echo "${licence:-see the copyright file below}"
}

# Every shared library the binaries load, in first-seen order, with its Debian package.
declare -A seen_package=()
packages=()
for f in "${binaries[@]}"; do
  while read -r soname path; do
    [[ $soname =~ $runtime ]] && continue
    key=${soname%%.so*}
    package=$(package_of "$path")
    [ -n "$package" ] || { echo "notices: no Debian package owns $path" >&2; exit 1; }
    if [ -z "${shared_names[$key]+x}" ]; then
      shared_names[$key]="$package|$(package_licence "$package")"
      echo "notices: $soname has no entry in scripts/notices.sh; named after its package $package" >&2
    fi
    if [ -z "${seen_package[$package]+x}" ]; then
      seen_package[$package]="$soname"
      packages+=("$package")
    else
      case " ${seen_package[$package]} " in *" $soname "*) ;; *) seen_package[$package]+=" $soname" ;; esac
    fi
  done < <(ldd "$f" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 } $1 ~ /^\// { n = split($1, p, "/"); print p[n], $1 }')
done

# DEP-5 paragraphs of a copyright file whose text matches one of the patterns.
dep5_paragraphs() {
  local file=$1
  shift
  DEP5_PATTERNS=$(printf '%s\037' "$@") awk 'BEGIN { RS = ""; n = split(ENVIRON["DEP5_PATTERNS"], p, "\037") - 1 }
    { for (i = 1; i <= n; i++) if ($0 ~ p[i]) { print; print ""; next } }' "$file"
}

# A copyright file with each DEP-5 "Files:" list cut to its first line: the holders and
# licences are the notice; the long lists of source paths say nothing about what is linked.
# The lists of files Debian left out of its source go too, for the same reason.
short_file_lists() {
  awk 'NR == 1 { dep5 = /^Format:/; header = 1 }
    header && /^$/ { header = 0 }
    dep5 && header && /^Files-Excluded:/ { excluded = 1; next }
    excluded && /^[ \t]/ { next }
    { excluded = 0 }
    dep5 && /^Files:/ { print; listing = 1; more = 0; next }
    dep5 && listing && /^[ \t]/ { more++; next }
    { if (listing && more > 0) printf " (and %d more files)\n", more; listing = 0; print }
    END { if (listing && more > 0) printf " (and %d more files)\n", more }' "$1"
}

common_licences=()
note_common_licences() {
  local name
  # The documentation licences cover the libraries' manuals, which nothing here ships.
  for name in $(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$1" | grep -v '/GFDL' | sort -u); do
    case " ${common_licences[*]} " in *" $name "*) ;; *) common_licences+=("$name") ;; esac
  done
}

section=0
heading() {
  section=$((section + 1))
  local title="$section. $1 ($2)"
  printf '\n%s\n%s\n\n' "$title" "$(printf '%*s' "${#title}" '' | tr ' ' '-')"
}

{
  echo "Third-party notices"
  echo "==================="
  echo
  echo "Tidewend Vantel is built with the open-source components and the typeface listed"
  echo "below. Each section names the component and its licence and gives the licence text."
  echo "Where Debian's copyright file of a component refers to a licence kept with the system,"
  echo "the full text of that licence follows in the appendix."

  for entry in "${static_components[@]}"; do
    IFS='|' read -r name licence file <<< "$entry"
    heading "$name" "$licence"
    cat "$file"
  done

  heading "nlohmann-json" "MIT License"
  echo "Compiled in from its headers, Debian's package nlohmann-json3-dev."
  echo
  dep5_paragraphs "$nlohmann_copyright" '^Format:' '^Files: \*\n' '^Files: include/' '^License: Expat\n'

  heading "JUCE" "GNU General Public License, version 3, as packaged by Debian"
  echo "This build uses JUCE from Debian's package juce-modules-source, which carries JUCE under"
  echo "the GPL-3 (some core modules under ISC). It uses the system's zlib, libpng and libjpeg"
  echo "(sections below) and builds without FLAC and Ogg Vorbis. Its plug-in wrappers and hosting"
  echo "compile in the VST3 SDK and the LV2 libraries (lv2, serd, sord, sratom, lilv), listed in"
  echo "the excerpt of Debian's copyright file below."
  echo
  dep5_paragraphs "$juce_copyright" '^Files: \*\n' 'modules/juce_core/\*' 'VST3_SDK' 'LV2_SDK' 'pslextensions' \
    '^License: GPL-3\n' '^License: ISC\n' '^License: BSD-3-clause\n' '^License: public-domain\n' > "$out.juce"
  cat "$out.juce"
  note_common_licences "$out.juce"

  for package in "${packages[@]}"; do
    first=${seen_package[$package]%% *}
    IFS='|' read -r name licence <<< "${shared_names[${first%%.so*}]}"
    heading "$name" "$licence"
    echo "Shared library: ${seen_package[$package]} (Debian package $package)"
    echo
    short_file_lists "/usr/share/doc/$package/copyright"
    note_common_licences "/usr/share/doc/$package/copyright"
  done

  for entry in "${fonts_and_icons[@]}"; do
    IFS='|' read -r name licence file <<< "$entry"
    heading "$name" "$licence"
    cat "$file"
  done

  if [ ${#common_licences[@]} -gt 0 ]; then
    printf '\n\nAppendix: licence texts referred to above\n=========================================\n'
    for path in "${common_licences[@]}"; do
      [ -f "$path" ] || continue
      title=${path##*/}
      printf '\n%s\n%s\n\n' "$title" "$(printf '%*s' "${#title}" '' | tr ' ' '-')"
      cat "$path"
    done
  fi
} > "$out.tmp"
# Plain UTF-8 with LF line ends and no trailing blanks.
sed -e 's/[[:space:]]*$//' "$out.tmp" > "$out"
rm -f "$out.tmp" "$out.juce"
echo "notices: wrote $out ($section sections)"
