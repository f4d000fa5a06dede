# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts (e2e-*, close-check, measure-startup,
# screenshots): what each of them needs before its own steps.
#
#   source "$(dirname "$0")/e2e-common.sh"
#   e2e_build "${1:-}"                 build, bin and name of the build folder
#   e2e_in_xvfb 1280x1024 [--dbus] ARGS...
#                                      runs the script again on a fresh Xvfb
#                                      screen that never resets (and a
#                                      private session bus)
#   e2e_work                           a fresh folder $work, and the clean-up
#   e2e_wm                             openbox in the background
#   e2e_portable_copy FOLDER           the program copied into FOLDER as a
#                                      portable copy (its marker file beside
#                                      it, its modules in FOLDER/lib/carnea),
#                                      so its settings file lies there
#   fail MESSAGE                       prints "FAIL: MESSAGE", keeps the work
#                                      folder's pictures and logs in
#                                      $CARNEA_E2E_KEEP when set, exits 1
#
# The clean-up at exit never fails the check: it ends the program ($pid) and
# waits for it (so that it saves its settings before its folder goes), ends
# every process listed in $helpers and the window manager, and removes $work.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
keep=${CARNEA_E2E_KEEP:-}
work=
pid=
wm=
helpers=()

# The build folder $1 (default: build): its path, its bin folder and the
# program's executable name.
e2e_build() {
  build=$(cd "${1:-$root/build}" && pwd)
  bin=$build/bin
  name=$(sed -n 's/^CARNEA_EXECUTABLE_NAME:STRING=//p' "$build/CMakeCache.txt")
  name=${name:-carnea}
}

e2e_in_xvfb() {
  local geometry=$1
  shift
  local bus=()
  if [ "${1:-}" = --dbus ]; then
    bus=(dbus-run-session --)
    shift
  fi
  # -noreset: the server otherwise resets when its last client goes (the
  # program ended with no window manager running), and a program started
  # during that reset cannot connect: Qt aborts it at start-up.
  if [ -z "${CARNEA_IN_XVFB:-}" ]; then
    CARNEA_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${geometry}x24 -noreset" "${bus[@]}" "$0" "$@"
  fi
}

e2e_cleanup() {
  set +e
  local p
  for p in "${helpers[@]}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null
  done
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  fi
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$work" ] && rm -rf "$work" 2>/dev/null
  return 0
}

e2e_work() {
  work=$(mktemp -d)
  trap e2e_cleanup EXIT
}

e2e_wm() {
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}

e2e_portable_copy() {
  cp "$bin/$name" "$1/$name"
  : >"$1/$name.portable"
  if [ -d "$build/lib/carnea" ]; then
    mkdir -p "$1/lib"
    cp -R "$build/lib/carnea" "$1/lib/"
  fi
}

fail() {
  echo "FAIL: $*"
  if [ -n "$keep" ] && [ -d "$keep" ] && [ -n "$work" ]; then
    cp "$work"/*.png "$work"/*.log "$keep"/ 2>/dev/null
  fi
  exit 1
}
