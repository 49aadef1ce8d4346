#!/usr/bin/env bash
# Runs inside an X server of its own (xvfb-run): starts an editor with a patch path as
# its only argument, as a file manager does, answers each dialog on the way with Enter
# (the beta notice, then the new-file dialog's Accept) and prints the main window's
# caption once it names the patch. Exits 1 when it never does.
# Usage: open-installed-editor.sh EDITOR PATCH CAPTION-REGEX
set -u
editor=$1 patch=$2 caption=$3
"$editor" "$patch" &
pid=$!
status=1
for _ in $(seq 1 80); do
    sleep 0.25
    if window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1) && [[ -n $window ]]; then
        xdotool getwindowname "$window"
        status=0
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    # Without a window manager nothing is active: every visible window gets the key,
    # and only a dialog's default button takes it.
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        xdotool key --window "$window" Return 2>/dev/null
    done
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
