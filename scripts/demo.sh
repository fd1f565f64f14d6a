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
# The number of the first signal that told the script to end (the status it
# ends with is 128 plus it), and that signal's name while the program, not
# yet known, still has to be told.
_demo_signalled=""
_demo_untold=""
# Set just before the program's subshell is started: where the traps leave
# their mark ("<it>.<number of the first signal>") before they tell the
# program anything.
_demo_told=""

# On exit: stops the simulator and removes the folder. The simulator ends on
# this signal, so its status (143) is no fault, and it may have ended already:
# neither may stop the clean-up (set -e holds here too), nor change the status
# the script ends with, which is the program's (or the first signal's). A
# simulator that has not ended after 5 s is killed. Once begun, the clean-up
# finishes: a signal that comes now is ignored.
_demo_clean_up() {
  trap '' INT TERM HUP
  if [ -n "$_demo_sim" ]; then
    kill "$_demo_sim" 2>/dev/null || true
    local tries=50
    while kill -0 "$_demo_sim" 2>/dev/null; do
      if [ "$tries" -eq 0 ]; then
        kill -s KILL "$_demo_sim" 2>/dev/null || true
        break
      fi
      tries=$((tries - 1))
      sleep 0.1 || true
    done
    wait "$_demo_sim" 2>/dev/null || true
    _demo_sim=""
  fi
  if [ -n "$_demo_folder" ]; then
    rm -rf -- "$_demo_folder" || true
    _demo_folder=""
  fi
}

# _demo_pass_on <signal> <number>: the trap of INT, TERM and HUP. It notes
# the first signal and passes each on to the program while it runs (or, the
# program not started yet, leaves that to run_demo), and does nothing else:
# it neither waits nor exits, so a signal that comes while another's trap
# runs, or at any step of the script, cannot cut a step short. run_demo acts
# on what it noted. Once the program's subshell is about to start, it first
# leaves its mark (a redirection, no command), so that the mark is there
# before any signal it passes on reaches that subshell. Its status is always
# 0, for under set -e a failing trap would end the script there and then.
_demo_pass_on() {
  [ -n "$_demo_signalled" ] || _demo_signalled="$2"
  if [ -n "$_demo_told" ]; then
    { : >"$_demo_told.$_demo_signalled"; } 2>/dev/null || true
  fi
  if [ -n "$_demo_program" ]; then
    kill -s "$1" "$_demo_program" 2>/dev/null || true
  else
    [ -n "$_demo_untold" ] || _demo_untold="$1"
  fi
  return 0
}

# Between its traps and the program, the script runs no other command in the
# foreground and no command substitution: bash waits for those with a SIGINT
# handler of its own, and a SIGINT that comes as one of them ends (after a
# substitution's output has ended, always) is lost, its trap never run. It
# runs what it must in the background and waits with the wait builtin,
# which a signal's trap ends at once, and reads what they print with the
# read builtin (from a file, or from a process substitution's pipe, which
# read goes on reading after a trap). A child is waited for again only while
# kill -0 still finds it: bash may have lost the end of a child it was
# reaping as a trap came, and would then wait for it for ever.

# _demo_wait_for_end <pid>: waits until that child has ended (what it did is
# looked at, not its status, which bash may have lost).
_demo_wait_for_end() {
  while kill -0 "$1" 2>/dev/null; do
    wait "$1" || true
  done
}

# _demo_pause <seconds>: sleeps, or less if a signal's trap runs meanwhile.
_demo_pause() {
  sleep "$1" &
  local pid=$!
  wait "$pid" || true
  kill "$pid" 2>/dev/null || true
}

# _demo_read_simulator <file>: sets ready, pty1 and pty2 (run_demo's) from
# what the simulator has printed. Whole lines only: a line it is still
# writing is read on the next call.
_demo_read_simulator() {
  local line
  while IFS= read -r line; do
    case "$line" in
      "m1 pty "*) pty1="${line#m1 pty }" ;;
      "m2 pty "*) pty2="${line#m2 pty }" ;;
      ready*) ready=1 ;;
    esac
  done <"$1"
}

# _demo_end_if_signalled: once told to end, the script ends with the first
# signal's status (the exit trap cleans up).
_demo_end_if_signalled() {
  [ -z "$_demo_signalled" ] || exit $((128 + _demo_signalled))
}

