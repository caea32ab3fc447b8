#!/usr/bin/python3
"""Asks the desktop portal to compose a mail with attachments, as a
sandboxed application does, and lives as long as the mail program the
portal starts: run inside a session bus of its own (dbus-run-session).

    portal_email.py ADDRESS FILE...
"""

import ctypes
import os
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WAIT_SECONDS = 60


def wait_until(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            sys.exit(f"portal_email: gave up waiting for {what}")
        time.sleep(0.05)


def owned(bus, name):
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def descendants(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listed:
            children = [int(child) for child in listed.read().split()]
    except OSError:
        return []
    return children + [grandchild for child in children for grandchild in descendants(child)]


def mail_program():
    """The program the portal started, wherever GLib left it among this process's descendants."""
    for process in descendants(os.getpid()):
        # Its exe link is closed to others: the program keeps itself out of core dumps.
        try:
            with open(f"/proc/{process}/comm") as name:
                if name.read().strip() == "vellum":
                    return process
        except OSError:
            pass
    return None


def ended(process):
    try:
        with open(f"/proc/{process}/stat") as status:
            return status.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def main():
    address, files = sys.argv[1], sys.argv[2:]
    ctypes.CDLL(None).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    # The backend first, started here so that what it starts has this
    # environment; then the front end, which finds it on the bus.
    backend = subprocess.Popen(["/usr/libexec/xdg-desktop-portal-gtk"])
    wait_until(lambda: owned(bus, "org.freedesktop.impl.portal.desktop.gtk"), "the portal's backend")
    # GNOME's desktop name chooses that backend; the program itself is left
    # with the environment of the test, whose desktop it does not change.
    frontend = subprocess.Popen(["/usr/libexec/xdg-desktop-portal"],
                                env={**os.environ, "XDG_CURRENT_DESKTOP": "GNOME"})
    wait_until(lambda: owned(bus, "org.freedesktop.portal.Desktop"), "the portal")

    descriptors = Gio.UnixFDList.new()
    handles = [descriptors.append(os.open(path, os.O_RDONLY)) for path in files]
    options = {"address": GLib.Variant("s", address), "attachment_fds": GLib.Variant("ah", handles)}
    bus.call_with_unix_fd_list_sync(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Email",
        "ComposeEmail", GLib.Variant("(sa{sv})", ("", options)), None, Gio.DBusCallFlags.NONE, -1, descriptors,
        None)

    program = wait_until(mail_program, "the mail program")
    # No time limit: the program ends when the test is done with it.
    while not ended(program):
        time.sleep(0.05)
    try:
        status = os.waitstatus_to_exitcode(os.waitpid(program, 0)[1])
    except ChildProcessError:
        status = 0  # another process's child: its parent saw how it ended
    frontend.terminate()
    backend.terminate()
    frontend.wait()
    backend.wait()
    sys.exit(status)


if __name__ == "__main__":
    main()
