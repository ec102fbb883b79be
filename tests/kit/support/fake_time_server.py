#!/usr/bin/env python3
"""Time servers that answer SNTP requests wrongly on purpose, for the probe's
tests: each ADDRESS=KIND binds ADDRESS:123 (a loopback address inside the
test's private namespace) and answers every request as KIND says:

  kod:CODE   stratum 0 with CODE (four letters) as its reference identifier
  leap3      stratum 2 with leap indicator 3 (not synchronised)
  stale      a proper answer that echoes another originate timestamp

  fake_time_server.py 127.0.0.6=kod:RATE 127.0.0.7=leap3
"""
import selectors
import socket
import struct
import sys
import time

NTP_EPOCH_OFFSET = 2208988800


def ntp_now():
    now = time.time() + NTP_EPOCH_OFFSET
    return (int(now) << 32) | int((now % 1) * (1 << 32))


def answer(kind, request):
    originate = request[40:48]
    leap, stratum, reference = 0, 2, b"LOCL"
    if kind.startswith("kod:"):
        stratum, reference = 0, kind[4:].encode("ascii")[:4].ljust(4, b"\0")
    elif kind == "leap3":
        leap = 3
    elif kind == "stale":
        originate = bytes(8)
    now = ntp_now()
    return (struct.pack("!BBbb", (leap << 6) | (4 << 3) | 4, stratum, 6, -20)
            + bytes(8) + reference + struct.pack("!Q", now) + originate
            + struct.pack("!QQ", now, now))


def main(arguments):
    selector = selectors.DefaultSelector()
    for argument in arguments:
        address, kind = argument.split("=", 1)
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server.bind((address, 123))
        selector.register(server, selectors.EVENT_READ, kind)
    while True:
        for key, _ in selector.select():
            request, sender = key.fileobj.recvfrom(512)
            if len(request) >= 48:
                key.fileobj.sendto(answer(key.data, request), sender)


if __name__ == "__main__":
    main(sys.argv[1:])
