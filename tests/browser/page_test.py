#!/usr/bin/env python3
"""axmord's web page in headless Chromium, driven over WebDriver, with the daemon on the simulated router
(sim/axmor-sim): a refused login, a login, the radios and the router's WAN connection and address shown as
text, an SSID and pass phrase changed, the "wifi_config_changed" event arriving in the live list, the session
kept over a reload and ended by logging out. Saves a screenshot of the page.

Exits 77 (skipped) when chromium or chromedriver is missing."""

import argparse
import contextlib
import os
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Session  # noqa: E402

SKIP = 77
SIMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sim", "axmor-sim")
# The simulated router's WAN, as its ISP's DHCP server hands it out.
WAN_ADDRESS = "203.0.113.57"
ADMIN_PASSWORD = "Admin-Pass-1"
HOSTILE_SSID = "<b>Guest</b> & <img src=x>"
NEW_SSID = "Changed by the browser"
NEW_PASSPHRASE = "correct horse battery staple"
VIEWER, VIEWER_PASSWORD = "viewer", "Viewer-Pass-1"

# What the test needs on top of the simulated router's factory settings.
SEED = {
    "hostname": "home-router",
    "http_admin_user": "admin",
    "device::admin_password": ADMIN_PASSWORD,
    "wl0_ssid": "Home",
    "wl0_security_mode": "wpa2-personal",
    "wl1_ssid": HOSTILE_SSID,
    "wl1_security_mode": "wpa3-personal",
}


def program(setting, *candidates):
    """The program named by the environment variable setting, else the first candidate found."""
    named = os.environ.get(setting)
    if named:
        return shutil.which(named)
    return next(filter(None, map(shutil.which, candidates)), None)


def unused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def log_of(path):
    try:
        with open(path, errors="replace") as log:
            return log.read()[-4000:]
    except OSError:
        return ""


def wait_until_ready(what, process, log, ready, timeout=20.0):
    """Polls ready() until true, failing early when the process ends, or after timeout seconds."""
    deadline = time.monotonic() + timeout
    while not ready():
        if process.poll() is not None:
            raise AssertionError(f"{what} ended with {process.returncode} before it was ready:\n{log_of(log)}")
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not ready after {timeout} s:\n{log_of(log)}")
        time.sleep(0.05)


def accepts(port):
    with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), timeout=1):
        return True
    return False


def driver_ready(url):
    with contextlib.suppress(OSError, ValueError), urllib.request.urlopen(url + "/status", timeout=1) as reply:
        return b'"ready":true' in reply.read().replace(b" ", b"")
    return False


@contextlib.contextmanager
def started(what, command, log, **options):
    """Runs command for the block; ends it with SIGTERM (SIGKILL if it hangs) and reaps it."""
    with open(log, "wb") as output:
        process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT, **options)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise AssertionError(f"{what} did not end on SIGTERM:\n{log_of(log)}")


def access_file(roles, work):
    """The roles of the access file roles, with a read-only account."""
    hashed = subprocess.run(["openssl", "passwd", "-6", "-stdin"], input=VIEWER_PASSWORD, check=True,
                            capture_output=True, text=True).stdout.strip()
    path = os.path.join(work, "access.conf")
    with open(roles) as shipped, open(path, "w") as access:
        access.write(shipped.read() + f"user {VIEWER} readonly {hashed}\n")
    return path


def chromium_options(chromium, profile):
    arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
                 "--window-size=1100,860"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium refuses to start its sandbox as root
    return {"browserName": "chrome", "goog:chromeOptions": {"binary": chromium, "args": arguments}}


# Scripts run in the page.
VISIBLE = "const e = document.getElementById(arguments[0]); return e !== null && e.checkVisibility();"
MESSAGE = "const e = document.getElementById(arguments[0]); return e.classList.contains(arguments[1]) && e.textContent;"
RADIO_ROWS = ("const rows = [...document.querySelectorAll('#radios tbody tr')].map(r => [...r.cells].map(c => c.textContent));"
              " return rows.some(r => r[1] === arguments[0]) && rows;")
HAS_EVENT = ("return [...document.querySelectorAll('#events .event-name')]"
             ".some(e => e.textContent === arguments[0]);")
