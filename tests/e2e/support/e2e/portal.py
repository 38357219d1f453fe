"""A stand-in for the operator's portal: an HTTP server on 127.0.0.1 that
serves one page, writes down every request, and can hold the page back until
the test lets it go (to see the loading state for as long as needed).

The default page fills the window with one colour and reports its mouse events
back to the server (GET /event?seq=N&type=...&button=...), numbered in the
order the page saw them, and announces its load (GET /loaded). A page may also
leave notes (GET /note?name=value...), which the test reads in order.

Other paths answer what a test put there (`routes`): a download, a redirect, a
cookie, a transfer that breaks off. For the web's other side there is
`TlsServer`, an HTTPS server whose certificate nobody trusts."""

import http.server
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request
from dataclasses import dataclass, field
from pathlib import Path

from . import wait

PAGE_COLOUR = "#2a6fdb"

REPORTING_PAGE = f"""<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>测试门户</title>
<style>
  html, body {{ margin: 0; height: 100%; overflow: hidden; background: {PAGE_COLOUR}; }}
  p {{ position: absolute; left: 300px; top: 200px; margin: 0; color: #fff;
       font: 28px "WenQuanYi Micro Hei", sans-serif; }}
</style>
</head>
<body>
<p>测试门户页面</p>
<script>
  let seq = 0;
  function report(fields) {{
    fields.seq = seq++;
    fetch("/event?" + new URLSearchParams(fields), {{cache: "no-store"}}).catch(() => {{}});
  }}
  for (const type of ["mousedown", "mouseup", "click", "dblclick", "auxclick", "contextmenu"]) {{
    document.addEventListener(type, e => report({{type, button: e.button}}), true);
  }}
  window.addEventListener("load", () => fetch("/loaded", {{cache: "no-store"}}));
</script>
</body>
</html>
""".encode()


@dataclass
class Response:
    """What the server answers for a path: `headers` as (name, value) pairs
    (a name may come more than once, as Set-Cookie does); with `cut_after` the
    body is announced whole but only that many bytes of it are sent before the
    connection closes, a transfer that breaks off; with `stall_after` the rest
    waits until the test calls release_stalled(), a slow transfer; with
    `hang_up` the connection closes without an answer."""
    status: int = 200
    headers: list = field(default_factory=list)
    body: bytes = b""
    cut_after: int = None
    stall_after: int = None
    hang_up: bool = False


def download(name_parameter, body, content_type="application/octet-stream", **options):
    """A file for saving: `name_parameter` is the Content-Disposition's part
    after "attachment; " (e.g. 'filename="report.pdf"'); `options` as Response's."""
    return Response(headers=[("Content-Type", content_type),
                             ("Content-Disposition", f"attachment; {name_parameter}")],
                    body=body, **options)


def redirect(location):
    return Response(status=302, headers=[("Location", location)])


@dataclass
class Request:
    at: float  # monotonic time
    path: str
    headers: dict  # lower-case names


# A page of buttons: row i is a box of ROW_SIZE at (ROW_LEFT, ROW_TOP + ROW_STEP·i)
# of the page.
ROW_LEFT, ROW_TOP, ROW_STEP = 40, 40, 60
ROW_SIZE = (420, 44)


