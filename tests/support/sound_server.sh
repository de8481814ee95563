# SPDX-License-Identifier: MIT
# A sound server of the test's own, for the tests that play through one (the sync test, the page
# in Firefox): sourced by them.
#   sound_server_start KIND DIR   KIND pipewire (PipeWire, WirePlumber and pipewire-pulse) or
#                                 pulseaudio; DIR a new folder: its runtime folder, session bus,
#                                 configuration and logs. A null sink "snv_null" is the default.
#   sound_server_stop             ends what sound_server_start started, by its process ids.
# Both export what clients need (XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER); the
# two servers never share a runtime folder, since both would answer on its pulse socket.

sound_server_pids=()

sound_server_start() {
  local kind=$1 dir=$2
  mkdir -p "$dir/run" "$dir/config" "$dir/home"
  chmod 700 "$dir/run"
  export XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config HOME=$dir/home
  # A session bus of our own: the servers look for one, and must not reach a desktop's.
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$dir/run/bus")
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  sound_server_pids+=("$(sed -n 2p <<<"$bus")")
  export PULSE_SERVER=unix:$dir/run/pulse/native
  case $kind in
    pipewire)
      # The graph at the demo's own rate, so nothing is resampled between it and the monitor.
      mkdir -p "$dir/config/pipewire/pipewire.conf.d"
      printf 'context.properties = { default.clock.rate = 44100 }\n' \
        >"$dir/config/pipewire/pipewire.conf.d/rate.conf"
      pipewire >"$dir/pipewire.log" 2>&1 &
      sound_server_pids+=($!)
      wireplumber >"$dir/wireplumber.log" 2>&1 &
      sound_server_pids+=($!)
      pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
      sound_server_pids+=($!)
      ;;
    pulseaudio)
      cat >"$dir/default.pa" <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=snv_null rate=44100
set-default-sink snv_null
PA
      pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$dir/pulseaudio.log" &
      sound_server_pids+=($!)
      ;;
    *) echo "sound_server_start: unknown server $kind" >&2; return 2 ;;
  esac
  local tries
  for tries in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! pactl info >/dev/null 2>&1; then
    echo "sound_server_start: $kind did not answer (logs in $dir)" >&2
    return 1
  fi
  if [ "$kind" = pipewire ]; then
    # pipewire-pulse answers before the session manager has set up what a module needs.
    for tries in $(seq 50); do
      pactl load-module module-null-sink sink_name=snv_null rate=44100 >/dev/null 2>&1 && break
      sleep 0.1
    done
    pactl set-default-sink snv_null 2>/dev/null || true
  fi
  for tries in $(seq 50); do
    [ "$(pactl get-default-sink 2>/dev/null)" = snv_null ] && return 0
    sleep 0.1
  done
  echo "sound_server_start: $kind has no null sink (logs in $dir)" >&2
  return 1
}

sound_server_stop() {
  local i pid
  # Clients first, bus last, each waited for so that the next server finds its folder free.
  for ((i = ${#sound_server_pids[@]} - 1; i >= 0; --i)); do
    pid=${sound_server_pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  sound_server_pids=()
}
