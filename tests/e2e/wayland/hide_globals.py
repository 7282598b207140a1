#!/usr/bin/python3
"""A Wayland socket in front of a compositor that hides some of its globals.

    hide_globals.py LISTEN_SOCKET COMPOSITOR_SOCKET INTERFACE...

Everything passes between each client and the compositor unchanged (file descriptors too), except
that the named interfaces are never announced, so a client sees a compositor without them: a sway
without screencopy, for instance. Prints "ready" once it listens.
"""
import array
import os
import socket
import struct
import sys
import threading

listen_path, upstream_path = sys.argv[1], sys.argv[2]
hidden = {name.encode() for name in sys.argv[3:]}
MAX_FDS = 28  # what libwayland sends at most in one message


def receive(sock):
    fds = array.array("i")
    data, ancillary, _, _ = sock.recvmsg(65536, socket.CMSG_SPACE(MAX_FDS * fds.itemsize))
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[: len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    # Descriptors go with the first bytes sent after they came: never after their message.
    while data:
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds[:MAX_FDS]))] if fds else []
        sent = sock.sendmsg([data], ancillary)
        for fd in fds[:MAX_FDS]:
            os.close(fd)
        fds = fds[MAX_FDS:]
        data = data[sent:]
    return fds


def messages(buffer):
    """Whole messages at the start of buffer, and what is left."""
    whole = []
    while len(buffer) >= 8:
        size = struct.unpack_from("<I", buffer, 4)[0] >> 16
        if size < 8 or len(buffer) < size:
            break
        whole.append(buffer[:size])
        buffer = buffer[size:]
    return whole, buffer


def pump(source, sink, keep, state):
    buffer, pending = b"", []
    try:
        while True:
            data, fds = receive(source)
            if not data and not fds:
                break
            pending += fds
            whole, buffer = messages(buffer + data)
            out = b"".join(m for m in whole if keep(m, state))
            pending = send(sink, out, pending)
    except OSError:
        pass
    for sock in (source, sink):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def from_client(message, state):
    obj, word = struct.unpack_from("<II", message)
    if obj == 1 and word & 0xFFFF == 1:  # wl_display.get_registry(new_id)
        state["registries"].add(struct.unpack_from("<I", message, 8)[0])
    return True


def from_compositor(message, state):
    obj, word = struct.unpack_from("<II", message)
    if obj in state["registries"] and word & 0xFFFF == 0:  # wl_registry.global(name, interface, version)
        length = struct.unpack_from("<I", message, 12)[0]
        if message[16 : 16 + length - 1] in hidden:
            return False
    return True


def serve(client):
    compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    compositor.connect(upstream_path)
    state = {"registries": set()}
    threading.Thread(target=pump, args=(client, compositor, from_client, state), daemon=True).start()
    threading.Thread(target=pump, args=(compositor, client, from_compositor, state), daemon=True).start()


listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(listen_path)
listener.listen(8)
print("ready", flush=True)
while True:
    connection, _ = listener.accept()
    serve(connection)
