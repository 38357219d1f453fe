"""A stand-in for the operator's portal: an HTTP server on 127.0.0.1 that
serves one page, writes down every request, and can hold the page back until
the test lets it go (to see the loading state for as long as needed).

The default page fills the window with one colour and reports its mouse events
back to the server (GET /event?seq=N&type=...&button=...), numbered in the
order the page saw them, and announces its load (GET /loaded)."""

import http.server
import threading
import time
import urllib.parse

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


class PortalServer:
    def __init__(self, port, page=REPORTING_PAGE):
        self.port = port
        self.page = page
        self._released = threading.Event()
        self._released.set()
        self._stopping = False
        self._lock = threading.Condition()
        self._requests = []  # (monotonic time, path)
        self._events = {}  # seq → event fields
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

        http.server.ThreadingHTTPServer.allow_reuse_address = True
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Handler)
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

    # ---- What happened -----------------------------------------------------------

    def requests(self):
        """The paths requested so far, in order of arrival."""
        with self._lock:
            return [path for _, path in self._requests]

    def request_times(self, path):
        with self._lock:
            return [at for at, p in self._requests if p == path]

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
        with self._lock:
            self._requests.append((time.monotonic(), url.path))
            if url.path == "/event":
                fields = dict(urllib.parse.parse_qsl(url.query))
                self._events[int(fields.pop("seq"))] = fields
        if url.path == "/":
            while not self._released.wait(0.1):
                if self._stopping:
                    return
            self._reply(request, 200, self.page, "text/html; charset=utf-8")
        elif url.path in ("/event", "/loaded"):
            self._reply(request, 204)
        else:
            self._reply(request, 404, b"not here\n", "text/plain")

    @staticmethod
    def _reply(request, status, body=b"", content_type=None):
        request.send_response(status)
        if content_type:
            request.send_header("Content-Type", content_type)
        request.send_header("Content-Length", str(len(body)))
        request.send_header("Cache-Control", "no-store")
        request.end_headers()
        request.wfile.write(body)
