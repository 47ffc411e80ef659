"""Loopback ports for the servers a run starts."""
import socket

import polling


def free_port():
    """A loopback port nobody listens on now (the server binds it a moment later)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_listening(process, port, name, timeout=20):
    """Waits until the server process takes connections on port; fails if it ends first."""
    def listening():
        if process.poll() is not None:
            raise RuntimeError(f"{name} ended (exit {process.returncode})")
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", port)) == 0
    if not polling.wait_for(listening, timeout, interval=0.05):
        raise RuntimeError(f"{name} did not take connections on port {port} in {timeout} s")
