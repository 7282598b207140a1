"""Reads the probe file that nibblers-settings writes under NIBBLERS_GTK_PROBE (see README.md here).

    probe.py FILE window TITLE            "x y width height" of the shown window titled TITLE
    probe.py FILE get TITLE ITEM FIELD    a field of a named widget (lists and booleans as JSON)
    probe.py FILE texts TITLE             every text the window shows, one a line
    probe.py FILE field TITLE FIELD       a field of the window itself
    probe.py FILE layout TITLE            checks that nothing in the window is cut off or overlaps

Exits 1 (with the reason on standard error) when the window, widget or field is not there, or a
layout check fails.
"""
import json
import sys


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"no probe yet: {e}")


def window(probe, title):
    for w in probe["windows"]:
        if w["title"] == title:
            return w
    fail(f"no window titled {title!r}; shown: {[w['title'] for w in probe['windows']]}")


def widget(w, item):
    for x in w["widgets"]:
        if x["item"] == item:
            return x
    fail(f"no widget {item!r} in {w['title']!r}")


def show(value):
    print(value if isinstance(value, str) else json.dumps(value))


def overlaps(a, b):
    return (a["x"] < b["x"] + b["width"] and b["x"] < a["x"] + a["width"] and
            a["y"] < b["y"] + b["height"] and b["y"] < a["y"] + a["height"])


def contains(outer, inner):
    return (outer["x"] <= inner["x"] and outer["y"] <= inner["y"] and
            inner["x"] + inner["width"] <= outer["x"] + outer["width"] and
            inner["y"] + inner["height"] <= outer["y"] + outer["height"])


# Widgets that hold others: the frames, the about box and the swatch around its colour.
CONTAINERS = {"GtkFrame", "GtkGrid", "GtkEventBox", "GtkScrolledWindow", "GtkBox", "GtkButtonBox"}


def layout(probe, w):
    problems = []
    screen = probe["screen"]
    if w["x"] < 0 or w["y"] < 0 or w["x"] + w["width"] > screen["width"] or w["y"] + w["height"] > screen["height"]:
        problems.append(f"the window {w['width']}x{w['height']}+{w['x']}+{w['y']} does not fit the screen "
                        f"{screen['width']}x{screen['height']}")
    # A text view scrolls inside its window: its allocation is all of its text.
    shown = [x for x in w["widgets"] if x["item"] and x["mapped"] and x["type"] != "GtkTextView"]
    for x in shown:
        name = x["item"]
        if x["width"] < x["minWidth"] or x["height"] < x["minHeight"]:
            problems.append(f"{name} is cut off: {x['width']}x{x['height']} for at least {x['minWidth']}x{x['minHeight']}")
        if x["x"] < 0 or x["y"] < 0 or x["x"] + x["width"] > w["width"] or x["y"] + x["height"] > w["height"]:
            problems.append(f"{name} lies outside the window")
        if x["type"] == "GtkEntry" and x["textWidth"] > x["textAreaWidth"]:
            problems.append(f"{name} shows {x['text']!r} cut off: {x['textWidth']} pixels in {x['textAreaWidth']}")
    for i, a in enumerate(shown):
        for b in shown[i + 1:]:
            if not overlaps(a, b):
                continue
            if (a["type"] in CONTAINERS and contains(a, b)) or (b["type"] in CONTAINERS and contains(b, a)):
                continue
            problems.append(f"{a['item']} and {b['item']} overlap")
    for p in problems:
        print(p, file=sys.stderr)
    return not problems


def main():
    if len(sys.argv) < 4:
        fail(__doc__)
    probe = load(sys.argv[1])
    command, title = sys.argv[2], sys.argv[3]
    if command == "window":
        w = window(probe, title)
        print(w["x"], w["y"], w["width"], w["height"])
    elif command == "get":
        x = widget(window(probe, title), sys.argv[4])
        field = sys.argv[5]
        if field not in x:
            fail(f"{sys.argv[4]} has no {field}")
        show(x[field])
    elif command == "field":
        w = window(probe, title)
        if sys.argv[4] not in w:
            fail(f"{title!r} has no {sys.argv[4]}")
        show(w[sys.argv[4]])
    elif command == "texts":
        for x in window(probe, title)["widgets"]:
            if x["text"]:
                print(x["text"])
    elif command == "layout":
        if not layout(probe, window(probe, title)):
            sys.exit(1)
    else:
        fail(__doc__)


main()
