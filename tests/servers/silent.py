"""A loopback server that takes every connection and never answers, for the network tests."""
import socket


def silent():
    """Takes every connection and never says a word (a server that hangs)."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    try:
        while True:
            connection, _ = listener.accept()
            held.append(connection)
    except KeyboardInterrupt:
        pass
