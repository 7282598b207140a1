#!/bin/sh
# nibblers --add-to-xscreensaver with a pipe put at ~/.xscreensaver: it ends at once with exit
# status 1 and a message naming the file, and leaves the pipe as it was (never waits for a writer).
set -eu
nibblers=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkfifo "$home/.xscreensaver"
status=0
HOME=$home timeout 10 "$nibblers" --add-to-xscreensaver >"$home/out" 2>"$home/err" || status=$?
[ "$status" = 1 ] || { echo "exit status $status (124: it waited for a writer): $(cat "$home/err")"; exit 1; }
grep -qF "$home/.xscreensaver" "$home/err" || { echo "the message does not name the file: $(cat "$home/err")"; exit 1; }
[ -p "$home/.xscreensaver" ] || { echo "the pipe is gone"; exit 1; }
echo "ok: $(cat "$home/err")"
