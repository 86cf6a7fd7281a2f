"""The benchmark's report (report.md, report.json) and chart (chart.png):
medians of alternating runs, set side by side as ratios, each against its
target."""
import json
import statistics

NAMES = {"launcher": "launcher", "engine": "engine alone", "chromium": "chromium --app"}
COLOURS = {"launcher": "#c8963e", "engine": "#9a9a9a", "chromium": "#5b7db1"}

# key, label, unit, target against the engine alone, target against chromium ("<=" both)
START_FIGURES = [("load", "time to the login page's load event", "s", 1.05, 0.6),
                 ("pss", "PSS of the tree after the login page loaded", "MB", 1.03, 0.5),
                 ("cpu", "CPU of the tree over 20 s idle", "s", None, 0.40)]
# key, label, unit, target against chromium, ">=" or "<="
GAME_FIGURES = [("fps", "frames per second", "fps", 1.0, ">="),
                ("cpu_per_frame", "CPU seconds of the tree per frame", "ms", None, "<="),
                ("pss", "PSS of the tree with the game running", "MB", 0.6, "<=")]
FORM_LABELS = {"auto": "engine's own renderer choice", "canvas": "forced 2D canvas"}
SOAK_PSS_GROWTH = 1.1
WAKEUPS_TARGET = 0.2
EXE_TARGET = 0.76 * 1.05      # today's size, with room for a few lines of code
BRIDGE_TARGET = 2.3 * 1.5     # today's ns per event, with room for noise


def stats(values):
    return min(values), statistics.median(values), max(values)


def triple(values, scale=1.0, digits=3):
    low, mid, high = stats([v * scale for v in values])
    return f"{low:.{digits}f} / {mid:.{digits}f} / {high:.{digits}f}"


def median(rows, key):
    return statistics.median(r[key] for r in rows) if rows else None


def ratio(a, b):
    return a / b if a is not None and b else None


def show(value, digits=2):
    return "–" if value is None else f"{value:.{digits}f}"


def verdict(value, target, sense="<="):
    if value is None or target is None:
        return None
    return value <= target if sense == "<=" else value >= target


def word(ok):
    return "–" if ok is None else ("yes" if ok else "NO")


def start_section(results, verdicts):
    lines = ["## Start-up and idle: the login page", "",
             "| figure | launcher | engine alone | chromium --app | launcher / engine | target | launcher / chromium | target | holds |",
             "|---|---|---|---|---|---|---|---|---|"]
    for key, label, unit, to_engine, to_chromium in START_FIGURES:
        cells = [triple([r[key] for r in results[k]]) if results.get(k) else "–" for k in ("launcher", "engine", "chromium")]
        lm, em, cm = (median(results.get(k), key) for k in ("launcher", "engine", "chromium"))
        re, rc = ratio(lm, em), ratio(lm, cm)
        oks = [ok for ok in (verdict(re, to_engine), verdict(rc, to_chromium)) if ok is not None]
        verdicts += oks
        lines.append(f"| {label} ({unit}) | {' | '.join(cells)} | {show(re)} | {'≤ ' + str(to_engine) if to_engine else '–'} "
                     f"| {show(rc)} | ≤ {to_chromium} | {word(all(oks) if oks else None)} |")
    wake = [r["wakeups"] for r in results["launcher"]]
    ok = statistics.median(wake) <= WAKEUPS_TARGET
    verdicts.append(ok)
    lines.append(f"| launcher GUI process wake-ups per second while idle | {triple(wake, digits=2)} | – | – | – | – | – "
                 f"| ≤ {WAKEUPS_TARGET}/s | {word(ok)} |")
    return lines


