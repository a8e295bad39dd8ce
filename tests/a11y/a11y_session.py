"""A private desktop for the program and a screen reader's hold on it.

Session starts Xvfb, a D-Bus session bus and the AT-SPI bus, then the desktop
program on a given data folder; Program finds its controls in the
accessibility tree and acts on them through it, as a screen reader does.
Every process started here is ended by its own id when the session ends.
"""
import os
import random
import re
import signal
import subprocess
import tempfile
import time

# Longer than this for an action's reply and the action "does not answer": a
# control that runs a dialog inside the call never answers while it is open.
ANSWER_SECONDS = 5.0

# Roles of the controls a person acts on.
ACTIONABLE = {"push button", "toggle button", "check box", "radio button", "combo box", "page tab", "menu item",
              "check menu item", "radio menu item", "link", "spin button", "slider", "text", "password text",
              "list item", "table cell", "tree item"}


class ProgramExited(Exception):
    pass


class DisplayLost(Exception):
    """The program could not reach the X server: the machine's fault, not the program's."""


class NeverOnBus(DisplayLost):
    """The program, still running, did not join the accessibility bus in time: seen on a
    loaded machine, before anything was driven."""


class Session:
    def __init__(self, folder, size="1366x768x24"):
        self.folder = folder
        self.size = size
        self.env = dict(os.environ)
        self.procs = []

    def __enter__(self):
        self.env["DISPLAY"] = ":" + self._start_xvfb()
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # pyatspi connects through the process environment, so it is imported only now.
        os.environ.update(DISPLAY=self.env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=address)
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._wait_for_accessibility_bus()
        return self

    def _wait_for_accessibility_bus(self, seconds=60):
        # The program asks for the accessibility bus once, as it starts: on a loaded machine the
        # launcher may not have answered yet, and the program would never join the bus.
        end = time.time() + seconds
        while time.time() < end:
            reply = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, timeout=seconds)
            if reply.returncode == 0 and reply.stdout.strip():
                return
            time.sleep(0.2)
        raise RuntimeError("the accessibility bus did not start")

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        return False

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", str(path)], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)

    def _start_xvfb(self):
        # Other sandboxes on the same machine may share the abstract socket names of low displays,
        # so a display is picked at random from high numbers; a server whose display is taken exits.
        for _ in range(10):
            number = str(random.randrange(200, 30000))
            xvfb = self._spawn(["Xvfb", ":" + number, "-displayfd", "1", "-screen", "0", self.size, "-nolisten", "tcp"],
                               stdout=subprocess.PIPE, stderr=open(os.path.join(self.folder, "xvfb.log"), "ab"))
            ready = xvfb.stdout.readline().decode().strip()
            time.sleep(0.3)
            if ready == number and xvfb.poll() is None:
                return number
        raise RuntimeError("Xvfb did not start")

    def _spawn(self, argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        proc = subprocess.Popen(argv, env=env or self.env, stdout=stdout, stderr=stderr)
        self.procs.append(proc)
        return proc

    def start(self, program, data_dir, preferences=""):
        """preferences: the program's preferences file to start with (INI text)."""
        home = tempfile.mkdtemp(prefix="home-", dir=self.folder)
        if preferences:
            os.makedirs(os.path.join(home, ".config", "Penderak"))
            with open(os.path.join(home, ".config", "Penderak", "Cobalune.conf"), "w") as conf:
                conf.write(preferences)
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   COBALUNE_DATA_DIR=data_dir, COBALUNE_REDUCED_MOTION="1", TZ="UTC", HOME=home)
        log_path = os.path.join(self.folder, "program.log")
        proc = self._spawn([program], env=env, stdout=open(log_path, "wb"), stderr=subprocess.STDOUT)
        try:
            return Program(proc, log_path)
        except ProgramExited as e:
            if "could not connect to display" in str(e):
                with open(os.path.join(self.folder, "xvfb.log"), errors="replace") as log:
                    raise DisplayLost("%s\nXvfb said: %s" % (e, log.read()[-600:]))
            raise


