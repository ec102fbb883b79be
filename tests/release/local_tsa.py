"""An RFC 3161 time-stamping authority on loopback, for the signing tests:
each POSTed query is answered by `openssl ts -reply`.

    local_tsa.py CONFIG PORT_FILE

CONFIG is the openssl configuration of its "tsa_config" section (key,
certificate, policy); the port it listens on is written to PORT_FILE.
"""
import http.server
import os
import subprocess
import sys


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", sys.argv[1], "-queryfile", "/dev/stdin",
             "-out", "/dev/stdout"],
            input=query, capture_output=True, check=False)
        if reply.returncode != 0 or not reply.stdout:
            self.send_error(500, reply.stderr.decode(errors="replace"))
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
with open(sys.argv[2] + ".part", "w", encoding="ascii") as port_file:
    port_file.write(f"{server.server_address[1]}\n")
os.rename(sys.argv[2] + ".part", sys.argv[2])
server.serve_forever()
