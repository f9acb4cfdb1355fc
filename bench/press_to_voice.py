#!/usr/bin/env python3
"""Plays the game with xdotool while Orca listens, and times each OK press
from the key going down to the answer reaching the voice (see
press-to-voice.sh, which starts the session and the game).

  press_to_voice.py WORK PRESSES

WORK holds spoken.txt (one "EPOCH SPOKEN: text" line per utterance) and
orca.debug; presses.txt is written there. Prints the median and the range of
the answers' times, what the voice got between a press and its answer, and how
many events Orca handled before it got to the answer."""

import datetime
import os
import random
import re
import statistics
import subprocess
import sys
import time

ANSWER = re.compile(r"答案是")
NO_GAME = re.compile(r"請先按新遊戲")
GAME_OVER = re.compile(r"答對了|答錯了")
BOX_TIME = re.compile(r"所花時間")
SEED = 22


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def spoken(work, since=0.0):
    """The voice's utterances at or after `since`, as (epoch, text)."""
    items = []
    with open(os.path.join(work, "spoken.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^(\d+\.\d+) SPOKEN: (.*)$", line)
            if m:
                items.append([float(m.group(1)), m.group(2)])
            elif items:  # an utterance of several lines
                items[-1][1] += " / " + line
    return [(t, s) for t, s in items if t >= since]


def wait_for(work, since, pattern, timeout):
    end = time.time() + timeout
    while time.time() < end:
        for t, s in spoken(work, since):
            if pattern.search(s):
                return t, s
        time.sleep(0.05)
    return None


def orca_events(work):
    """(epoch, event) for each event Orca took from its queue, from its debug log."""
    path = os.path.join(work, "orca.debug")
    if not os.path.exists(path):
        return []
    today = datetime.date.today()
    events = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^(\d\d):(\d\d):(\d\d)\.(\d+) - EVENT MANAGER: Dequeued (object:\S+|window:\S+)(.*)$", line)
            if not m:
                continue
            h, mi, s, frac = m.group(1, 2, 3, 4)
            stamp = datetime.datetime(today.year, today.month, today.day, int(h), int(mi), int(s),
                                      int(frac.ljust(6, "0")[:6])).timestamp()
            events.append((stamp, m.group(5) + m.group(6)))
    return events


def is_answer_event(event):
    return "announcement" in event or ("showing" in event and "notification" in event)


def main():
    work, wanted = sys.argv[1], int(sys.argv[2])
    rng = random.Random(SEED)
    started = wait_for(work, 0.0, re.compile(r"請先按新遊戲"), 40)
    if not started:
        print("the game's first line was never heard: is Orca running?", file=sys.stderr)
        return 1
    time.sleep(1.0)

    timed = []   # (press, answer time, answer text, utterances in between)
    ends = []    # (press, [(time, text)...])
    missed = []  # new games that did not start: what the voice got from F10 on
    first_game = True
    games = 0
    while len(timed) < wanted:
        games += 1
        started = time.time()
        xdo("key", "F10")
        time.sleep(1.2)
        xdo("key", "Return")
        time.sleep(1.5)
        xdo("key", "Tab" if first_game else "shift+Tab")
        first_game = False
        time.sleep(1.0)
        for guess_number in range(10):
            guess = "".join(rng.sample("0123456789", 4))
            xdo("type", "--delay", "60", guess)
            time.sleep(0.5)
            xdo("key", "Tab")
            time.sleep(1.5)
            press = time.time()
            xdo("key", "space")
            heard = wait_for(work, press, ANSWER, 10)
            time.sleep(1.5)
            after = spoken(work, press)
            if guess_number == 0 and any(NO_GAME.search(s) for _, s in after):
                # 新遊戲 did not take: say so, and start the game again.
                missed.append([s for _, s in spoken(work, started)])
                break
            if any(GAME_OVER.search(s) for _, s in after):
                wait_for(work, press, BOX_TIME, 10)
                time.sleep(2.0)
                ends.append((press, spoken(work, press)))
                xdo("key", "Return")
                time.sleep(1.5)
                break
            if heard:
                between = [s for t, s in after if t < heard[0]]
                timed.append((press, heard[0], heard[1], between))
            else:
                timed.append((press, None, "", [s for _, s in after]))
            if len(timed) >= wanted:
                break
            xdo("key", "shift+Tab")
            time.sleep(1.0)

    events = orca_events(work)
    with open(os.path.join(work, "presses.txt"), "w", encoding="utf-8") as out:
        delays = []
        behind = []
        for press, answer, text, between in timed:
            if answer is None:
                out.write(f"{press:.3f} no answer heard; voice got {between}\n")
                continue
            delay = (answer - press) * 1000
            delays.append(delay)
            # Events Orca took from its queue after the key and before the answer.
            queue = [e for t, e in events if press <= t <= answer]
            before = []
            for e in queue:
                if is_answer_event(e):
                    break
                before.append(e)
            behind.append(len(before))
            out.write(f"{press:.3f} {delay:7.1f} ms  events before: {len(before)}  "
                      f"voice before: {between}  answer: {text}\n")
            for e in before:
                out.write(f"    {e}\n")
        for press, heard in ends:
            out.write(f"{press:.3f} game end:\n")
            for t, s in heard:
                out.write(f"    +{(t - press) * 1000:7.1f} ms {s}\n")

    print(f"{games} games, {len(timed)} answers timed, seed {SEED}")
    if delays:
        print(f"press to voice: median {statistics.median(delays):.0f} ms, "
              f"range {min(delays):.0f}-{max(delays):.0f} ms, "
              f"mean {statistics.mean(delays):.0f} ms")
    missing = sum(1 for p in timed if p[1] is None)
    if missing:
        print(f"no answer heard after {missing} presses")
    # What the voice got between the key and the answer's words, besides the
    # key's echo and the word "notification" that Orca says first.
    echo = ("空白", "space")
    role = ("通知", "通知.", "notification", "notification.")
    others = [b for p in timed if p[1] is not None for b in p[3]
              if b.strip() not in echo + role]
    print(f"voice before the answer, besides the key's echo and the role word: "
          f"{others if others else 'nothing'}")
    told = [(p[1] - p[0]) * 1000 for p in timed if p[1] is not None]
    first = []
    for press, answer, _, between in timed:
        if answer is None:
            continue
        starts = [t for t, s in spoken(work, press) if t <= answer and s.strip() not in echo]
        first.append((min(starts) - press) * 1000 if starts else (answer - press) * 1000)
    if first:
        print(f"press to the first word of the answer (its role word, if any): median "
              f"{statistics.median(first):.0f} ms, range {min(first):.0f}-{max(first):.0f} ms")
    if behind:
        print(f"events Orca handled after the key and before the answer: median "
              f"{statistics.median(behind):.0f}, range {min(behind)}-{max(behind)}")
    for press, heard in ends:
        print("game end: " + " | ".join(f"+{(t - press) * 1000:.0f} ms {s}" for t, s in heard))
    for heard in missed:
        print("new game not started; the voice from F10 on: " + " | ".join(heard))
    return 0 if delays and not missing else 1


if __name__ == "__main__":
    sys.exit(main())
