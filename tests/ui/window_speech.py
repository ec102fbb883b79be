"""Drives the window over AT-SPI as a screen reader's user would and waits
for Orca to speak each outcome: the search, the configure and the factory
reset of its one module. Prints what went wrong and exits 1, or exits 0.

    window_speech.py APPLICATION SPOKEN_FILE"""
import sys
import time
import unicodedata

import pyatspi

from atspi_window import find_application, walk

OUTCOMES = [
    ("search", "搜索设备", "检索完成，共检测设备1个。"),
    ("configure", "配置模块参数", "修改配置成功！"),
    ("factory reset", "恢复出厂设置", "初始化成功！"),
]


def wait_until(seconds, probe):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    return None


def named(app, role, name):
    for node in walk(app):
        if node.getRole() == role and node.name == name:
            return node
    return None


def press(node):
    node.queryAction().doAction(0)


def spoken(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except FileNotFoundError:
        return ""


def main():
    app_name, spoken_path = sys.argv[1], sys.argv[2]
    app = find_application(app_name, 30)
    if app is None:
        print("the window's application did not appear on the accessibility bus")
        return 1
    for what, button, outcome in OUTCOMES:
        before = len(spoken(spoken_path))
        control = named(app, pyatspi.ROLE_PUSH_BUTTON, button)
        if control is None:
            print("no button %s" % button)
            return 1
        press(control)
        if what != "search":
            yes = wait_until(10, lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "Yes"))
            if yes is None:
                print("no confirmation after %s" % button)
                return 1
            press(yes)
        # What speech-dispatcher is handed has its wide punctuation made plain.
        said = unicodedata.normalize("NFKC", outcome)
        if not wait_until(20, lambda: said in spoken(spoken_path)[before:]):
            print("Orca did not speak the %s's outcome %s" % (what, outcome))
            return 1
    return 0


sys.exit(main())
