#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed system as a user meets it: installed below a DESTDIR and started from another
# folder, with a home of its own.
#
#   install_test.sh demo     BUILD_DIR   the installed demo plays under Xvfb and ends with 0 after keys
#   install_test.sh setup    BUILD_DIR   the installed setup writes the user's MSE.CFG, the demo reads it
#   install_test.sh record   BUILD_DIR   the installed recorder records from another folder into it
#   install_test.sh files    BUILD_DIR   desktop entry, icon and a readable man page for every program
#   install_test.sh library  BUILD_DIR SOURCE_DIR   an outside CMake project builds and runs the example
#   install_test.sh deb      BUILD_DIR   the Debian packages: their files and dependencies, lintian-clean
#
# Exit status 0 when it passes, else 1.
set -uo pipefail

mode=$1
build=$2
source_dir=${3:-}
source "$(dirname "$0")/../e2e/window_harness.sh" install

programs="snorkelvisan snorkelvisan-showcase snorkelvisan-setup snorkelvisan-record snorkelvisan-convert snorkelvisan-assets"
prefix=/usr/local
root=$work/root
home=$work/home
elsewhere=$work/elsewhere
mkdir -p "$home" "$elsewhere"

install_tree() {
  DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$work/install.log")"
  # From here on nothing may be written below the prefix.
  touch "$work/installed"
  sleep 1
}

expect_prefix_untouched() {
  local changed
  changed=$(find "$root" -newer "$work/installed" | head -5)
  [ -z "$changed" ] || fail "written below the prefix at run time: $changed"
}

# The environment of a user with a home of their own and no XDG folders set.
user_env() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$@"; }

case "$mode" in
demo)
  install_tree
  start_xvfb
  bin=$root$prefix/bin/snorkelvisan
  start_demo "$elsewhere" XDG_CONFIG_HOME= HOME="$home"
  sleep 1.5
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended by itself: $(cat "$work/stdout.txt" "$work/stderr.txt")"
  press_key space
  # The closing picture for 3 s, then the credits, which stay until a key.
  wait_for 8000 grep -q "MrGrynkorv har inga kompisar!" "$work/stdout.txt" || fail "no credits: $(cat "$work/stdout.txt" "$work/stderr.txt")"
  sleep 0.3
  press_key Return
  wait_exit 3000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0; stderr: $(cat "$work/stderr.txt")"
  [ -s "$work/stderr.txt" ] && fail "unexpected on stderr: $(cat "$work/stderr.txt")"
  [ -z "$(ls -A "$elsewhere")" ] || fail "written in the current folder: $(ls -A "$elsewhere")"
  expect_prefix_untouched
  ;;

setup)
  install_tree
  (cd "$elsewhere" && user_env "$root$prefix/bin/snorkelvisan-setup" --device none) >"$work/setup.txt" 2>&1 ||
    fail "the installed setup failed: $(cat "$work/setup.txt")"
  cfg=$home/.config/snorkelvisan/MSE.CFG
  [ "$(od -An -tx1 "$cfg" 2>/dev/null | tr -d ' \n')" = 00000000000000000000 ] || fail "no user's MSE.CFG selecting no device at $cfg: $(cat "$work/setup.txt")"
  grep -qF "$cfg" "$work/setup.txt" || fail "the setup does not say where it wrote: $(cat "$work/setup.txt")"
  [ -z "$(ls -A "$elsewhere")" ] || fail "the setup wrote in the current folder: $(ls -A "$elsewhere")"
  # XDG_CONFIG_HOME, when set, is the user's folder instead.
  (cd "$elsewhere" && env HOME="$home" XDG_CONFIG_HOME="$work/xdg" "$root$prefix/bin/snorkelvisan-setup" --device gus) >/dev/null 2>&1
  [ "$(od -An -tx1 -N2 "$work/xdg/snorkelvisan/MSE.CFG" 2>/dev/null | tr -d ' \n')" = 0100 ] || fail "XDG_CONFIG_HOME is not followed"

  start_xvfb
  bin=$root$prefix/bin/snorkelvisan
  (cd "$elsewhere" && exec env -u XDG_CONFIG_HOME SDL_AUDIODRIVER=dummy HOME="$home" "$bin" >"$work/stdout.txt" 2>"$work/stderr.txt") &
  demo_pid=$!
  wait_exit 10000
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  grep -qx "No Sound selected in SETUP. Please run SETUP." "$work/stdout.txt" || fail "not the DOS message: $(cat "$work/stdout.txt")"
  grep -qx "To choose a sound device, run snorkelvisan-setup." "$work/stderr.txt" || fail "stderr: $(cat "$work/stderr.txt")"
  # Without the user's file the installed default applies: the demo starts and plays.
  rm "$cfg"
  start_demo "$elsewhere" XDG_CONFIG_HOME= HOME="$home"
  sleep 1
  kill -0 "$demo_pid" 2>/dev/null || fail "without the user's file the demo did not play: $(cat "$work/stdout.txt")"
  kill "$demo_pid"
  wait "$demo_pid" 2>/dev/null
  demo_pid=""
  expect_prefix_untouched
  ;;

