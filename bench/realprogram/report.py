#!/usr/bin/python3
"""Turns one run of bench/realprogram/run into figures: per phase and thread the processor time, the
allocations and the contended mutex waits the preloaded counter saw; where the audio thread's
allocations and waits come from; and the longest silent stretch of the recording while playing.

Usage: report.py RUN_FOLDER SOURCE_FOLDER
"""

import bisect
import json
import os
import re
import subprocess
import sys
import wave
from array import array
from collections import defaultdict

AUDIO_THREAD = "JUCE ALSA"
TIMER_THREAD = "JUCE Timer"
SOUND_SERVER_LIBS = ("libpulse", "libasound", "pulseaudio", "libpulsecommon", "libasound_module")


def read_snapshot(path):
    threads, sites = {}, []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "thread":
                index, tid, name = int(parts[1]), int(parts[2]), parts[3]
                allocs, waits, wait_ns, longest, over50, over100 = map(int, parts[4:10])
                threads[index] = dict(tid=tid, name=name, allocs=allocs, waits=waits, wait_ns=wait_ns,
                                      longest=longest, over50=over50, over100=over100)
            elif parts[0] == "site":
                sites.append(dict(kind=parts[1], thread=int(parts[2]), count=int(parts[3]), longest=int(parts[4]),
                                  frames=[int(a, 16) for a in parts[5:] if a.startswith("0x")]))
    return threads, sites


def read_maps(path):
    maps = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 6 or not fields[5].startswith("/"):
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            maps.append((start, end, int(fields[2], 16), fields[5]))
    maps.sort()
    bases = {}
    for start, _, offset, path in maps:
        if offset == 0 and path not in bases:
            bases[path] = start
    return maps, bases


class Resolver:
    """Source line of a return address, by the object it lies in and addr2line."""

    def __init__(self, maps_path, source_folder):
        self.maps, self.bases = read_maps(maps_path)
        self.starts = [m[0] for m in self.maps]
        self.source_folder = os.path.realpath(source_folder)
        self.cache = {}

    def locate(self, address):
        i = bisect.bisect_right(self.starts, address) - 1
        if i < 0 or address >= self.maps[i][1]:
            return None, 0
        path = self.maps[i][3]
        return path, address - self.bases.get(path, self.maps[i][0])

    def resolve(self, addresses):
        """(object, function, file:line) for each address, resolved with one addr2line per object."""
        wanted = defaultdict(set)
        for a in addresses:
            path, relative = self.locate(a)
            if path is not None and (path, relative) not in self.cache:
                wanted[path].add(relative)
        for path, relatives in wanted.items():
            relatives = sorted(relatives)
            try:
                out = subprocess.run(["addr2line", "-f", "-C", "-e", path] + [hex(r - 1) for r in relatives],
                                     capture_output=True, text=True, timeout=120).stdout.splitlines()
            except (OSError, subprocess.TimeoutExpired):
                out = []
            for k, r in enumerate(relatives):
                function = out[2 * k] if 2 * k < len(out) else "??"
                where = out[2 * k + 1] if 2 * k + 1 < len(out) else "??"
                self.cache[(path, r)] = (path, function, where)
        result = []
        for a in addresses:
            path, relative = self.locate(a)
            result.append(self.cache.get((path, relative), (path or "?", "??", "??")))
        return result

    def owner(self, frame):
        path, function, where = frame
        base = os.path.basename(path or "")
        if any(base.startswith(lib) for lib in SOUND_SERVER_LIBS):
            return "sound server client"
        if where.startswith(self.source_folder + "/src/"):
            return "project"
        if "/juce/modules/" in where or "juce_" in os.path.basename(where.split(":")[0]):
            return "framework"
        return "system"

    def attribute(self, frames):
        """Whose code made the call: the project's when any frame is in its sources; otherwise the sound
        server's client library when it is on the stack; otherwise the framework's or the system's."""
        owners = [self.owner(f) for f in frames]
        for kind in ("project", "sound server client", "framework"):
            if kind in owners:
                return kind
        return "system"

    def first_own_frame(self, frames):
        for f in frames:
            if self.owner(f) in ("project", "framework"):
                return f"{f[1]} ({os.path.relpath(f[2], self.source_folder) if f[2].startswith(self.source_folder) else f[2]})"
        return f"{frames[0][1]} ({os.path.basename(frames[0][0])})" if frames else "?"


def read_cpu(path):
    with open(path) as f:
        data = json.load(f)
    return data["time"], {int(k): v for k, v in data["threads"].items()}


