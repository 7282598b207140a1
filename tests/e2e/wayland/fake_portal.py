#!/usr/bin/python3
"""A desktop portal of the tests' own on a session bus: org.freedesktop.portal.Screenshot only.

    fake_portal.py ANSWER [PICTURE]

ANSWER "picture" answers every Screenshot call with PICTURE's file URI (response 0), "fresh" with
a copy of PICTURE written for that call beside it (Screenshot-N.png, as GNOME's portal writes
one), "cancel" with response 1 (the user cancelled), "never" not at all (the request stays open). Each call's options go to standard output as one line:
"call TOKEN INTERACTIVE PATH-MATCHES"; "ready" once it owns org.freedesktop.portal.Desktop.
"""
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

answer = sys.argv[1]
picture = sys.argv[2] if len(sys.argv) > 2 else ""

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


calls = 0


def respond(connection, path):
    global calls
    if answer in ("picture", "fresh"):
        shot = os.path.abspath(picture)
        if answer == "fresh":
            calls += 1
            shot = os.path.join(os.path.dirname(shot), "Screenshot-%d.png" % calls)
            with open(picture, "rb") as source, open(shot, "wb") as copy:
                copy.write(source.read())
        results = {"uri": GLib.Variant("s", GLib.filename_to_uri(shot, None))}
        code = 0
    else:
        results, code = {}, 1
    connection.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (code, results)))
    return GLib.SOURCE_REMOVE


def on_call(connection, sender, path, interface, method, parameters, invocation):
    _, options = parameters.unpack()
    token = options.get("handle_token", "")
    request = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
    print("call %s %s %s" % (token or "-", options.get("interactive", "unset"), "yes" if token else "no"), flush=True)
    invocation.return_value(GLib.Variant("(o)", (request,)))
    if answer != "never":
        GLib.timeout_add(50, respond, connection, request)


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/portal/desktop", info, on_call, on_property, None)


def on_name(connection, name):
    print("ready", flush=True)


def on_lost(connection, name):
    print("lost the name %s" % name, file=sys.stderr, flush=True)
    loop.quit()


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, on_lost)
loop.run()
sys.exit(1)