SHOWS_TEXT = ("const t = arguments[0]; return document.documentElement.outerHTML.includes(t)"
              " || [...document.querySelectorAll('input')].some(i => i.value.includes(t));")


def fill(page, selector, text):
    field = page.find(selector)
    field.clear()
    field.type(text)


def wait_for_rows(page, what, ssid):
    """The radio table's cells, once a row shows ssid."""
    return page.wait_for(what, RADIO_ROWS, ssid)


def log_in(page, user, password):
    fill(page, "#login-user", user)
    fill(page, "#login-password", password)
    page.find("#login-form button").click()


def change_network(page, radio, ssid, passphrase):
    page.find(f'#wifi-radio option[value="{radio}"]').click()
    fill(page, "#wifi-ssid", ssid)
    fill(page, "#wifi-passphrase", passphrase)
    page.find("#wifi-form button").click()


def drive(page, base, setting, screenshot):
    page.get(base)
    page.wait_for("the login form", VISIBLE, "login-form")

    # A wrong password: a plain message, still the login form, and the field emptied.
    log_in(page, "admin", "not the password")
    refused = page.wait_for("the refused login's message", MESSAGE, "login-message", "error")
    assert refused.startswith("Login failed"), refused
    assert page.execute(VISIBLE, "login-form") and not page.execute(VISIBLE, "dashboard")
    assert page.find("#login-password").property("value") == ""

    log_in(page, "admin", ADMIN_PASSWORD)
    page.wait_for("the dashboard", VISIBLE, "dashboard")
    page.wait_for("the router's name", "return document.getElementById('router-name').textContent === arguments[0];",
                  SEED["hostname"])
    assert page.find("#session-user").text == "admin (admin)"

    # Texts from the router are text: the hostile SSID shows as typed and adds no element.
    rows = wait_for_rows(page, "the radios", HOSTILE_SSID)
    assert rows == [["wl0", "Home", "WPA2 Personal"], ["wl1", HOSTILE_SSID, "WPA3 Personal"]], rows
    assert page.execute("return document.querySelector('main b, main img') === null;")
    page.wait_for("the WAN address", "return document.getElementById('wan-address').textContent === arguments[0];",
                  WAN_ADDRESS)
    assert page.find("#wan-status").text == "Started", page.find("#wan-status").text
    assert page.find("#wan-link").text == "Up", page.find("#wan-link").text

    # The event stream must be open before the change, or its event could pass unseen.
    page.wait_for("the event stream", "return document.getElementById('events-state').dataset.state === 'live';")
    change_network(page, 1, NEW_SSID, NEW_PASSPHRASE)
    page.wait_for("the wifi_config_changed event in the list", HAS_EVENT, "wifi_config_changed")
    page.wait_for("the saved message", MESSAGE, "wifi-message", "ok")
    wait_for_rows(page, "the new SSID in the table", NEW_SSID)
    assert page.find("#wifi-passphrase").property("type") == "password"
    assert not page.execute(SHOWS_TEXT, NEW_PASSPHRASE), "the pass phrase is shown in the page"
    assert (setting("wl1_ssid"), setting("wl1_passphrase")) == (NEW_SSID, NEW_PASSPHRASE)
    save_screenshot(page, screenshot)

    # A reload keeps the session; logging out ends it.
    page.get(base)
    page.wait_for("the dashboard after a reload", VISIBLE, "dashboard")
    wait_for_rows(page, "the radios after a reload", NEW_SSID)
    page.find("#logout").click()
    page.wait_for("the login form after logging out", VISIBLE, "login-form")

    # A read-only account sees the radios, and its refused change says so and changes nothing.
    log_in(page, VIEWER, VIEWER_PASSWORD)
    page.wait_for("the read-only dashboard", VISIBLE, "dashboard")
    wait_for_rows(page, "the radios for the read-only account", NEW_SSID)
    assert page.find("#session-user").text == f"{VIEWER} (readonly)"
    change_network(page, 0, "Not allowed", "")
    refused = page.wait_for("the refused change's message", MESSAGE, "wifi-message", "error")
    assert refused == "Not saved: SSID: not allowed for this account", refused
    assert setting("wl0_ssid") == "Home"


