#!/usr/bin/env bash
# How long a screen reader user waits for the answer to an OK press: from the
# key press on 確定 to the moment the answer is handed to the voice, with the
# Orca of this machine, in the players' locale (zh_TW.UTF-8), on a private
# virtual X server with its own session and accessibility bus. The voice is
# speech-dispatcher's generic module with a command that writes the time and
# the text it is given (what the listen tool calls the capture mode), so what
# is measured is the screen reader's and the game's share, not a synthesizer's.
#   bench/press-to-voice.sh PROGRAM [PRESSES] [KEEP_DIR]
# Plays games of counted guesses (distinct digits, from a fixed seed) until
# PRESSES answers have been timed; the press that ends a game is reported on
# its own. KEEP_DIR, when given, receives Orca's debug log and the voice's
# record. Needs orca, speech-dispatcher, openbox, xvfb, x11-utils, xdotool,
# at-spi2-core, dbus-x11, locales (localedef) and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
presses=${2:-30}
keep=${3:-}
lang=zh_TW.UTF-8

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp "$work"/orca.debug "$work"/spoken.txt "$work"/presses.txt "$keep"/ 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/.config/speech-dispatcher/modules" "$work/locale"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/home/.asoundrc"
localedef -i "${lang%%.*}" -f UTF-8 "$work/locale/$lang" >/dev/null 2>&1 ||
    { echo "cannot build the locale $lang (Debian's locales package has its sources)" >&2; exit 2; }
# Debian's own speech-dispatcher settings (punctuation and symbols as a player
# has them) with the recording voice as the only module.
grep -v -E '^\s*#|^\s*$' /etc/speech-dispatcher/speechd.conf |
    grep -v -E '^\s*(AudioOutputMethod|AddModule|DefaultModule)' \
        >"$work/home/.config/speech-dispatcher/speechd.conf"
printf 'AudioOutputMethod "alsa"\nAddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n' \
    >>"$work/home/.config/speech-dispatcher/speechd.conf"
cat >"$work/home/.config/speech-dispatcher/modules/capture.conf" <<CONF
GenericExecuteSynth "printf '%s SPOKEN: %s\\\\n' \"\\\$(date +%s.%N)\" \\'\\\$DATA\\' >> $work/spoken.txt"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "zh" "zh" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "zh" "MALE1" "zh"
DefaultVoice "zh"
CONF
: >"$work/spoken.txt"

# Xvfb picks a display number no other server uses.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(head -1 "$work/display")
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 2; }
for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "$(date +%F), $(nproc) cores, $(orca --version 2>/dev/null | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=:$n WORK=$work PROGRAM=$program PRESSES=$presses LANG=$lang LC_ALL=$lang \
    LOCPATH=$work/locale HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DRIVER=$here/press_to_voice.py \
    dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 & wm=$!
  # On a busy machine Orca now and then stalls while it starts; it is started
  # again until it has said it is on.
  for attempt in 1 2 3; do
    : >"$WORK/orca.debug"
    orca --debug-file "$WORK/orca.debug" >/dev/null 2>&1 & orca=$!
    for _ in $(seq 200); do
      grep -q "SPEECH OUTPUT" "$WORK/orca.debug" 2>/dev/null && break
      sleep 0.1
    done
    grep -q "SPEECH OUTPUT" "$WORK/orca.debug" && break
    echo "Orca did not start (attempt $attempt); starting it again" >&2
    kill $orca 2>/dev/null; sleep 1; kill -9 $orca 2>/dev/null
  done
  sleep 2
  "$PROGRAM" >/dev/null 2>&1 & app=$!
  status=0
  python3 "$DRIVER" "$WORK" "$PRESSES" || status=$?
  kill -INT $orca 2>/dev/null; sleep 2
  kill $app $wm $bus $orca 2>/dev/null
  exit $status
' 2>&1 | grep -v "^dbus-daemon"
status=${PIPESTATUS[0]}
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
