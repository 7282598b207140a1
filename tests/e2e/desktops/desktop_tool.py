"""The whole-program tests' hands and eyes on headless KWin and GNOME Shell, through their own
D-Bus services on the session bus of DBUS_SESSION_BUS_ADDRESS:

  desktop_tool.py kwin-shot OUT       org.kde.KWin.ScreenShot2: the whole desktop, no pointer, as
                                      a PNG file (KWin allows it to a program whose .desktop file
                                      names the interface: desktops.sh writes one for python3)
  desktop_tool.py gnome-shot OUT      org.gnome.Shell.Screenshot, which GNOME Shell answers for the
                                      owner of org.gnome.Screenshot (this tool takes that name)
  desktop_tool.py screensaver-inhibit holds an inhibitor of org.freedesktop.ScreenSaver, as a
                                      browser playing a video does, until it is ended; says
                                      "held COOKIE" once it holds it
  desktop_tool.py session-inhibit     stands in for gnome-session holding an inhibitor of idleness
                                      (org.gnome.SessionManager: IsInhibited(8) is true) until its
                                      input ends or it is ended, then says so (InhibitorRemoved)
                                      and ends; says "held" once it owns the name
  desktop_tool.py gnome-input         org.gnome.Mutter.RemoteDesktop: reads commands, one a line,
                                      as the KWin helper does (key CODE, move DX DY, click,
                                      wheel N) and answers "ok" for each and for the start
"""
import os
import signal
import subprocess
import sys
import time

from gi.repository import Gio, GLib

TIMEOUT_MS = 10000


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(connection, name, path, interface, method, args=None, reply=None, fds=None):
    if fds is None:
        return connection.call_sync(name, path, interface, method, args,
                                    GLib.VariantType(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)
    result, _ = connection.call_with_unix_fd_list_sync(
        name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
        Gio.DBusCallFlags.NONE, TIMEOUT_MS, fds, None)
    return result


def kwin_shot(out):
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    options = {"include-cursor": GLib.Variant("b", False), "native-resolution": GLib.Variant("b", True)}
    result = call(bus(), "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                  "CaptureWorkspace", GLib.Variant("(a{sv}h)", (options, 0)), "(a{sv})", fds)
    del fds  # closes the last write end: the picture ends where the pipe does
    info = result.unpack()[0]
    data = bytearray()
    with os.fdopen(read_end, "rb") as pipe:
        while chunk := pipe.read(1 << 20):
            data += chunk
    width, height, stride = info["width"], info["height"], info["stride"]
    if info.get("type") != "raw" or len(data) < stride * height:
        sys.exit(f"kwin-shot: KWin gave {info} and {len(data)} bytes")
    rows = b"".join(bytes(data[y * stride:y * stride + width * 4]) for y in range(height))
    # QImage's 32-bit formats lie in memory as B, G, R, A on this machine.
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-", "-alpha", "off",
                    f"PNG24:{out}"], input=rows, check=True)


def gnome_shot(out):
    connection = bus()
    owned = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)), "(u)").unpack()[0]
    if owned not in (1, 4):
        sys.exit("gnome-shot: cannot own org.gnome.Screenshot")
    ok, used = call(connection, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                    "org.gnome.Shell.Screenshot", "Screenshot",
                    GLib.Variant("(bbs)", (False, False, os.path.abspath(out))), "(bs)").unpack()
    if not ok:
        sys.exit(f"gnome-shot: GNOME Shell took no screenshot ({used})")