def save_screenshot(page, path):
    with open(path, "wb") as image:
        image.write(page.screenshot())
    print(f"screenshot: {path}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("axmord", "axctl", "www", "work", "artefacts"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--access", required=True, help="the access file whose roles the accounts get")
    args = parser.parse_args()

    chromium = program("AXMOR_CHROMIUM", "chromium", "chromium-browser")
    chromedriver = program("AXMOR_CHROMEDRIVER", "chromedriver", "/usr/bin/chromedriver")
    if not chromium or not chromedriver:
        print("SKIP: chromium and chromedriver are needed (Debian packages chromium, chromium-driver); "
              f"found chromium={chromium}, chromedriver={chromedriver}; "
              "AXMOR_CHROMIUM and AXMOR_CHROMEDRIVER name other programs")
        return SKIP

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    os.makedirs(args.artefacts, exist_ok=True)
    with simulated_router(args.axctl, os.path.join(args.work, "router")) as environment:
        return run_page(args, chromium, chromedriver, environment)


def simulator_environment(printed):
    """The variables of the export lines axmor-sim start prints."""
    environment = {}
    for line in printed.splitlines():
        words = shlex.split(line)
        if len(words) == 2 and words[0] == "export" and "=" in words[1]:
            name, value = words[1].split("=", 1)
            environment[name] = value
    missing = {"AX_SYSROOT", "PXCTX_DIR", "PATH"} - environment.keys()
    assert not missing, f"axmor-sim start printed no {missing}:\n{printed}"
    return environment


@contextlib.contextmanager
def simulated_router(axctl, folder):
    """The simulated router running in folder for the block; the environment that points at it."""
    started_sim = subprocess.run([SIMULATOR, "start", folder], check=True, capture_output=True, text=True,
                                 env=dict(os.environ, AXCTL=os.path.abspath(axctl)))
    try:
        environment = dict(os.environ, **simulator_environment(started_sim.stdout))
        for key, value in SEED.items():
            subprocess.run([axctl, "--store", environment["PXCTX_DIR"], "set", key, value], check=True,
                           env=environment)
        yield environment
    finally:
        subprocess.run([SIMULATOR, "stop", folder], check=True)


def run_page(args, chromium, chromedriver, environment):
    store = environment["PXCTX_DIR"]

    def setting(key):
        return subprocess.run([args.axctl, "--store", store, "get", key], check=True, env=environment,
                              capture_output=True, text=True).stdout.rstrip("\n")

    port = unused_port()
    daemon_log = os.path.join(args.work, "axmord.log")
    daemon = [args.axmord, "--store", store, "--socket", os.path.join(args.work, "axmord.sock"),
              "--listen", f"127.0.0.1:{port}", "--www", args.www]
    daemon += ["--access", access_file(args.access, args.work)]
    driver_port = unused_port()
    driver_url = f"http://127.0.0.1:{driver_port}"
    driver_log = os.path.join(args.work, "chromedriver.log")
    screenshot = os.path.join(args.artefacts, "axmord-page.png")

    with tempfile.TemporaryDirectory(dir=args.work) as profile, \
            started("axmord", daemon, daemon_log, env=environment) as axmord, \
            started("chromedriver", [chromedriver, f"--port={driver_port}"], driver_log) as driver:
        wait_until_ready("axmord", axmord, daemon_log, lambda: accepts(port))
        wait_until_ready("chromedriver", driver, driver_log, lambda: driver_ready(driver_url))
        page = Session(driver_url, chromium_options(chromium, profile))
        try:
            try:
                drive(page, f"http://127.0.0.1:{port}/", setting, screenshot)
            except Exception:
                save_screenshot(page, screenshot)  # the page as the failure left it
                raise
        finally:
            page.quit()
    assert axmord.returncode == 0, f"axmord ended with {axmord.returncode}:\n{log_of(daemon_log)}"
    print("axmord page on the simulated router: login, radios, WAN, SSID change and its event, reload and logout"
          " in headless Chromium")
    return 0


if __name__ == "__main__":
    sys.exit(main())