class Program:
    def __init__(self, proc, log_path):
        import pyatspi
        self.at = pyatspi
        self.proc = proc
        self.log_path = log_path
        # libatspi allows a longer wait while a program is new; here every call has the same limit.
        limit = int(ANSWER_SECONDS * 1000)
        pyatspi.setTimeout(limit, limit)
        try:
            self.wait_for(self.root, 40, "the program on the accessibility bus")
        except AssertionError as e:
            self.alive()
            self.proc.kill()
            raise NeverOnBus(str(e))

    # -------------------------------------------------------------- state
    def alive(self):
        if self.proc.poll() is not None:
            raise ProgramExited("the program exited with status %s; its output ends:\n%s"
                                % (self.proc.returncode, self.log_tail()))

    def log_tail(self, lines=15):
        try:
            with open(self.log_path, "rb") as log:
                return "\n".join(log.read().decode(errors="replace").splitlines()[-lines:])
        except OSError:
            return ""

    def root(self):
        self.alive()
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue
        return None

    def wait_for(self, probe, seconds, what):
        end = time.monotonic() + seconds
        error = None
        while time.monotonic() < end:
            try:
                found = probe()
                if found:
                    return found
            except ProgramExited:
                raise
            except Exception as e:  # the tree changes while it is read
                error = e
            time.sleep(0.2)
        self.alive()
        raise AssertionError("waited %ss for %s%s" % (seconds, what, " (%s)" % error if error else ""))

    # -------------------------------------------------------------- reading
    def nodes(self, start=None):
        """Every shown accessible below start (the program), breadth first."""
        queue = [start if start is not None else self.root()]
        while queue:
            node = queue.pop(0)
            if node is None:
                continue
            try:
                if not node.getState().contains(self.at.STATE_SHOWING) and node.getRoleName() != "application":
                    continue
                count = node.childCount
            except Exception:
                continue
            yield node
            for i in range(min(count, 3000)):
                try:
                    queue.append(node.getChildAtIndex(i))
                except Exception:
                    continue

    def windows(self):
        """The program's shown top-level windows and dialogs, by name."""
        found = []
        root = self.root()
        for i in range(root.childCount):
            try:
                window = root.getChildAtIndex(i)
                if window.getState().contains(self.at.STATE_SHOWING):
                    found.append(window)
            except Exception:
                continue
        return found

    def enabled(self, node):
        state = node.getState()
        return state.contains(self.at.STATE_ENABLED) and state.contains(self.at.STATE_SENSITIVE)

    def find(self, name, role=None, within=None, enabled=True):
        """The first shown (and enabled) control of the role, or any actionable one, whose name is
        name (a string, or a compiled regex)."""
        for node in self.nodes(within):
            try:
                text = node.name or ""
                if not text or (text != name if isinstance(name, str) else not name.search(text)):
                    continue
                if node.getRoleName() != role if role is not None else node.getRoleName() not in ACTIONABLE:
                    continue
                if not enabled or self.enabled(node):
                    return node
            except Exception:
                continue
        return None

    def need(self, name, role=None, within=None, enabled=True, seconds=20):
        return self.wait_for(lambda: self.find(name, role, within, enabled), seconds,
                             "a shown%s control named %r" % (", enabled" if enabled else "", describe(name)))

    # -------------------------------------------------------------- acting
    def act(self, node):
        """Runs the control's action as a screen reader does; returns a complaint when it
        does not answer within ANSWER_SECONDS, else None."""
        label = "%s %r" % (node.getRoleName(), node.name)
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        wanted = next((n for n in ("Press", "press", "click", "Toggle", "toggle", "activate", "ShowMenu")
                       if n in names), None)
        if wanted is None:
            raise AssertionError("%s offers no action a person could use (it has %s)" % (label, names))
        started = time.monotonic()
        complaint = None
        try:
            action.doAction(names.index(wanted))
        except Exception as e:
            complaint = "%s: %s did not answer (%s)" % (label, wanted, str(e).splitlines()[0])
        took = time.monotonic() - started
        if complaint is None and took > ANSWER_SECONDS:
            complaint = "%s: %s answered after %.1f s" % (label, wanted, took)
        time.sleep(0.3)
        self.alive()
        return complaint

    def click(self, node):
        """A real mouse click in the middle of the control (through the AT-SPI registry's XTest)."""
        box = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        self.at.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        time.sleep(0.5)
        self.alive()

    def set_text(self, node, text):
        node.queryEditableText().setTextContents(text)

    def quit(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def describe(name):
    return name.pattern if isinstance(name, re.Pattern) else name