def silences(path, start_s):
    """The recording's stretches of digital silence of 10 ms or more after start_s, as (start s, length s,
    abrupt). A stretch is abrupt when the sound stops with a jump: the synthesiser's notes fall over 80 ms,
    so only audio cut off (a block that came too late) stops at once. How it resumes tells nothing: some
    sounds start within a millisecond."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        if width != 2:
            return []
        w.setpos(min(w.getnframes(), int(start_s * rate)))
        samples = array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    frames = len(samples) // channels
    quiet, jump, edge = 2, 328, 4  # 16-bit steps: digital silence; a jump of 1 % of full scale within 4 frames
    level = [max(abs(samples[i * channels + c]) for c in range(channels)) for i in range(frames)]
    found, i = [], 0
    while i < frames:
        if level[i] > quiet:
            i += 1
            continue
        j = i
        while j < frames and level[j] <= quiet:
            j += 1
        if j - i >= 0.01 * rate:
            before = max(level[max(0, i - edge):i], default=0)
            found.append((start_s + i / rate, (j - i) / rate, before >= jump))
        i = j
    return found


# The server notes the start of each underrun with the stream's name; the run's own silent stream
# that keeps the null sink running is not the program's.
UNDERRUN = re.compile(r"\(\s*([0-9.]+)\|.*underrun of '([^']*)'")
KEEPALIVE_STREAM = "kestro-realprogram-keepalive"


def underrun_times(path, first_line, last_line):
    """The sound server's clock (seconds since it started) at each start of an underrun of the
    program's stream between two points of its log; None without a log."""
    try:
        with open(path, errors="replace") as f:
            lines = f.readlines()[first_line:last_line]
    except OSError:
        return None
    times = []
    for line in lines:
        m = UNDERRUN.match(line)
        if m and m.group(2) != KEEPALIVE_STREAM:
            times.append(float(m.group(1)))
    return times



def action_before(actions, t):
    """The last action of the drive sent at or before t (seconds since the sound server started)."""
    earlier = [a for a in actions if a[0] <= t]
    return earlier[-1] if earlier else None


