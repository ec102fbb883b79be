"""The window's application on the accessibility bus and its tree, for the
checks that look at it as a screen reader does."""
import time

import pyatspi


def find_application(name, seconds):
    """The application called `name` once it shows a window, or None after
    `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.5)
    return None


def walk(node):
    """`node` and everything below it."""
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)
