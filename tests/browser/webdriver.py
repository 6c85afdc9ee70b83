"""A small client of the W3C WebDriver HTTP protocol, enough to drive chromedriver from a test."""

import base64
import json
import time
import urllib.error
import urllib.request

# The key under which the protocol hands over a reference to an element.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    """A command the driver refused: the protocol's error code and message."""

    def __init__(self, error, message):
        super().__init__(f"{error}: {message}")
        self.error = error


class Session:
    """One browser session of a WebDriver server at url (for example http://127.0.0.1:9515)."""

    def __init__(self, url, capabilities, timeout=60):
        self.url = url.rstrip("/")
        self.timeout = timeout
        reply = self._send("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.id = reply["sessionId"]

    def _send(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=self.timeout) as response:
                answer = json.load(response)
        except urllib.error.HTTPError as failure:
            try:
                value = json.load(failure)["value"]
            except (ValueError, KeyError, TypeError):
                raise WebDriverError("http", f"{failure.code} {failure.reason} for {method} {path}") from None
            raise WebDriverError(value.get("error", "unknown"), value.get("message", "")) from None
        return answer["value"]

    def command(self, method, path, body=None):
        return self._send(method, f"/session/{self.id}{path}", body)

    def quit(self):
        self.command("DELETE", "")

    def get(self, url):
        self.command("POST", "/url", {"url": url})

    def execute(self, script, *args):
        """Runs script (a function body) in the page and returns what it returns."""
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def find(self, selector):
        return Element(self, self.command("POST", "/element", {"using": "css selector", "value": selector})[ELEMENT_KEY])

    def screenshot(self):
        return base64.b64decode(self.command("GET", "/screenshot"))

    def set_window_size(self, width, height):
        self.command("POST", "/window/rect", {"width": width, "height": height})

    def wait_for(self, what, script, *args, timeout=15.0, interval=0.05):
        """Polls script until it returns a true value, which it returns; fails naming what after timeout s."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.execute(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(interval)


class Element:
    def __init__(self, session, element_id):
        self.session = session
        self.id = element_id

    def _command(self, method, path, body=None):
        return self.session.command(method, f"/element/{self.id}{path}", body)

    def click(self):
        self._command("POST", "/click", {})

    def clear(self):
        self._command("POST", "/clear", {})

    def type(self, text):
        self._command("POST", "/value", {"text": text})

    @property
    def text(self):
        return self._command("GET", "/text")

    def property(self, name):
        return self._command("GET", f"/property/{name}")
