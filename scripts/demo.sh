# Sourced by scripts/run for "--demo": starts the module simulator with two
# QM7380 modules, one on each of two pseudo-terminals (COM1 for Port 1, COM2
# for Port 2) with their Program/Normal switches on Normal, and the program
# connected to them with a throwaway settings folder: Read Radio and Write
# Radio work at once (the second module also through the air), and so does a
# range test from Port 1 to Port 2. The user's own settings are not touched.
# On its own, "bash scripts/demo.sh <bin folder> [program arguments...]" does
# the same with the program and simulator of that build folder.

# run_demo <bin folder> [program arguments...]: returns the program's status.
# Whatever the program's end, the simulator is stopped and the folder removed.
run_demo() {
  local bin="$1"
  shift
  local demo
  demo="$(mktemp -d -t veltrio-demo.XXXXXX)"
  "$bin/modsim" --product QM7380 --pty --switch normal --second-pty --second-switch normal \
    --save-ee "$demo/module1.ee" --second-save-ee "$demo/module2.ee" \
    </dev/null >"$demo/modsim.out" 2>"$demo/modsim.err" &
  local sim=$!
  # The simulator ends on this signal, so its status (143) is no fault: it
  # must not stop the clean-up (set -e holds here too), nor change the
  # status the script ends with, which is the program's.
  # shellcheck disable=SC2064
  trap "kill $sim 2>/dev/null; wait $sim 2>/dev/null || true; rm -rf '$demo'" EXIT
  # Until the simulator says it is ready or ends; the bound only stops a
  # simulator that hangs.
  local i
  for i in $(seq 1 300); do
    grep -q '^ready' "$demo/modsim.out" && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
  done
  local pty1 pty2
  pty1="$(sed -n 's/^m1 pty //p' "$demo/modsim.out")"
  pty2="$(sed -n 's/^m2 pty //p' "$demo/modsim.out")"
  if [ -z "$pty1" ] || [ -z "$pty2" ]; then
    echo "The module simulator did not start: $(cat "$demo/modsim.err")" >&2
    return 1
  fi
  {
    printf '[Ports]\nCOM1=%s\nCOM2=%s\n\n' "$pty1" "$pty2"
    printf '[Options]\nNewProduct=2\n\n'
    printf '[Settings]\nPort2Enabled=1\n'
    printf 'PingTestSelection0=True\nPingTestSelection1=False\nPingTestSelection2=False\n'
    printf 'PingTestSelection3=False\nPingTestSelection4=False\nPingTestSelection5=False\n'
  } >"$demo/Veltrio OEM.exe.ini"
  echo "Demo: a simulated QM7380 on COM1 ($pty1) for Port 1 and one on COM2 ($pty2) for Port 2;"
  echo "the second also answers at 00 A8 3C 0F 0F 0F through the air."
  echo "Settings for this run only: $demo"
  XDG_CONFIG_HOME="$demo" "$bin/veltrio-oem" "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/common.sh"
  [ $# -ge 1 ] || { echo "usage: bash scripts/demo.sh <bin folder> [program arguments...]" >&2; exit 2; }
  run_demo "$@"
fi
