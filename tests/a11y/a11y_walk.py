#!/usr/bin/python3
"""Walks the desktop program through its accessibility tree, as a screen reader's user does.

    a11y_walk.py --list                                        the entries of the table
    a11y_walk.py --app build/cobalune --cli build/cobalune-cli [ENTRY...]

Each entry starts the program under Xvfb on a small store of its own (the bulk upload
template's sample rows, imported with cobalune-cli), runs its steps through AT-SPI and
fails when:
- a shown, enabled control a person can act on has no name;
- an action does not answer within 5 s (one that runs a dialog inside the call never does);
- the program exits while it is driven;
- a date button's description is not the date it shows.
Debian packages: xvfb xauth dbus at-spi2-core python3-pyatspi.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from a11y_session import ACTIONABLE, DisplayLost, ProgramExited, Session  # noqa: E402

# The program's day (it runs in UTC); the store's dates are set from it too.
TODAY = datetime.datetime.now(datetime.timezone.utc).date()
# Rows and cells show data and are named by what they hold; an empty one is a blank, not a control.
DATA_ROLES = {"list item", "table cell", "tree item"}
# The buttons that close a window without changing anything.
CLOSERS = re.compile(r"^(Cancel|Close|No|OK|Got it|Apply)$")


def day(offset, form):
    """TODAY + offset days, written as the program writes it: form is a strftime format."""
    return (TODAY + datetime.timedelta(days=offset)).strftime(form)


# ---------------------------------------------------------------- steps
# A control is found by its accessible name: a string, or a compiled regex; a window by a
# regex of its title.
def press(name, role=None):
    """Activate a shown, enabled control as a screen reader does."""
    return ("press", name, role)


def press_anyway(name, role=None):
    """Activate a control whatever its state, even one a modal dialog covers: a screen reader can."""
    return ("press_anyway", name, role)


def press_in(title, name):
    """Activate a control of the oldest window titled title, whatever is open above it."""
    return ("press_in", title, name)


def click(name):
    """A real mouse click on a control."""
    return ("click", name)


def wait(name):
    """A shown, enabled control named name."""
    return ("wait", name)


def await_window(title):
    return ("await_window", title)


def window_gone(title):
    return ("window_gone", title)


def await_text(text):
    """A window other than the main one shows text (a question's message)."""
    return ("await_text", text)


def type_text(field, text):
    """Replace an editable text's contents, as a screen reader can."""
    return ("type", field, text)


def output_to_existing_file(field):
    """Point a print dialog's output file at a file that exists."""
    return ("existing_output", field)


def check():
    """Every shown control of the program is named."""
    return ("check",)


def dates(**expected):
    """Date buttons (by name, "_" for a space) whose description must be the given date text."""
    return ("dates", {name.replace("_", " "): text for name, text in expected.items()})


def dialog(*openers, title, said=None):
    """Press the openers in turn (a name, or (name, role)); the window titled title must show.
    Check it and its date buttons (said), then close it and whatever closing it shows."""
    return ("dialog", openers, title, said or {})


def close_windows():
    """Close every window but the main one, newest first."""
    return ("close_windows",)


def screen(tab, ready, *items):
    """Open a screen from the sidebar, wait for the control ready, check it, then the items
    (dialogs, or lists of steps)."""
    steps = [press(tab, "page tab"), wait(ready), check()]
    for item in items:
        steps += item if isinstance(item, list) else [item]
    return steps


def help_of(topic):
    return dialog("Help — " + topic, title=".")


rx = re.compile
SLOT = rx(r"^Margaret Hall · \w+ \d+ \w+ · AM: empty$")

# entry -> steps; each entry is one test. First every sidebar screen with the dialogs it
# opens, then paths that once ended the program or left a screen reader's call unanswered.
ENTRIES = {
    "dashboard": screen("Dashboard", "Refresh"),
    "rota": screen("Rota", "Auto-Fill",
                   dialog("Print Rota", title="^Print Rota$"),
                   help_of("Rota Planner"),
                   [click(SLOT), await_window("^Assign — "), check(), close_windows()],
                   dialog("Auto-Fill", title="^Auto-Fill Preview")),
    "custom_rota": screen("Custom Rota", "Print this view as PDF",
                          dialog("Start Date", title="^Start Date$"),
                          dialog("End Date", title="^End Date$"),
                          dialog("Print this view as PDF", title="^Print Rota$"),
                          help_of("Custom Rota View")),
    "availability": screen("Availability", "Search staff",
                           [press(rx("^Ben Carter, ")), wait("Sync Forward (12m)"), check()],
                           help_of("Availability")),
    "staff": screen("Staff", "Add Employee",
                    dialog("Add Employee", title="^New Employee"),
                    dialog(rx("^Alice Johnson, "), title="^Edit Employee", said={"Date of Birth": "12/04/1990"}),
                    dialog("Filter", title="^Filter Employees"),
                    help_of("Employees")),
    "clients": screen("Clients", "Add Service User",
                      dialog("Add Service User", title="^New Service User"),
                      dialog(rx("^Margaret Hall, "), title="^Edit Service User"),
                      dialog("Filter", title="^Filter Service Users"),
                      help_of("Service Users")),
    "team_leaders": screen("Team Leaders", "Help — Team Leaders", help_of("Team Leaders")),
    "groups": screen("Groups", "Help — Groups",
                     help_of("Groups"),
                     [press(rx("^Margaret Hall, ")), wait("Manage Members"), check()],
                     dialog("Manage Members", title=".")),
    "holidays": screen("Holidays", "Search staff",
                       [press(rx("^Ben Carter, ")), wait("Add Holiday"), check()],
                       dialog("Add Holiday", title="."),
                       dialog("Add Range", title="."),
                       help_of("Staff Holidays")),
    "contracts": screen("Contracts", "Search staff",
                        [press(rx("^Ben Carter, ")), wait("Save Contract Details"), check(),
                         dates(End_of_Service_Date="Not Set (Indefinite)")],
                        dialog("End of Service Date", title=".")),
    "training": screen("Training", "New Training",
                       dialog("New Training", title="^New Training", said={"Date Range": day(0, "%d %B %Y")}),
                       dialog("New Training", "Date Range", title="."),
                       dialog(rx("^Manual Handling, "), title="^Edit Training"),
                       help_of("Training")),
    "compliance": screen("Compliance", "New Record",
                         dialog("New Record", title="^New Compliance Record",
                                said={"Issue Date": day(0, "%d %B %Y"), "Expiry Date": "Does not expire"}),
                         dialog("New Record", "Issue Date", title="."),
                         help_of("Compliance Records")),
    "important_dates": screen("Important Dates", rx("^Margaret Hall, "),
                              [press(rx("^Margaret Hall, ")), wait(rx("^Medical Review")), check()],
                              dialog(rx("^Medical Review"), title="^Edit Date", said={"Date": day(21, "%d %b %Y")}),
                              help_of("Important Dates")),
    "services": screen("Services", "Add Location", dialog("Add Location", title="^New Location")),
    "bulk_data": screen("Bulk Data", "Export Backup",
                        *(dialog((name, "push button"), title=".") for name in (
                            "Import Full Workbook", "Import Staff", "Import Clients", "Export Backup",
                            "Restore Backup", "Delete All Staff", "Delete All Clients")),
                        help_of("Bulk Data Operations")),
    "priorities": screen("Priorities", "Reset to defaults",
                         dialog("Reset to defaults", title="^Reset priorities"),
                         help_of("Auto-Scheduler Priorities")),
    "org_profile": screen("Org Profile", "Add Director", dialog("Change Logo", title="^Choose Logo")),
    # A screen torn down under its running dialog, or a dialog destroyed under its question.
    "crash_rota_picker_then_sidebar": [
        press("Rota", "page tab"), wait("Auto-Fill"), click(SLOT), await_window("^Assign — "),
        press_anyway("Dashboard", "page tab"), close_windows(), check()],
    "crash_staff_dialog_then_sidebar": [
        press("Staff", "page tab"), wait("Add Employee"), press(rx("^Alice Johnson, ")),
        await_window("^Edit Employee"), press_anyway("Rota", "page tab"), close_windows(), check()],
    "crash_autofill_warnings_then_sidebar": [
        press("Rota", "page tab"), wait("Auto-Fill"), press("Auto-Fill"), await_window("^Auto-Fill Preview"),
        press("Cancel"), await_window("^Some Slots Could Not Be Filled$"), press_anyway("Staff", "page tab"),
        close_windows(), check()],
    "crash_print_again_under_overwrite_box": [
        press("Custom Rota", "page tab"), wait("Print this view as PDF"), press("Print this view as PDF"),
        await_window("^Print Rota$"), output_to_existing_file("Output file:"), press("Print"),
        await_text("already exists"), press_anyway("Print this view as PDF"),
        press_in("^Print Rota$", "Cancel"), close_windows(), check()],
    # Controls that ran their dialog inside the screen reader's call.
    "hang_add_director": [press("Org Profile", "page tab"), wait("Add Director"),
                          dialog("Add Director", title="^Add Director")],
    "hang_add_important_date": [
        press("Important Dates", "page tab"), wait(rx("^Margaret Hall, ")), press(rx("^Margaret Hall, ")),
        wait("Add Important Date"), dialog("Add Important Date", title="^Add Important Date")],
    "hang_leave_unsaved_rota": [
        press("Rota", "page tab"), wait("Auto-Fill"), press("Auto-Fill"), await_window("^Auto-Fill Preview"),
        press(rx("^Apply \\d+$")), await_window("^Some Slots Could Not Be Filled$"), press("OK"),
        window_gone("^Some Slots"), dialog(("Dashboard", "page tab"), title="^Discard")],
    "hang_leave_unsaved_profile": [
        press("Org Profile", "page tab"), wait("Add Director"), type_text("Organization Name", "Ashdown Care"),
        dialog(("Dashboard", "page tab"), title="^Discard")],
}


# ---------------------------------------------------------------- checks
def problems_in(prog, top):
    """What a screen reader's user would miss among the shown controls below top (default: all)."""
    found = []
    for node in prog.nodes(top):
        try:
            role = node.getRoleName()
            if role not in ACTIONABLE or role in DATA_ROLES or not prog.enabled(node):
                continue
            if role in ("text", "password text") and not node.getState().contains(prog.at.STATE_EDITABLE):
                continue
            if not (node.name or "").strip():
                found.append("unnamed %s in %s" % (role, place_of(node)))
        except ProgramExited:
            raise
        except Exception:
            continue  # the tree changed while it was read
    return found


def place_of(node):
    """The window, then the two nearest named containers: enough to find the control."""
    names = []
    node = node.parent
    while node is not None:
        try:
            role, name, parent = node.getRoleName(), node.name or "", node.parent
            if parent is None or parent.getRoleName() == "application":
                return "%s %r%s" % (role, name, "".join(" > %r" % n for n in reversed(names[:2])))
        except Exception:
            break
        if name:
            names.append(name)
        node = parent
    return "?"


# ---------------------------------------------------------------- running
class Run:
    """Runs an entry's steps, gathering failures; a step that cannot go on raises."""

    def __init__(self, prog, folder):
        self.prog, self.folder = prog, folder
        self.failures = []

    def act(self, node):
        complaint = self.prog.act(node)
        if complaint:
            self.failures.append(complaint)

    def window(self, title, newest=True):
        windows = self.prog.windows()
        return next((w for w in (reversed(windows) if newest else windows) if re.search(title, w.name or "")), None)

    # One method per kind of step.
    def do_press(self, name, role):
        self.act(self.prog.need(name, role))

    def do_press_anyway(self, name, role):
        self.act(self.prog.need(name, role, enabled=False))

    def do_press_in(self, title, name):
        window = self.window(title, newest=False)
        if window is None:
            raise AssertionError("no window titled %r" % title)
        self.act(self.prog.need(name, within=window, enabled=False))

    def do_click(self, name):
        self.prog.click(self.prog.need(name))

    def do_wait(self, name):
        self.prog.need(name)

    def do_await_window(self, title):
        return self.prog.wait_for(lambda: self.window(title), 10, "a window titled %r (shown: %s)"
                                  % (title, [w.name for w in self.prog.windows()]))

    def do_window_gone(self, title):
        self.prog.wait_for(lambda: self.window(title) is None, 10, "the window %r to close" % title)

    def do_await_text(self, text):
        self.prog.wait_for(lambda: any(text in (n.name or "") for w in self.prog.windows()[1:]
                                       for n in self.prog.nodes(w)), 10, "a window saying %r" % text)

    def do_type(self, field, text):
        self.prog.set_text(self.prog.need(field, "text"), text)

    def do_existing_output(self, field):
        existing = self.folder / "rota.pdf"
        existing.write_bytes(b"")
        self.do_type(field, str(existing))

    def do_check(self, top=None):
        time.sleep(0.5)
        self.failures += problems_in(self.prog, top)

    def do_dates(self, expected, top=None):
        for name, text in expected.items():
            said = self.prog.need(name, "push button", within=top).description or ""
            if said != text:
                self.failures.append("date button %r says %r, not its date %r" % (name, said, text))

    def do_dialog(self, openers, title, said):
        keep = len(self.prog.windows())
        for opener in openers:
            self.do_press(*(opener if isinstance(opener, tuple) else (opener, None)))
        window = self.do_await_window(title)
        self.do_check(window)
        self.do_dates(said, window)
        self.do_close_windows(keep)

    def do_close_windows(self, keep=1):
        """Closes the windows above the first keep ones, newest first; closing one may show
        another (a question, a dialog of the next step), which is closed too."""
        for _ in range(12):
            windows = self.prog.windows()
            if len(windows) <= keep:
                return
            window = windows[-1]
            closer = self.prog.wait_for(lambda: self.prog.find(CLOSERS, "push button", window), 10,
                                        "a button closing %r" % window.name)
            self.act(closer)
            self.prog.wait_for(lambda: [w.name for w in self.prog.windows()] != [w.name for w in windows], 10,
                               "%r to close" % window.name)
        raise AssertionError("windows kept opening: %s" % [w.name for w in self.prog.windows()])


def run_entry(prog, folder, steps):
    run = Run(prog, folder)
    try:
        for kind, *args in steps:
            getattr(run, "do_" + kind)(*args)
        prog.alive()
    except (ProgramExited, AssertionError) as e:
        run.failures.append(str(e))
    return run.failures


def make_store(cli, folder):
    data = folder / "data"
    data.mkdir()
    workbook = folder / "store.xlsx"
    for args in (["template", str(workbook), "--today", TODAY.isoformat()], ["import", "workbook", str(workbook)]):
        subprocess.run([cli, "--data-dir", str(data)] + args, check=True, stdout=subprocess.DEVNULL, timeout=60,
                       env=dict(os.environ, TZ="UTC"))
    return data


def run_one(app, cli, name):
    started = time.monotonic()
    for attempt in range(3):
        with tempfile.TemporaryDirectory(prefix="a11y-") as tmp, Session(tmp) as session:
            folder = Path(tmp)
            try:
                prog = session.start(app, str(make_store(cli, folder)))
            except DisplayLost as e:
                # Seen on shared machines: the X server goes before the program reaches it, or the
                # program joins the accessibility bus late. A fresh desktop is a fair retry, as the
                # program was never driven.
                print("the program could not be reached, starting again: %s" % e)
                continue
            try:
                failures = run_entry(prog, folder, ENTRIES[name])
            finally:
                prog.quit()
            break
    else:
        failures = ["the program could not reach its display three times"]
    print("%s %s (%.1f s)" % ("FAIL" if failures else "ok", name, time.monotonic() - started))
    for failure in failures:
        print("  - " + failure)
    return not failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--list", action="store_true", help="print the entries' names, separated by ';'")
    ap.add_argument("--app", help="the desktop program")
    ap.add_argument("--cli", help="cobalune-cli, which fills the store")
    ap.add_argument("entries", nargs="*", help="entries to run (default: all)")
    args = ap.parse_args()
    if args.list:
        print(";".join(ENTRIES))
        return 0
    unknown = [name for name in args.entries if name not in ENTRIES]
    if unknown or not (args.app and args.cli):
        ap.error("unknown entries: %s" % ", ".join(unknown) if unknown else "--app and --cli are needed")
    if len(args.entries) == 1:
        return 0 if run_one(args.app, args.cli, args.entries[0]) else 1
    # The accessibility library stays with the first bus it meets, so each entry has a process of its own.
    results = [subprocess.run([sys.argv[0], "--app", args.app, "--cli", args.cli, name]).returncode
               for name in args.entries or ENTRIES]
    return 1 if any(results) else 0


if __name__ == "__main__":
    sys.exit(main())
