"""A TLS front for a plain-HTTP server (Debian's socat, a process a connection): Chromium
turns the Google hosts into https by its preload list, so it gets the same apps over TLS,
with the run's throw-away certificate."""
import subprocess

import ports


def start(started, certificate, key, backend_port):
    """Starts the front; returns its port."""
    port = ports.free_port()
    process = subprocess.Popen(
        ["socat", f"OPENSSL-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork,cert={certificate},"
                  f"key={key},verify=0", f"TCP:127.0.0.1:{backend_port}"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(process)
    ports.wait_listening(process, port, "the TLS front (socat)", timeout=10)
    return port
