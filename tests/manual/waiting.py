"""Waiting for the game over the accessibility bus, for the checks run by hand."""

import time

from gi.repository import GLib


def wait_for(what, until, timeout, fail=TimeoutError):
    """Handles what the bus has sent, then calls until(), until it gives a true
    value, and returns that value; raises fail("waited in vain for WHAT") after
    timeout seconds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        value = until()
        if value:
            return value
        time.sleep(0.02)
    raise fail("waited in vain for " + what)
