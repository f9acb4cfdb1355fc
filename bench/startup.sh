#!/usr/bin/env bash
# Start-up against a bare Qt window that shows one label in the same Chinese font,
# and against GTK games, on a private Xvfb with no window manager. The programs take
# turns run after run, so that a busy moment of the machine falls on all of them.
# For each: the median time from the start of the process to its first window
# mapped, and the median PSS one second after the start.
#   bench/startup.sh BUILD_DIR RUNS [NAME=PROGRAM ...]
# Each NAME=PROGRAM adds a program to compare, such as another build of the game.
set -euo pipefail
build=$1
runs=$2
shift 2
mapwait="$build/bench/mapwait"

names=(game bare)
commands=("$build/ui/guessnumber" "$build/bench/barewindow")
for extra in "$@"; do
    names+=("${extra%%=*}")
    commands+=("${extra#*=}")
done
for peer in gnome-mastermind gnome-2048 gnome-sudoku gnome-tetravex; do
    path=/usr/games/$peer
    [ -x "$path" ] || path=$(command -v "$peer" || true)
    [ -n "$path" ] && [ -x "$path" ] || continue
    names+=("$peer")
    commands+=("$path")
done

for n in $(seq 60 89); do [ -e /tmp/.X$n-lock ] || break; done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
results=$(mktemp)
trap 'kill $xvfb 2>/dev/null; rm -f "$results"' EXIT
export DISPLAY=:$n
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One session bus for all, as on a desktop; every program starts in a fresh home
# so that none finds saved settings or a running instance of itself.
export RESULTS=$results MAPWAIT=$mapwait RUNS=$runs
export NAMES="${names[*]}"
printf '%s\n' "${commands[@]}" > "$results.commands"
dbus-run-session -- bash -c '
    mapfile -t commands < "$RESULTS.commands"
    read -r -a names <<< "$NAMES"
    for run in $(seq "$RUNS"); do
        for i in "${!names[@]}"; do
            home=$(mktemp -d)
            out=$(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
                  XDG_RUNTIME_DIR=$home "$MAPWAIT" "${commands[$i]}" 2>/dev/null) || out="- -"
            rm -rf "$home"
            echo "${names[$i]} $out" >> "$RESULTS"
            sleep 0.3
        done
    done'
rm -f "$results.commands"

echo "$(date +%F), $(nproc) cores, $runs runs each; median of: first window mapped (ms), PSS at 1 s (KiB)"
awk -v order="${names[*]}" '
    $2 != "-" { n[$1]++; map[$1, n[$1]] = $2; pss[$1, n[$1]] = $3 }
    function median(a, name, count,   i, j, t, v) {
        for (i = 1; i <= count; i++) v[i] = a[name, i]
        for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++)
            if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
    }
    END {
        split(order, names, " ")
        bm = median(map, "bare", n["bare"]); bp = median(pss, "bare", n["bare"])
        printf "%-18s %10s %8s %10s %8s\n", "program", "mapped ms", "ratio", "PSS KiB", "ratio"
        for (k = 1; k in names; k++) {
            p = names[k]
            if (!n[p]) { printf "%-18s did not map a window\n", p; continue }
            m = median(map, p, n[p]); s = median(pss, p, n[p])
            printf "%-18s %10.1f %7.2fx %10d %7.2fx\n", p, m, m / bm, s, s / bp
        }
    }' "$results"
