# Sourced by scripts/run for "--demo": starts the module simulator with two
# QM7380 modules, one on each of two pseudo-terminals (COM1 for Port 1, COM2
# for Port 2) with their Program/Normal switches on Normal, and the program
# connected to them with a throwaway settings folder: Read Radio and Write
# Radio work at once (the second module also through the air), and so does a
# range test from Port 1 to Port 2. The user's own settings are not touched.
# On its own, "bash scripts/demo.sh <bin folder> [program arguments...]" does
# the same with the program and simulator of that build folder.

# What the clean-up needs, kept here rather than written into the traps'
# text, so that no path is ever read as a command.
_demo_folder=""
_demo_sim=""
_demo_program=""
# Set once the script was told to end: the status it ends with is the first
# signal's.
_demo_signalled=""

# On exit: stops the simulator and removes the folder. The simulator ends on
# this signal, so its status (143) is no fault, and it may have ended already:
# neither may stop the clean-up (set -e holds here too), nor change the status
# the script ends with, which is the program's (or the first signal's). Once
# begun, the clean-up finishes: a signal that comes now is ignored, for its
# trap's exit would leave this one unfinished.
_demo_clean_up() {
  trap '' INT TERM HUP
  if [ -n "$_demo_sim" ]; then
    kill "$_demo_sim" 2>/dev/null || true
    wait "$_demo_sim" 2>/dev/null || true
    _demo_sim=""
  fi
  if [ -n "$_demo_folder" ]; then
    rm -rf -- "$_demo_folder" || true
    _demo_folder=""
  fi
}

# _demo_pass_on <signal> <number>: the script was told to end. The program
# is told the same and waited for (else it would go on, and save into the
# removed folder when its window closed), until it has ended: a second signal
# ends a wait early. Then the script ends with the signal's status, and the
# exit trap cleans up. A signal that comes while the script ends is passed on
# to the program, if it still runs, and changes nothing else.
_demo_pass_on() {
  if [ -n "$_demo_signalled" ]; then
    [ -z "$_demo_program" ] || kill -s "$1" "$_demo_program" 2>/dev/null || true
    return
  fi
  _demo_signalled=1
  if [ -n "$_demo_program" ]; then
    kill -s "$1" "$_demo_program" 2>/dev/null || true
    while kill -0 "$_demo_program" 2>/dev/null; do
      wait "$_demo_program" 2>/dev/null || true
    done
    _demo_program=""
  fi
  exit $((128 + $2))
}

# run_demo <bin folder> [program arguments...]: returns the program's status.
# Whatever the program's end, the simulator is stopped and the folder removed.
# SIGINT, SIGTERM and SIGHUP to the script are passed on to the program.
run_demo() {
  local bin="$1"
  shift
  trap _demo_clean_up EXIT
  trap '_demo_pass_on INT 2' INT
  trap '_demo_pass_on TERM 15' TERM
  trap '_demo_pass_on HUP 1' HUP
  _demo_folder="$(mktemp -d -t veltrio-demo.XXXXXX)"
  # A relative temp folder (TMPDIR) is made absolute, so that no path begins
  # with "-" and is read as an option, and the program's folders are absolute
  # as it needs them.
  case "$_demo_folder" in
    /*) ;;
    *) _demo_folder="$PWD/$_demo_folder" ;;
  esac
  local demo="$_demo_folder"
  "$bin/modsim" --product QM7380 --pty --switch normal --second-pty --second-switch normal \
    --save-ee "$demo/module1.ee" --second-save-ee "$demo/module2.ee" \
    </dev/null >"$demo/modsim.out" 2>"$demo/modsim.err" &
  _demo_sim=$!
  # Until the simulator says it is ready or ends; the bound only stops a
  # simulator that hangs.
  local i
  for i in $(seq 1 300); do
    grep -q -- '^ready' "$demo/modsim.out" && break
    kill -0 "$_demo_sim" 2>/dev/null || break
    sleep 0.1
  done
  local pty1 pty2
  pty1="$(sed -n -- 's/^m1 pty //p' "$demo/modsim.out")"
  pty2="$(sed -n -- 's/^m2 pty //p' "$demo/modsim.out")"
  if [ -z "$pty1" ] || [ -z "$pty2" ]; then
    echo "The module simulator did not start: $(cat -- "$demo/modsim.err")" >&2
    return 1
  fi
  {
    printf '[Ports]\nCOM1=%s\nCOM2=%s\n\n' "$pty1" "$pty2"
    printf '[Options]\nNewProduct=2\n\n'
    printf '[Settings]\nPort2Enabled=1\n'
    printf 'PingTestSelection0=True\nPingTestSelection1=False\nPingTestSelection2=False\n'
    printf 'PingTestSelection3=False\nPingTestSelection4=False\nPingTestSelection5=False\n'
  } >"$demo/Veltrio OEM.exe.ini"
  # Without a session's runtime folder (as under xvfb-run), Qt would make
  # one in the temp folder and leave it there: this run's goes with its folder.
  local runtime="${XDG_RUNTIME_DIR:-}"
  if [ -z "$runtime" ]; then
    runtime="$demo/runtime"
    mkdir -m 0700 -- "$runtime"
  fi
  echo "Demo: a simulated QM7380 on COM1 ($pty1) for Port 1 and one on COM2 ($pty2) for Port 2;"
  echo "the second also answers at 00 A8 3C 0F 0F 0F through the air."
  echo "Settings for this run only: $demo"
  # In the background, so that a signal to the script is handled while the
  # program runs; with the script's input, and taking SIGINT and SIGQUIT as
  # a program in the foreground does (Ctrl+C in the terminal still ends it).
  (
    trap - INT QUIT
    XDG_CONFIG_HOME="$demo" XDG_RUNTIME_DIR="$runtime" exec "$bin/veltrio-oem" "$@"
  ) <&0 &
  _demo_program=$!
  local status=0
  wait "$_demo_program" || status=$?
  _demo_program=""
  return "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/common.sh"
  [ $# -ge 1 ] || { echo "usage: bash scripts/demo.sh <bin folder> [program arguments...]" >&2; exit 2; }
  run_demo "$@"
fi