record)
  install_tree
  # Started where there is no data set, it plays the installed one and writes where it was told.
  mkdir -p "$elsewhere/out"
  (cd "$elsewhere" && user_env "$root$prefix/bin/snorkelvisan-record" --keys 3000,60000 --hold 0 \
      --wav out/demo.wav --trace out/demo.txt >"$work/stdout.txt" 2>"$work/stderr.txt")
  status=$?
  [ "$status" -eq 0 ] || fail "the installed recorder ended with $status: $(cat "$work/stderr.txt")"
  [ -s "$elsewhere/out/demo.wav" ] || fail "no WAV where it was asked for"
  grep -q 'inrbild.sci' "$elsewhere/out/demo.txt" || fail "the trace does not show the closing picture being read"
  grep -q 'kompisar!' "$work/stdout.txt" || fail "no credits on the standard output"
  expect_prefix_untouched
  ;;

files)
  install_tree
  share=$root$prefix/share
  desktop=$share/applications/snorkelvisan.desktop
  desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root$prefix/bin/$exec_name" ] || fail "the desktop entry runs $exec_name, which is not installed"
  for size in 64 128 256; do
    icon=$share/icons/hicolor/${size}x$size/apps/snorkelvisan.png
    [[ "$(file "$icon")" == *"PNG image data, $size x $size"* ]] || fail "no ${size}x$size icon: $(file "$icon")"
  done
  for p in $programs; do
    [ -x "$root$prefix/bin/$p" ] || fail "$p is not installed"
    page=$share/man/man1/$p.1.gz
    [ -f "$page" ] || fail "$p has no man page"
    text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man-$p.warnings")
    [ -s "$work/man-$p.warnings" ] && fail "man warns about $p: $(cat "$work/man-$p.warnings")"
    for section in NAME SYNOPSIS DESCRIPTION; do
      grep -q "^$section" <<<"$text" || fail "the man page of $p has no $section"
    done
    grep -q "Exit status" <<<"$text" || fail "the man page of $p does not state the exit statuses"
  done
  [ -f "$share/snorkelvisan/inrbild.sci" ] && [ -f "$share/snorkelvisan/MSE.CFG" ] || fail "the data set is not installed"
  [ -e "$share/snorkelvisan/.made" ] && fail "the build's stamp file is installed"
  ;;

