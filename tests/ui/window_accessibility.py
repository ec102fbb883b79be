"""What a screen reader finds of the window over AT-SPI: each settings box
named after its label (the interval's with its unit), the list named, the
window a frame named by its title, the status line a status bar. Prints
what differs and exits 1, or exits 0."""
import sys

import pyatspi

from atspi_window import find_application, walk

EXPECTED_BOXES = ["模 块 名：", "IP  地址：", "子网掩码：", "默认网关：", "NTP服务器：", "轮训间隔（单位：10毫秒）"]


def main():
    app = find_application(sys.argv[1], 30)
    if app is None:
        print("the window's application did not appear on the accessibility bus")
        return 1
    nodes = list(walk(app))
    faults = []
    frames = [n for n in nodes if n.getRole() == pyatspi.ROLE_FRAME]
    if not any(n.name == "VorlanthNTP子钟设置" for n in frames):
        faults.append("no frame named by the title: %s" % [(n.getRoleName(), n.name) for n in nodes[:3]])
    boxes = sorted(n.name for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and n.parent.getRole() != pyatspi.ROLE_TABLE)
    if boxes != sorted(EXPECTED_BOXES):
        faults.append("the boxes are named %s" % boxes)
    if not any(n.getRole() == pyatspi.ROLE_TABLE and n.name == "模块列表" for n in nodes):
        faults.append("the list is not named: %s" % [n.name for n in nodes if n.getRole() == pyatspi.ROLE_TABLE])
    if not any(n.getRole() == pyatspi.ROLE_STATUS_BAR for n in nodes):
        faults.append("no status bar")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


sys.exit(main())
