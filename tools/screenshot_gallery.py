#!/usr/bin/python3
"""Screenshots of every screen of the desktop program, light and dark.

    screenshot_gallery.py --app build/cobalune --cli build/cobalune-cli --out DIR [WIDTHxHEIGHT...]

Starts the program under Xvfb (through the accessibility tests' session) on a fixture
store: the bulk upload template's sample rows grown to 14 staff and 12 clients, needing
one or two carers a shift, with this week auto-filled into the draft. Opens each sidebar
screen in turn and writes DIR/<size>/<theme>/<NN-screen>.png. Default size 1366x768.
"""
import argparse
import datetime
import json
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "a11y"))
from a11y_session import Session  # noqa: E402
from a11y_walk import make_store  # noqa: E402

# The sidebar's screens, in its order; the rota is shown in its draft, which auto-fill filled.
SCREENS = ["Dashboard", "Rota", "Custom Rota", "Availability", "Staff", "Clients", "Team Leaders", "Groups",
           "Holidays", "Contracts", "Training", "Compliance", "Important Dates", "Services", "Bulk Data",
           "Priorities", "Org Profile"]
FIRST = ["Ann", "Ben", "Chloe", "Dariusz", "Ewa", "Femi", "Grace", "Hamza", "Isla", "Jonas", "Kemi", "Liam",
         "Maya", "Noah"]
LAST = ["Baker", "Okafor", "Nowak", "Ivanova", "Patel", "Jones", "Khan", "Murphy", "Smith", "Walker"]


def grow(db, staff, clients):
    """Copies the sample staff and clients under new identifiers and names."""
    con = sqlite3.connect(db)
    for collection, count in (("employees", staff), ("service_users", clients)):
        samples = [json.loads(r[0]) for r in con.execute("select data from documents where collection=?",
                                                         (collection,))]
        for i in range(count):
            record = dict(samples[i % len(samples)], id=str(uuid.uuid4()))
            record["name"] = "%s %s" % (FIRST[i % len(FIRST)], LAST[(3 * i + (collection == "service_users")) % 10])
            if collection == "service_users":
                record["staff_required_am"] = 1 + i % 2
                record["staff_required_pm"] = 1 + (i // 2) % 2
            con.execute("insert into documents(collection, id, data) values (?, ?, ?)",
                        (collection, record["id"], json.dumps(record)))
    con.commit()
    con.close()


def fixture(cli, folder):
    data = make_store(cli, folder)
    grow(data / "cobalune.db", 8, 8)
    today = datetime.datetime.now(datetime.timezone.utc).date()
    monday = today - datetime.timedelta(days=today.weekday())
    subprocess.run([cli, "--data-dir", str(data), "rota", "autofill", "--from", monday.isoformat(), "--to",
                    (monday + datetime.timedelta(days=6)).isoformat(), "--apply"], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    return data


def shoot(app, data, out, size, theme):
    width, height = size.split("x")
    preferences = ("[General]\ntheme_mode=%s\n\n[window]\ngeometry=@Rect(0 0 %s %s)\nmaximized=false\n"
                   % (theme, width, height))
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="gallery-") as tmp, Session(tmp, size + "x24") as session:
        prog = session.start(app, str(data), preferences)
        for number, screen in enumerate(SCREENS, 1):
            prog.act(prog.need(screen, "page tab"))
            if screen == "Rota":
                prog.act(prog.need("Draft"))
            time.sleep(2.5)
            path = out / ("%02d-%s.png" % (number, screen.lower().replace(" ", "-")))
            session.screenshot(path)
            print(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--app", required=True)
    ap.add_argument("--cli", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--themes", default="light,dark")
    # One size and theme on a ready store: the accessibility bus is joined once per process.
    ap.add_argument("--one", nargs=3, metavar=("SIZE", "THEME", "STORE"), help=argparse.SUPPRESS)
    ap.add_argument("sizes", nargs="*", default=["1366x768"])
    args = ap.parse_args()
    if args.one:
        size, theme, store = args.one
        shoot(args.app, Path(store), Path(args.out) / size / theme, size, theme)
        return
    with tempfile.TemporaryDirectory(prefix="gallery-store-") as tmp:
        data = fixture(args.cli, Path(tmp))
        for size in args.sizes:
            for theme in args.themes.split(","):
                # Each run starts from the same store: screens change nothing, but a copy keeps it so.
                copy = Path(tmp) / ("%s-%s" % (size, theme))
                shutil.copytree(data, copy)
                subprocess.run([sys.executable, __file__, "--app", args.app, "--cli", args.cli, "--out", args.out,
                                "--one", size, theme, str(copy)], check=True)


if __name__ == "__main__":
    main()