library)
  install_tree
  cmake -S "$source_dir/examples" -B "$work/example" -DCMAKE_PREFIX_PATH="$root$prefix" >"$work/example.log" 2>&1 ||
    fail "the example does not configure against the installed package: $(tail -20 "$work/example.log")"
  cmake --build "$work/example" -j 2 >>"$work/example.log" 2>&1 || fail "the example does not build: $(tail -20 "$work/example.log")"
  # Run in the installed data folder (it holds the files the example reads), ended by a key.
  start_xvfb
  bin=$work/example/beat_sprites
  start_demo "$root$prefix/share/snorkelvisan"
  sleep 2
  press_key space
  wait_for 5000 grep -Eq '^[1-9][0-9]* steps to the beat$' "$work/stdout.txt" || fail "no steps to the beat: $(cat "$work/stdout.txt" "$work/stderr.txt")"
  # Its last words stay on the text screen until a key, as the demo's credits do.
  sleep 0.3
  press_key Return
  wait_exit 3000
  [ "$status" -eq 0 ] || fail "the example ended with $status: $(cat "$work/stdout.txt" "$work/stderr.txt")"
  ;;

deb)
  (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$work/cpack.log")"
  programs_deb=$(ls "$work"/deb/snorkelvisan_*.deb 2>/dev/null | head -1)
  dev_deb=$(ls "$work"/deb/snorkelvisan-dev_*.deb 2>/dev/null | head -1)
  [ -n "$programs_deb" ] && [ -n "$dev_deb" ] || fail "the packages were not made: $(ls "$work/deb")"
  dpkg-deb -c "$programs_deb" >"$work/files.txt"
  for f in /usr/bin/snorkelvisan /usr/bin/snorkelvisan-setup /usr/share/snorkelvisan/vup-indi.gdm \
           /usr/share/applications/snorkelvisan.desktop /usr/share/icons/hicolor/128x128/apps/snorkelvisan.png \
           /usr/share/man/man1/snorkelvisan.1.gz; do
    grep -q " \.$f\$" "$work/files.txt" || fail "$f is not in the package"
  done
  depends=$(dpkg-deb -f "$programs_deb" Depends)
  for lib in libsdl2-2.0-0 libopenmpt0 libpng16-16 libc6 libstdc++6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done
  dpkg-deb -I "$programs_deb" >"$work/info.txt"
  grep -q "^ Package: snorkelvisan$" "$work/info.txt" || fail "not the package snorkelvisan: $(cat "$work/info.txt")"
  dpkg-deb -c "$dev_deb" >"$work/dev-files.txt"
  for f in /usr/include/snorkelvisan/display/display.h /usr/include/snorkelvisan/platform/services.h; do
    grep -q " \.$f\$" "$work/dev-files.txt" || fail "$f is not in the library package"
  done
  grep -Eq " \./usr/lib/([^/]+/)?cmake/Snorkelvisan/SnorkelvisanConfig\.cmake$" "$work/dev-files.txt" ||
    fail "the library package lacks its CMake package: $(cat "$work/dev-files.txt")"
  grep -Eq " \./usr/lib/([^/]+/)?libsnorkelvisan\.a$" "$work/dev-files.txt" || fail "the library package lacks the archive"
  dev_depends=$(dpkg-deb -f "$dev_deb" Depends)
  for dev in libsdl2-dev libopenmpt-dev pkg-config; do
    grep -q "$dev" <<<"$dev_depends" || fail "the library package's Depends lacks $dev: $dev_depends"
  done
  for package in "$programs_deb:snorkelvisan" "$dev_deb:snorkelvisan-dev"; do
    files=$(dpkg-deb -c "${package%%:*}")
    for f in copyright changelog.gz; do
      grep -q " \./usr/share/doc/${package##*:}/$f\$" <<<"$files" || fail "${package##*:} lacks /usr/share/doc/${package##*:}/$f"
    done
  done
  # Debian's own checker: no error and no warning.
  lintian --fail-on error,warning --tag-display-limit 0 "$programs_deb" "$dev_deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$work/lintian.txt")"
  echo "Depends: $depends"
  echo "snorkelvisan-dev Depends: $dev_depends"
  echo "lintian: no error, no warning"
  ;;

*)
  echo "usage: $0 demo|setup|record|files|library|deb BUILD_DIR [SOURCE_DIR]" >&2
  exit 2
  ;;
esac
echo "PASS: $mode"
rm -rf "$work"