def game_section(game, engine_version, verdicts):
    lines = ["## The game page", "",
             f"A scene of 3000 moving sprites drawn by PixiJS {engine_version} (from npm, pinned in "
             "tools/bench/engine/package-lock.json) on a 1050 × 700 canvas, served by the demo platform as the game "
             "page of s12. The launcher opens it through the real road (login page, click on the server link, game "
             "window); chromium --app and the engine alone (set up as the launcher's game view) open the same address "
             "in a viewport of the same size. Frames are counted by the page over 10 s after a 3 s warm-up; CPU is "
             "that of everything the program started over the same 10 s; PSS is the lowest reading of the tree over the "
             "4 s after, the game still running.", "",
             "| form | figure | launcher | engine alone | chromium --app | launcher / engine | launcher / chromium | target | holds |",
             "|---|---|---|---|---|---|---|---|---|"]
    for form, label in FORM_LABELS.items():
        runs = game.get(form, {})
        for key, name, unit, target, sense in GAME_FIGURES:
            scale = 1000.0 if unit == "ms" else 1.0
            cells = [triple([r[key] for r in runs[k]], scale, 2) if runs.get(k) else "–"
                     for k in ("launcher", "engine", "chromium")]
            lm, em, cm = (median(runs.get(k), key) for k in ("launcher", "engine", "chromium"))
            rc = ratio(lm, cm)
            ok = verdict(rc, target, sense)
            if ok is not None:
                verdicts.append(ok)
            lines.append(f"| {label} | {name} ({unit}) | {' | '.join(cells)} | {show(ratio(lm, em))} | {show(rc)} "
                         f"| {(sense.replace('>=', '≥').replace('<=', '≤') + ' ' + str(target)) if target else '–'} | {word(ok)} |")
        picked = []
        for k in ("launcher", "engine", "chromium"):
            if runs.get(k):
                renderers = sorted({r["renderer"] for r in runs[k]})
                viewports = sorted({r["viewport"] for r in runs[k]})
                picked.append(f"{NAMES[k]}: {', '.join(renderers)} in {', '.join(viewports)}")
        lines.append(f"| {label} | renderer the engine took, viewport | {' · '.join(picked)} | | | | | | |")
    return lines


def soak_section(soak, verdicts):
    lines = ["## Hours of play", ""]
    if not soak:
        return lines + ["Not run."]
    if "error" in soak:
        verdicts.append(False)
        return lines + [f"Stopped after {soak['rounds']} rounds: {soak['error']}"]
    growth = soak["last"]["pss"] / soak["tenth"]["pss"]
    pss_ok = growth <= SOAK_PSS_GROWTH
    fds_ok = soak["last"]["fds"] <= soak["tenth"]["fds"]
    verdicts += [pss_ok, fds_ok, soak["reload_works"]]
    lines += [f"{soak['rounds']} rounds on a desktop with a tray (jwm), each: the game page reloaded through the reload "
              "protocol (a click on its \"重新载入\" link, client://loadgame|…, the next page's load beacon awaited), "
              f"then the game window hidden into the tray by its close picture and restored by the tray icon; "
              f"{soak['seconds']:.0f} s in all. PSS is read every 0.5 s for "
              f"{soak['tenth'].get('readings', 1)} readings after the round: the lowest reading is what the tree keeps "
              "(the game page's own garbage swings the page process by tens of MB between two collections), "
              "the highest is shown beside it.", "",
              "| figure | after round 10 | after the last round | ratio | target | holds |", "|---|---|---|---|---|---|",
              f"| PSS of the tree (MB), lowest reading | {soak['tenth']['pss']:.1f} | {soak['last']['pss']:.1f} | {growth:.3f} "
              f"| ≤ {SOAK_PSS_GROWTH} | {word(pss_ok)} |",
              f"| PSS of the tree (MB), highest reading | {soak['tenth'].get('highest', soak['tenth']['pss']):.1f} | "
              f"{soak['last'].get('highest', soak['last']['pss']):.1f} | "
              f"{soak['last'].get('highest', 1.0) / soak['tenth'].get('highest', 1.0):.3f} | | |",
              f"| open file descriptors of the GUI process | {soak['tenth']['fds']} | {soak['last']['fds']} "
              f"| {soak['last']['fds'] - soak['tenth']['fds']:+d} | no growth | {word(fds_ok)} |",
              f"| a reload after the last round | | {'works' if soak['reload_works'] else 'FAILED'} | | works | "
              f"{word(soak['reload_works'])} |"]
    points = [dict(soak["tenth"], round=10)] + soak.get("curve", []) + [dict(soak["last"], round="last")]
    names = sorted({name for point in points for name in point.get("by_process", {})})
    if names:
        lines += ["", "PSS per process along the rounds (MB, lowest reading; anonymous memory in brackets):", "",
                  "| after round | " + " | ".join(names) + " | tree |", "|---" * (len(names) + 2) + "|"]
        for point in points:
            parts = point.get("by_process", {})
            cells = [f"{parts[n]['pss']:.1f} ({parts[n]['anon']:.1f})" if n in parts else "–" for n in names]
            lines.append(f"| {point['round']} | " + " | ".join(cells) + f" | {point['pss']:.1f} |")
    return lines