def row_centre(row):
    """The centre of a button page's row `row`, in the page's own pixels."""
    return (ROW_LEFT + ROW_SIZE[0] // 2, ROW_TOP + ROW_STEP * row + ROW_SIZE[1] // 2)


def button_page(rows, script=""):
    """A page of the portal's colour with one element per row, given as
    (tag, attributes, text), and `script` run as it loads; its function
    note({...}) leaves a note for the test."""
    elements = "\n".join(
        f'<{tag} class="row" style="top:{ROW_TOP + ROW_STEP * i}px" {attributes}>{text}</{tag}>'
        for i, (tag, attributes, text) in enumerate(rows))
    return f"""<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>测试门户</title>
<style>
  html, body {{ margin: 0; height: 100%; overflow: hidden; background: {PAGE_COLOUR}; }}
  .row {{ position: absolute; left: {ROW_LEFT}px; width: {ROW_SIZE[0]}px; height: {ROW_SIZE[1]}px;
          display: block; box-sizing: border-box; padding: 8px; border: 0; margin: 0;
          background: #f2f2f2; color: #000; text-decoration: none; cursor: pointer;
          font: 20px "WenQuanYi Micro Hei", sans-serif; }}
</style>
</head>
<body>
{elements}
<script>
  function note(fields) {{
    return fetch("/note?" + new URLSearchParams(fields), {{cache: "no-store"}});
  }}
  window.addEventListener("load", () => fetch("/loaded", {{cache: "no-store"}}));
{script}
</script>
</body>
</html>
""".encode()


class PortalServer:
    def __init__(self, port, page=REPORTING_PAGE, routes=None, page_headers=()):
        self.port = port
        self.page = page
        self.routes = dict(routes or {})
        self.page_headers = list(page_headers)
        self._released = threading.Event()
        self._released.set()
        self._stall_released = threading.Event()
        self._stopping = False
        self._lock = threading.Condition()
        self._requests = []  # Request
        self._events = {}  # seq → event fields
        self._notes = []  # the page's notes, as dicts
        self._server = None
        self._thread = None

    @property
    def address(self):
        return f"http://127.0.0.1:{self.port}"

    # ---- Life ----------------------------------------------------------------

    def start(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                server._handle(self)

            def log_message(self, *args):
                pass  # every request is kept in server.requests instead

        class Server(http.server.ThreadingHTTPServer):
            allow_reuse_address = True

            # A browser that hangs up on a connection it opened ahead is no error.
            def handle_error(self, request, client_address):
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self._server = Server(("127.0.0.1", self.port), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server:
            self._stopping = True
            self._released.set()
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # ---- Holding the page back ---------------------------------------------------

    def hold_page(self):
        """Requests for the page wait, unanswered, until release_page()."""
        self._released.clear()

    def release_page(self):
        self._released.set()

    def release_stalled(self):
        """Lets the transfers that stall (Response.stall_after) go on."""
        self._stall_released.set()

    # ---- What happened -----------------------------------------------------------

    def requests(self):
        """The paths requested so far, in order of arrival."""
        with self._lock:
            return [r.path for r in self._requests]

    def requests_for(self, path):
        """The requests for `path` so far (Request: time, path, headers)."""
        with self._lock:
            return [r for r in self._requests if r.path == path]

    def request_times(self, path):
        return [r.at for r in self.requests_for(path)]

    def notes(self):
        """The page's notes so far, in order, as dicts of strings."""
        with self._lock:
            return list(self._notes)

    def wait_for_note(self, name, timeout=30):
        """The first note that has `name`, once there is one."""
        return wait.until(lambda: next((n for n in self.notes() if name in n), None), timeout,
                          f"the page's note {name!r}")

    def wait_for_request(self, path, timeout=30):
        return wait.until(lambda: self.request_times(path), timeout,
                          f"a request for {path} at the portal")[0]

    def events(self):
        """The page's reported events, in the order the page saw them, as
        dicts with 'type' and 'button' (strings)."""
        with self._lock:
            return [self._events[seq] for seq in sorted(self._events)]

    def wait_for_event(self, type, button, count=1, timeout=15):
        """Waits for the page's `count`-th report of an event of that type and
        button, and for every report the page made before it; returns all of
        them, in order."""
        def arrived():
            with self._lock:
                matches = sorted(s for s, e in self._events.items()
                                 if e["type"] == type and e["button"] == str(button))
                if len(matches) < count:
                    return None
                last = matches[count - 1]
                if all(s in self._events for s in range(last)):
                    return [self._events[s] for s in range(last + 1)]
                return None

        return wait.until(arrived, timeout, f"the page to report {type} of button {button}"
                          + (f" {count} times" if count > 1 else ""))

    # ---- Serving -----------------------------------------------------------------

    def _handle(self, request):
        try:
            self._serve(request)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away, as a closed program's does

    def _serve(self, request):
        url = urllib.parse.urlsplit(request.path)
        headers = {name.lower(): value for name, value in request.headers.items()}
        with self._lock:
            self._requests.append(Request(time.monotonic(), url.path, headers))
            if url.path == "/event":
                fields = dict(urllib.parse.parse_qsl(url.query))
                self._events[int(fields.pop("seq"))] = fields
            elif url.path == "/note":
                self._notes.append(dict(urllib.parse.parse_qsl(url.query)))
        if url.path == "/" and "/" not in self.routes:
            while not self._released.wait(0.1):
                if self._stopping:
                    return
            self._reply(request, 200, self.page, "text/html; charset=utf-8", self.page_headers)
        elif url.path in ("/event", "/loaded", "/note"):
            self._reply(request, 204)
        elif url.path in self.routes:
            self._answer(request, self.routes[url.path], self._stalling)
        else:
            self._reply(request, 404, b"not here\n", "text/plain")

    @staticmethod
    def _reply(request, status, body=b"", content_type=None, headers=()):
        request.send_response(status)
        if content_type:
            request.send_header("Content-Type", content_type)
        for name, value in headers:
            request.send_header(name, value)
        request.send_header("Content-Length", str(len(body)))
        request.send_header("Cache-Control", "no-store")
        request.end_headers()
        request.wfile.write(body)

    def _stalling(self):
        """Waits until stalled transfers may go on; False if the server stops first."""
        while not self._stall_released.wait(0.1):
            if self._stopping:
                return False
        return True

    @staticmethod
    def _answer(request, response, stalling):
        if response.hang_up:
            request.close_connection = True
            request.connection.shutdown(socket.SHUT_RDWR)
            return
        request.send_response(response.status)
        for name, value in response.headers:
            request.send_header(name, value)
        request.send_header("Content-Length", str(len(response.body)))
        request.send_header("Cache-Control", "no-store")
        if response.stall_after is not None:
            request.end_headers()
            request.wfile.write(response.body[:response.stall_after])
            request.wfile.flush()
            if stalling():
                request.wfile.write(response.body[response.stall_after:])
            return
        if response.cut_after is None:
            request.end_headers()
            request.wfile.write(response.body)
            return
        request.send_header("Connection", "close")
        request.end_headers()
        request.wfile.write(response.body[:response.cut_after])
        request.wfile.flush()
        request.close_connection = True
        request.connection.shutdown(socket.SHUT_RDWR)


class TlsServer:
    """An HTTPS server on 127.0.0.1 whose certificate is made for the test and
    signed by itself, so no browser trusts it. It writes down the handshakes
    that failed and the requests that came through."""

    PAGE = "<!doctype html><meta charset=utf-8><body style='background:#c00000'>不该显示</body>"

    def __init__(self, port, folder):
        self.port = port
        self.folder = Path(folder)
        self._lock = threading.Lock()
        self._failed_handshakes = 0
        self._requests = []
        self._server = None

    @property
    def address(self):
        return f"https://127.0.0.1:{self.port}"

    def start(self):
        key, certificate = self.folder / "key.pem", self.folder / "certificate.pem"
        self.folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                        certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True,
                       timeout=60)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with owner._lock:
                    owner._requests.append(self.path)
                body = owner.PAGE.encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

            # The handshake on the connection's own thread, its failure noted.
            def finish_request(self, request, client_address):
                try:
                    secure = context.wrap_socket(request, server_side=True)
                except (ssl.SSLError, OSError):
                    with owner._lock:
                        owner._failed_handshakes += 1
                    return
                with secure:
                    super().finish_request(secure, client_address)

        self._server = Server(("127.0.0.1", self.port), Handler)
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def stop(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def failed_handshakes(self):
        with self._lock:
            return self._failed_handshakes

    def requests(self):
        with self._lock:
            return list(self._requests)

    def fetch_trusting_anything(self, path="/"):
        """What the server answers a client that accepts any certificate."""
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        with urllib.request.urlopen(self.address + path, context=context, timeout=10) as reply:
            return reply.read()