def gnome_input():
    connection = bus()
    path = call(connection, "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)").unpack()[0]
    session = "org.gnome.Mutter.RemoteDesktop.Session"

    def notify(method, signature, *args):
        call(connection, "org.gnome.Mutter.RemoteDesktop", path, session, method,
             GLib.Variant(signature, args))

    call(connection, "org.gnome.Mutter.RemoteDesktop", path, session, "Start")
    # Mutter makes its virtual devices on the first event, which itself goes nowhere: a movement
    # of nothing.
    notify("NotifyPointerMotionRelative", "(dd)", 0.0, 0.0)
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["key"] and len(words) == 2:
            for pressed in (True, False):
                notify("NotifyKeyboardKeycode", "(ub)", int(words[1]), pressed)
        elif words[:1] == ["move"] and len(words) == 3:
            notify("NotifyPointerMotionRelative", "(dd)", float(words[1]), float(words[2]))
        elif words == ["click"]:
            for pressed in (True, False):
                notify("NotifyPointerButton", "(ib)", 0x110, pressed)  # BTN_LEFT
        elif words[:1] == ["wheel"] and len(words) == 2:
            notify("NotifyPointerAxisDiscrete", "(ui)", 0, int(words[1]))
        else:
            print(f"gnome-input: unknown command {line!r}", file=sys.stderr, flush=True)
            continue
        # A round trip to the shell, which takes one caller's messages in order: the events are in.
        call(connection, "org.gnome.Mutter.RemoteDesktop", path, "org.freedesktop.DBus.Peer", "Ping")
        print("ok", flush=True)


def screensaver_inhibit():
    connection = bus()
    # Started before the service it calls, it waits (10 s at most) for its owner.
    for _ in range(200):
        owned = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "NameHasOwner", GLib.Variant("(s)", ("org.freedesktop.ScreenSaver",)), "(b)").unpack()[0]
        if owned:
            break
        time.sleep(0.05)
    cookie = call(connection, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                  "org.freedesktop.ScreenSaver", "Inhibit",
                  GLib.Variant("(ss)", ("nibblers-e2e", "a video plays")), "(u)").unpack()[0]
    print(f"held {cookie}", flush=True)
    GLib.MainLoop().run()


SESSION_MANAGER_XML = """<node>
  <interface name="org.gnome.SessionManager">
    <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
    <signal name="InhibitorAdded"><arg type="o"/></signal>
    <signal name="InhibitorRemoved"><arg type="o"/></signal>
  </interface>
</node>"""


def session_inhibit():
    connection = bus()
    loop = GLib.MainLoop()
    inhibited = [True]

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        flags = parameters.unpack()[0]
        invocation.return_value(GLib.Variant("(b)", (inhibited[0] and bool(flags & 8),)))

    info = Gio.DBusNodeInfo.new_for_xml(SESSION_MANAGER_XML).interfaces[0]
    connection.register_object("/org/gnome/SessionManager", info, on_call, None, None)

    def release(*_):
        inhibited[0] = False
        connection.emit_signal(None, "/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitorRemoved",
                               GLib.Variant("(o)", ("/org/gnome/SessionManager/Inhibitor1",)))
        connection.flush_sync(None)
        loop.quit()
        return GLib.SOURCE_REMOVE

    owned = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", GLib.Variant("(su)", ("org.gnome.SessionManager", 4)), "(u)").unpack()[0]
    if owned != 1:
        sys.exit("session-inhibit: org.gnome.SessionManager has another owner")
    connection.emit_signal(None, "/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitorAdded",
                           GLib.Variant("(o)", ("/org/gnome/SessionManager/Inhibitor1",)))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, release)
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                      lambda channel, condition: release() if not os.read(0, 64) else GLib.SOURCE_CONTINUE)
    print("held", flush=True)
    loop.run()


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "kwin-shot" and len(sys.argv) == 3:
        kwin_shot(sys.argv[2])
    elif command == "gnome-shot" and len(sys.argv) == 3:
        gnome_shot(sys.argv[2])
    elif command == "screensaver-inhibit" and len(sys.argv) == 2:
        screensaver_inhibit()
    elif command == "session-inhibit" and len(sys.argv) == 2:
        session_inhibit()
    elif command == "gnome-input" and len(sys.argv) == 2:
        gnome_input()
    else:
        sys.exit(__doc__)