def write_report(out_dir, results, game, soak, win, micro, meta):
    out_dir.mkdir(parents=True, exist_ok=True)
    verdicts = []
    lines = ["# Launcher against the engine alone and a browser's app mode", "",
             f"{meta['runs']} alternating start-up runs and {meta['game_runs']} alternating game runs per form, fresh "
             "profiles, one Xvfb display (the game runs with jwm as window manager), the demo platform's proxy on "
             "loopback. Each cell: min / median / max; ratios are of medians. \"engine alone\" is one bare web view of "
             "the same page (tests/bench/entry/BareEngineView.cpp), set up as the launcher sets up that page (its web "
             "context, its rendering choice): the floor that the engine itself sets. PSS is the lowest reading of the "
             "tree over 2 s (login page) or 4 s (game running): a page's garbage comes and goes between collections. "
             "CPU is that of a control group the program enters before it starts: every process and thread it "
             "started, ended ones included, to the nanosecond.", "",
             f"Machine: {meta['cores']} cores; load average {meta['load_before']} before the run, "
             f"{meta['load_after']} after it (other builds share the machine: only ratios measured in this run count).",
             ""]
    lines += start_section(results, verdicts) + [""]
    lines += game_section(game, meta.get("engine_version", "?"), verdicts) + [""]
    for failure in meta.get("game_failures", []):
        verdicts.append(False)
        lines.append(f"Game run that failed (left out of the table): {failure}")
    if meta.get("game_failures"):
        lines.append("")
    if meta.get("rendering"):
        lines += ["The game view's rendering choice on this machine (`zv_bare_engine_view --rendering`):", "", "```",
                  meta["rendering"], "```", ""]
    lines += soak_section(soak, verdicts) + [""]
    lines += ["## Windows executable and micro-benchmarks", ""]
    if win:
        ok = win["size"] / 1048576 <= EXE_TARGET and all(d.endswith(".dll") for d in win["dlls"])
        verdicts.append(ok)
        lines += [f"Windows executable: {win['size'] / 1048576:.2f} MiB (target: today's 0.76 MiB, system DLLs only: "
                  f"{word(ok)}); imports: {', '.join(win['dlls'])}"]
    if micro:
        lines += ["", "| micro-benchmark | CPU ns per operation | wall ns per operation |", "|---|---|---|"]
        lines += [f"| {b['name']} | {b['ns']:.1f} | {b['real_ns']:.1f} |" for b in micro]
        outside = [b for b in micro if "Outside" in b["name"]]
        if outside:
            ok = outside[0]["ns"] <= BRIDGE_TARGET
            verdicts.append(ok)
            lines.append(f"\nInput bridge, pointer move outside a drag: {outside[0]['ns']:.1f} ns "
                         f"(target: today's 2.3 ns: {word(ok)})")
    report = "\n".join(lines) + "\n"
    (out_dir / "report.md").write_text(report)
    (out_dir / "report.json").write_text(json.dumps({"runs": results, "game": game, "soak": soak, "windows": win,
                                                     "micro": micro, "meta": meta}, indent=2))
    chart(out_dir / "chart.png", results, game)
    return report, all(verdicts)


def bars(ax, groups, title):
    """groups: [(label, {kind: [values]})]; medians with min-max whiskers."""
    kinds = [k for k in NAMES if any(values.get(k) for _, values in groups)]
    width = 0.8 / max(len(kinds), 1)
    for i, kind in enumerate(kinds):
        xs, meds, lows, highs = [], [], [], []
        for g, (_, values) in enumerate(groups):
            if values.get(kind):
                low, mid, high = stats(values[kind])
                xs.append(g + (i - (len(kinds) - 1) / 2) * width)
                meds.append(mid)
                lows.append(mid - low)
                highs.append(high - mid)
        ax.bar(xs, meds, width, yerr=[lows, highs], color=COLOURS[kind], capsize=4, label=NAMES[kind])
    ax.set_xticks(range(len(groups)), [label for label, _ in groups], fontsize=8)
    ax.set_title(title, fontsize=10)
    ax.grid(axis="y", alpha=0.3)


def chart(path, results, game):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(2, 3, figsize=(13, 7))
    for ax, (key, label, unit, _, _) in zip(axes[0], START_FIGURES):
        bars(ax, [("login page", {k: [r[key] for r in results.get(k, [])] for k in NAMES})], f"{label} ({unit})")
    forms = [(FORM_LABELS[f], f) for f in FORM_LABELS if game.get(f)]
    for ax, (key, label, unit, _, _) in zip(axes[1], GAME_FIGURES):
        scale = 1000.0 if unit == "ms" else 1.0
        bars(ax, [(name, {k: [r[key] * scale for r in game[f].get(k, [])] for k in NAMES}) for name, f in forms],
             f"game page: {label} ({unit})")
    axes[0][0].legend(fontsize=8)
    fig.suptitle("median, with min–max")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