# run_demo <bin folder> [program arguments...]: returns the program's status.
# Whatever the program's end, the simulator is stopped and the folder removed.
# SIGINT, SIGTERM and SIGHUP to the script are passed on to the program, which
# is waited for until it has ended (else it would go on, and save into the
# removed folder when its window closed); then the script ends with the first
# signal's status. Told to end before the program starts, it does not start it.
run_demo() {
  local bin="$1"
  shift
  trap _demo_clean_up EXIT
  trap '_demo_pass_on INT 2' INT
  trap '_demo_pass_on TERM 15' TERM
  trap '_demo_pass_on HUP 1' HUP
  # mktemp's whole output, byte for byte but the one line end it ends the
  # name with: the temp folder (TMPDIR) may hold line ends and blanks.
  local made=""
  { IFS= read -r -d '' made || true; } < <(mktemp -d -t veltrio-demo.XXXXXX)
  made="${made%$'\n'}"
  # A relative temp folder is made absolute, so that no path begins with "-"
  # and is read as an option, and the program's folders are absolute as it
  # needs them.
  case "$made" in
    "" | /*) ;;
    *) made="$PWD/$made" ;;
  esac
  # Only a folder mktemp made is ever the demo's, and so removed.
  if [ -z "$made" ] || [ -L "$made" ] || [ ! -d "$made" ]; then
    _demo_end_if_signalled
    echo "No folder could be made for the demo's settings." >&2
    return 1
  fi
  _demo_folder="$made"
  local demo="$_demo_folder"
  # Made here, so that they are there to read however soon that is.
  : >"$demo/modsim.out"
  : >"$demo/modsim.err"
  "$bin/modsim" --product QM7380 --pty --switch normal --second-pty --second-switch normal \
    --save-ee "$demo/module1.ee" --second-save-ee "$demo/module2.ee" \
    </dev/null >"$demo/modsim.out" 2>"$demo/modsim.err" &
  _demo_sim=$!
  # Until the simulator says it is ready or ends; the bound only stops a
  # simulator that hangs.
  local i ready="" pty1="" pty2=""
  for ((i = 0; i < 300; i++)); do
    [ -z "$_demo_signalled" ] || break
    _demo_read_simulator "$demo/modsim.out"
    [ -z "$ready" ] || break
    kill -0 "$_demo_sim" 2>/dev/null || break
    _demo_pause 0.1
  done
  _demo_end_if_signalled
  _demo_read_simulator "$demo/modsim.out"
  if [ -z "$pty1" ] || [ -z "$pty2" ]; then
    local why=""
    { IFS= read -r -d '' why || true; } <"$demo/modsim.err"
    echo "The module simulator did not start: ${why%$'\n'}" >&2
    _demo_end_if_signalled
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
    mkdir -m 0700 -- "$runtime" &
    _demo_wait_for_end "$!"
    if [ ! -d "$runtime" ]; then
      _demo_end_if_signalled
      return 1
    fi
  fi
  echo "Demo: a simulated QM7380 on COM1 ($pty1) for Port 1 and one on COM2 ($pty2) for Port 2;"
  echo "the second also answers at 00 A8 3C 0F 0F 0F through the air."
  echo "Settings for this run only: $demo"
  # From here on the traps leave their mark before they pass a signal on.
  _demo_told="$demo/told"
  _demo_end_if_signalled
  # In the background, so that a signal to the script is handled while the
  # program runs; with the script's input, and taking SIGINT and SIGQUIT as
  # a program in the foreground does (Ctrl+C in the terminal still ends it).
  # Until it has reset them, the subshell has the script's traps, and a
  # signal that reaches it then is lost; and once it has, bash still takes
  # SIGINT itself until the exec, and loses one that comes just before it.
  # So the subshell execs a new bash, which takes every signal by default
  # (it reads no startup file), and that one looks for a mark before it
  # starts the program: a signal passed on to the subshell was marked before
  # it was sent, so either it reaches the new bash (or the program) and has
  # its usual effect, or it was sent before that looked, and the mark is
  # found. Then it ends with that signal's status and starts nothing.
  (
    trap - INT QUIT TERM HUP
    XDG_CONFIG_HOME="$demo" XDG_RUNTIME_DIR="$runtime" exec "$BASH" --posix -c '
      for told in "$1".*; do
        [ ! -e "$told" ] || exit $((128 + ${told#"$1".}))
      done
      shift
      exec "$@"' bash "$_demo_told" "$bin/veltrio-oem" "$@"
  ) <&0 &
  _demo_program=$!
  if [ -n "$_demo_untold" ]; then
    kill -s "$_demo_untold" "$_demo_program" 2>/dev/null || true
  fi
  # A signal's trap ends a wait early; the program is waited for again until
  # it has ended.
  local status
  while :; do
    status=0
    wait "$_demo_program" || status=$?
    kill -0 "$_demo_program" 2>/dev/null || break
  done
  _demo_program=""
  _demo_end_if_signalled
  return "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/common.sh"
  [ $# -ge 1 ] || { echo "usage: bash scripts/demo.sh <bin folder> [program arguments...]" >&2; exit 2; }
  run_demo "$@"
fi