def main():
    run_folder, source_folder = sys.argv[1], sys.argv[2]
    with open(os.path.join(run_folder, "phases.json")) as f:
        phases = json.load(f)

    snapshots = {p["name"]: read_snapshot(os.path.join(run_folder, f"counter.{p['snapshot']}"))
                 for p in phases["points"]}
    cpu = {p["name"]: read_cpu(os.path.join(run_folder, f"cpu.{p['name']}.json")) for p in phases["points"]}
    # The message thread is the process's main thread, named after the program.
    message_thread = phases.get("message_thread", "Kestro")
    own_threads = (message_thread, TIMER_THREAD)

    # A thread is told by the name it ends with: it may have named itself after its first events.
    final_names = {i: t["name"] for i, t in snapshots[phases["points"][-1]["name"]][0].items()}
    final_cpu_names = {tid: info["name"] for tid, info in cpu[phases["points"][-1]["name"]][1].items()}

    summary = {}
    print(f"Run {os.path.basename(run_folder)}")
    for phase in phases["phases"]:
        a, b = phase["from"], phase["to"]
        (t0, cpu0), (t1, cpu1) = cpu[a], cpu[b]
        seconds = t1 - t0
        threads_a, _ = snapshots[a]
        threads_b, _ = snapshots[b]
        print(f"\n{phase['title']} ({seconds:.1f} s)")
        print(f"  {'thread':<18}{'cpu %':>8}{'allocs/s':>11}{'waits':>8}{'longest µs':>12}{'>50µs':>7}{'>100µs':>8}")
        rows = defaultdict(lambda: dict(cpu=0.0, allocs=0, waits=0, longest=0, over50=0, over100=0))
        for tid, info in cpu1.items():
            before = cpu0.get(tid, {"ns": 0})
            rows[final_cpu_names.get(tid, info["name"])]["cpu"] += (info["ns"] - before["ns"]) / 1e9 / seconds * 100.0
        for index, t in threads_b.items():
            before = threads_a.get(index, dict(allocs=0, waits=0, over50=0, over100=0))
            row = rows[final_names.get(index, t["name"]) or "?"]
            row["allocs"] += t["allocs"] - before["allocs"]
            row["waits"] += t["waits"] - before["waits"]
            row["longest"] = max(row["longest"], t["longest"])  # the counter keeps it per snapshot
            row["over50"] += t["over50"] - before["over50"]
            row["over100"] += t["over100"] - before["over100"]
        for name, row in sorted(rows.items(), key=lambda kv: -kv[1]["cpu"]):
            if row["cpu"] < 0.05 and row["allocs"] == 0 and row["waits"] == 0:
                continue
            print(f"  {name[:17]:<18}{row['cpu']:>8.2f}{row['allocs'] / seconds:>11.1f}{row['waits']:>8}"
                  f"{row['longest'] / 1000:>12.1f}{row['over50']:>7}{row['over100']:>8}")
        own_cpu = sum(rows[n]["cpu"] for n in own_threads if n in rows)
        message = rows.get(message_thread, {}).get("allocs", 0) / seconds
        print(f"  program's own threads (message + timer): {own_cpu:.2f} % of a core; "
              f"message thread allocations {message:.0f}/s")
        summary[phase["key"]] = dict(own_cpu=own_cpu, message_allocs_per_s=message, audio=dict(rows.get(AUDIO_THREAD, {})))

    if "driven" not in {p["name"] for p in phases["points"]}:
        # A run that did not play: the idle figures are all there is.
        with open(os.path.join(run_folder, "summary.json"), "w") as f:
            json.dump(summary, f, indent=1)
        return

    # Where the audio thread's allocations and waits come from, over the whole run.
    last = phases["points"][-1]
    threads, sites = snapshots[last["name"]]
    audio_indexes = {i for i, t in threads.items() if t["name"] == AUDIO_THREAD}
    resolver = Resolver(os.path.join(run_folder, f"counter.{last['snapshot']}.maps"), source_folder)
    audio_sites = [s for s in sites if s["thread"] in audio_indexes]
    resolved = resolver.resolve(sorted({a for s in audio_sites for a in s["frames"]}))
    by_address = dict(zip(sorted({a for s in audio_sites for a in s["frames"]}), resolved))
    owners = defaultdict(lambda: dict(allocs=0, waits=0, longest=0, over100=0))
    places = defaultdict(lambda: dict(count=0, longest=0))
    for s in audio_sites:
        frames = [by_address[a] for a in s["frames"]]
        who = resolver.attribute(frames)
        entry = owners[who]
        if s["kind"] == "alloc":
            entry["allocs"] += s["count"]
        else:
            entry["waits"] += s["count"]
        place = places[(s["kind"], who, resolver.first_own_frame(frames))]
        place["count"] += s["count"]
    print(f"\nAudio thread ({AUDIO_THREAD}), whole run, by whose code made the call:")
    for who, e in sorted(owners.items()):
        print(f"  {who:<20} allocations {e['allocs']:>7}   contended waits {e['waits']:>6}")
    for (kind, who, where), p in sorted(places.items(), key=lambda kv: -kv[1]["count"])[:12]:
        print(f"    {kind:<5} {who:<20} {p['count']:>7}  {where}")

    # The audio thread's longest wait, the sound server's client library apart: each snapshot keeps
    # the longest of each site since the one before.
    longest_own = 0
    for point in phases["points"][1:]:
        _, point_sites = snapshots[point["name"]]
        waits = [s for s in point_sites if s["thread"] in audio_indexes and s["kind"] == "wait"]
        frames_of = dict(zip(sorted({a for s in waits for a in s["frames"]}),
                             resolver.resolve(sorted({a for s in waits for a in s["frames"]}))))
        for s in waits:
            if resolver.attribute([frames_of[a] for a in s["frames"]]) != "sound server client":
                longest_own = max(longest_own, s["longest"])
    print(f"\nAudio thread's longest wait, the sound server's client library apart: {longest_own / 1000:.1f} µs")

    gap = None
    recording = os.path.join(run_folder, "recording.wav")
    if os.path.exists(recording):
        found = silences(recording, phases.get("recording_skip_s", 1.0))
        cut = [length for _, length, abrupt in found if abrupt]
        gap = max(cut, default=0.0)
        rests = max((length for _, length, abrupt in found if not abrupt), default=0.0)
        print(f"\nRecording while playing: {len(cut)} gaps where the sound was cut off, the longest "
              f"{gap * 1000:.0f} ms (the riffs' own rests, up to {rests * 1000:.0f} ms, apart)")
    points = {p["name"]: p for p in phases["points"]}
    dry = underrun_times(os.path.join(run_folder, "pulseaudio.log"),
                         points["playing"]["server_log_lines"], points["driven"]["server_log_lines"])
    underruns = None if dry is None else len(dry)
    if underruns is not None:
        print(f"Sound server: the program's stream ran dry {underruns} times while playing")
    # When it ran dry, against what the drive had just done.
    actions = []
    actions_path = os.path.join(run_folder, "actions.log")
    if os.path.exists(actions_path):
        with open(actions_path) as f:
            for line in f:
                when, _, what = line.strip().partition(" ")
                actions.append((float(when), what))
    for t in dry or []:
        last_action = action_before(actions, t)
        after = f", {t - last_action[0]:.2f} s after {last_action[1]}" if last_action else ""
        print(f"  ran dry at {t:.2f} s{after}")

    summary["audio_project_allocs"] = owners.get("project", {}).get("allocs", 0)
    summary["audio_longest_wait_us_without_sound_server"] = longest_own / 1000
    summary["longest_gap_ms"] = None if gap is None else gap * 1000
    summary["server_underruns"] = underruns
    with open(os.path.join(run_folder, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)


if __name__ == "__main__":
    main()
