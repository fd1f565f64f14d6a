# Sourced by scripts/run for "--demo": starts the module simulator with two
# QM7380 modules (the second reached through the air) on a pseudo-terminal,
# and the program connected to it with a throwaway settings folder, so Read
# Radio and Write Radio work at once. The user's own settings are not touched.

# run_demo <bin folder> [program arguments...]
run_demo() {
  local bin="$1"
  shift
  local demo
  demo="$(mktemp -d -t veltrio-demo.XXXXXX)"
  "$bin/modsim" --product QM7380 --pty --second-module \
    --save-ee "$demo/module1.ee" --second-save-ee "$demo/module2.ee" \
    </dev/null >"$demo/modsim.out" 2>"$demo/modsim.err" &
  local sim=$!
  # shellcheck disable=SC2064
  trap "kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf '$demo'" EXIT
  local i
  for i in $(seq 1 50); do
    grep -q '^ready' "$demo/modsim.out" && break
    sleep 0.1
  done
  local pty
  pty="$(sed -n 's/^m1 pty //p' "$demo/modsim.out")"
  if [ -z "$pty" ]; then
    echo "The module simulator did not start: $(cat "$demo/modsim.err")" >&2
    return 1
  fi
  printf '[Ports]\nCOM1=%s\n\n[Options]\nNewProduct=2\n' "$pty" >"$demo/Veltrio OEM.exe.ini"
  echo "Demo: a simulated QM7380 on COM1 ($pty), a second one at 00 A8 3C 0F 0F 0F through the air."
  echo "Settings for this run only: $demo"
  XDG_CONFIG_HOME="$demo" "$bin/veltrio-oem" "$@"
}
