#!/usr/bin/python3
"""The browser build played in Debian's headless Chromium through its WebDriver.

    tests/web/browser_test.py SITE_FOLDER [--shots FOLDER]

Serves the folder on 127.0.0.1, opens it at a phone's size with touch, and checks what a player sees and
keeps: the title, a run that touch starts and steers, records that outlive a reload, and a run that pauses
when the page is hidden. The game is read through Module.dumpScene(), the scene dump of --dump-scene.
"""
import argparse
import functools
import http.server
import io
import os
import re
import shutil
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# A phone: CSS pixels and device pixel ratio.
PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True}
HEAD_TAG = 51  # the stage's first child under this tag is the head
GAME_TAG = 2

SITE = None
SHOTS = None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def walk(node):
    if not isinstance(node, dict):
        return
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def find(node, match):
    return next((n for n in walk(node) if match(n)), None)


def find_class(node, cls):
    return find(node, lambda n: n.get("class") == cls)


def child_by_tag(node, tag):
    if not node:
        return None
    return next((c for c in node.get("children", []) if c.get("tag") == tag), None)


def find_button(root, frame):
    return find(root, lambda n: n.get("class", "").startswith("MenuItem")
                and find(n, lambda c: c.get("frame") == frame) is not None)


def width_height_middle(scene):
    """The middle of the screen, in design points."""
    return scene["box"][2] / 2, scene["box"][3] / 2


def centre(node):
    x, y, w, h = node["box"]
    return x + w / 2, y + h / 2


def chromium_options(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    flags = ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
             # Without it screenshots of a WebGL canvas come out blank now and then.
             "--disable-gpu-compositing", "--user-data-dir=" + profile, "--window-size=600,900",
             "--autoplay-policy=user-gesture-required"]
    # Chromium refuses to run as root inside its sandbox.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


class BrowserGame(unittest.TestCase):
    """One browser profile for the whole class, so IndexedDB carries over between page loads."""

    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix="quillora-chromium-")
        cls.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=chromium_options(cls.profile))
        cls.driver.set_script_timeout(30)
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
        cls.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    # --- the page -----------------------------------------------------------------------------------------

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, what, condition, timeout=20.0):
        deadline = time.time() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.time() > deadline:
                self.fail("timed out waiting for %s\n%s" % (what, self.console()))
            time.sleep(0.05)

    def console(self):
        return "\n".join(e["message"] for e in self.driver.get_log("browser"))

    def load(self, query=""):
        self.driver.get(self.url + query)
        self.wait_for("the first frame", lambda: self.js("return window.Module && Module.firstFrameMs"))

    def dump(self):
        return self.js("return Module.dumpScene()")

    def wait_for_class(self, cls, timeout=20.0):
        return self.wait_for(cls, lambda: (lambda d: d if find_class(d, cls) else None)(self.dump()), timeout)

    def records(self):
        return self.js("try { return FS.readFile('/data/UserDefault.xml', {encoding: 'utf8'}); }"
                       " catch (e) { return ''; }")

    def record(self, name):
        m = re.search(r'<entry key="Quillora_%s" type="[a-z]+">([^<]*)</entry>' % re.escape(name), self.records())
        return m.group(1) if m else None

    def saved(self):
        return self.js("return Module.quilloraStorage ? Module.quilloraStorage.saved : 0")

    # --- touch --------------------------------------------------------------------------------------------

    def to_page(self, point):
        """Design points (y up) to the page's CSS pixels, through the letterboxed frame."""
        design_w, design_h = self.dump()["box"][2:4]
        width, height = self.js("return [innerWidth, innerHeight]")
        scale = min(width / design_w, height / design_h)
        left = (width - design_w * scale) / 2
        top = (height - design_h * scale) / 2
        return left + point[0] * scale, top + (design_h - point[1]) * scale

    def touch(self, kind, points):
        touches = []
        for i, p in enumerate(points):
            x, y = self.to_page(p)
            touches.append({"x": x, "y": y, "id": i + 1})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touches})

    def tap(self, point):
        self.touch("touchStart", [point])
        time.sleep(0.1)
        self.touch("touchEnd", [])

    def click(self, point):
        """A mouse click: the mouse is one more finger."""
        x, y = self.to_page(point)
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                        {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def key(self, kind, name="Space"):
        """A finger key (Space, Up or W) pressed or released."""
        keys = {"Space": (" ", 32), "ArrowUp": ("ArrowUp", 38), "KeyW": ("w", 87)}
        text, code = keys[name]
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "key": text, "code": name, "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code})

    def head_y(self):
        stage = child_by_tag(find_class(self.dump(), "GameScene"), GAME_TAG)
        head = child_by_tag(stage, HEAD_TAG)
        self.assertIsNotNone(head, "no head in the stage")
        return head["position"][1]

    def window_state(self, state):
        """A minimised window hides its page, as a switched tab or a locked phone does."""
        window = self.driver.execute_cdp_cmd("Browser.getWindowForTarget", {})["windowId"]
        self.driver.execute_cdp_cmd("Browser.setWindowBounds", {"windowId": window, "bounds": {"windowState": state}})

    def screenshot(self, name):
        png = self.driver.get_screenshot_as_png()
        if SHOTS:
            with open(os.path.join(SHOTS, name), "wb") as out:
                out.write(png)
        return Image.open(io.BytesIO(png)).convert("RGB")

    # --- the checks, in the order a player meets them -------------------------------------------------------

    def test_1_title_appears_and_the_first_records_are_stored(self):
        self.load()
        title = find_class(self.wait_for_class("TitleScene"), "TitleScene")
        self.assertIsNotNone(find(title, lambda n: n.get("frame") == "title_title_en.png"))
        self.assertIsNotNone(find_button(self.dump(), "title_btn_play_en.png"))

        # A picture of the title, not a blank canvas: mostly the white page, with dark lettering and the
        # red thread on it.
        shot = self.screenshot("title.png")
        self.assertEqual(shot.size, (PHONE["width"] * 2, PHONE["height"] * 2))
        pixels = list(shot.getdata())
        white = sum(1 for r, g, b in pixels if r > 235 and g > 235 and b > 235) / len(pixels)
        dark = sum(1 for r, g, b in pixels if r < 60 and g < 60 and b < 60) / len(pixels)
        red = sum(1 for r, g, b in pixels if r > 150 and g < 90 and b < 90) / len(pixels)
        self.assertGreater(white, 0.6, "the title's white ground")
        self.assertGreater(dark, 0.01, "dark lettering and buttons")
        self.assertGreater(red, 0.001, "the red thread")

        self.wait_for("the start-up records stored", lambda: self.saved() >= 1)
        self.assertEqual(self.record("LaunchCount"), "1")
        self.assertEqual(self.js("return Module.quilloraStorage.failed"), None)

    def test_2_records_written_in_one_load_are_there_after_a_reload(self):
        self.assertEqual(self.record("LaunchCount"), "1")
        self.mark_tutorial_done()

        self.load()
        self.wait_for_class("TitleScene")
        self.wait_for("the records of the second load", lambda: self.record("LaunchCount") == "2")
        self.assertEqual(self.record("IsTutorialDone"), "true")

    def start_run(self):
        """From a fresh load of the title to a run in progress: the play button, then a tap on the card."""
        self.ensure_tutorial_done()
        self.load()
        self.tap_until(lambda d: find_button(d, "title_btn_play_en.png"), "HelpLayer")
        # The card takes touches once the screen change has ended; the run starts 0.1 s after the tap.
        self.tap_until(width_height_middle, None, gone=lambda d: find_class(d, "HelpLayer") is None)

    def tap_until(self, target, cls, gone=None, press=None, tries=6):
        """Taps (or `press`es) the node or point `target` finds in the scene until `cls` appears or `gone`
        holds: a tap in the middle of a screen change is rightly ignored."""
        press = press or self.tap
        for _ in range(tries):
            found = target(self.dump())
            self.assertIsNotNone(found, "nothing to tap")
            press(centre(found) if isinstance(found, dict) else found)
            deadline = time.time() + 1.5
            while time.time() < deadline:
                scene = self.dump()
                if (cls and find_class(scene, cls)) or (gone and gone(scene)):
                    return scene
                time.sleep(0.05)
        self.fail("tapping did not lead on\n" + self.console())

    def mark_tutorial_done(self):
        """The player has done the tutorial: the record as the game stores it, written into the stored
        folder the way the game's own flushes are."""
        self.js("""
            Module.testSynced = null;
            var text = FS.readFile('/data/UserDefault.xml', {encoding: 'utf8'});
            text = text.replace('</userDefault>',
                '    <entry key="Quillora_IsTutorialDone" type="bool">true</entry>\\n</userDefault>');
            FS.writeFile('/data/UserDefault.xml', text);
            FS.syncfs(false, function (err) { Module.testSynced = err ? String(err) : 'ok'; });
        """)
        self.wait_for("the edited records stored", lambda: self.js("return Module.testSynced"))
        self.assertEqual(self.js("return Module.testSynced"), "ok")

    def ensure_tutorial_done(self):
        """For a test run on its own: the earlier tests leave the tutorial done."""
        self.load()
        self.wait_for("the records", lambda: self.saved() >= 1)
        if self.record("IsTutorialDone") != "true":
            self.mark_tutorial_done()

    def test_3_touch_starts_a_run_and_a_held_finger_makes_the_head_climb(self):
        self.ensure_tutorial_done()
        self.load()
        scene = self.tap_until(lambda d: find_button(d, "title_btn_play_en.png"), "HelpLayer")
        self.assertIsNotNone(find_class(scene, "GameScene"))
        # The browser speaks English here.
        self.assertIsNotNone(find(scene, lambda n: n.get("frame") == "main_taptostart_en.png"))
        time.sleep(1.0)
        before = self.head_y()
        time.sleep(0.3)
        self.assertEqual(self.head_y(), before, "nothing moves before the tap")

        self.tap_until(width_height_middle, None, gone=lambda d: find_class(d, "HelpLayer") is None)
        # The tap was the gesture the browser wants before it plays sound.
        self.assertEqual(self.js("return Module.SDL2 && Module.SDL2.audioContext.state"), "running")

        # Held, the finger turns the fall into a climb long before the head could leave the screen.
        self.touch("touchStart", [width_height_middle(self.dump())])
        try:
            lowest = self.head_y()
            self.assertLessEqual(lowest, before, "the head falls at first")
            climbed = None
            deadline = time.time() + 5
            while climbed is None and time.time() < deadline:
                y = self.head_y()
                lowest = min(lowest, y)
                if y > lowest + 5:
                    climbed = y
            self.assertIsNotNone(climbed, "the head never climbed (lowest %s)" % lowest)
            self.screenshot("run.png")
        finally:
            self.touch("touchEnd", [])

    def test_4_hiding_the_page_pauses_the_run(self):
        self.start_run()
        self.touch("touchStart", [(160, 240)])
        self.assertIsNone(find_class(self.dump(), "PauseLayer"))
        self.window_state("minimized")
        try:
            self.wait_for("the page hidden", lambda: self.js("return document.visibilityState") == "hidden", 5)
            self.assertIsNotNone(find_class(self.dump(), "PauseLayer"), "hidden, the run shows its pause layer")
        finally:
            self.window_state("normal")
        self.wait_for("the page visible", lambda: self.js("return document.visibilityState") == "visible", 5)
        # A hidden page takes no input: the finger is lifted once it is back.
        self.touch("touchEnd", [])
        y = self.head_y()
        time.sleep(0.5)
        self.assertIsNotNone(find_class(self.dump(), "PauseLayer"), "back in sight, the pause layer waits")
        self.assertEqual(self.head_y(), y, "and the run stays paused")
        self.screenshot("paused.png")

    def test_5_a_landscape_page_letterboxes_the_portrait_game(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {**PHONE, "width": PHONE["height"], "height": PHONE["width"]})
        try:
            self.wait_for("the canvas resized", lambda: self.js(
                "var c = Module.canvas; return c.width === innerWidth * devicePixelRatio"
                " && c.height === innerHeight * devicePixelRatio"))
            time.sleep(0.3)
            shot = self.screenshot("landscape.png")
            width, height = shot.size
            self.assertEqual((width, height), (PHONE["height"] * 2, PHONE["width"] * 2))
            # Black bars either side, the white game between them, as tall as the page.
            def colour(x, y):
                return shot.getpixel((int(x), int(y)))
            self.assertEqual(colour(width * 0.05, height / 2), (0, 0, 0))
            self.assertEqual(colour(width * 0.95, height / 2), (0, 0, 0))
            middle = [colour(width / 2, y) for y in range(0, height, 4)]
            self.assertGreater(sum(1 for p in middle if p != (0, 0, 0)) / len(middle), 0.9)
            # The game keeps the frame it started with; the pause button is still where the finger is.
            self.assertIsNotNone(find_class(self.dump(), "PauseLayer"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)

    def test_6_a_page_asked_for_japanese_plays_in_japanese(self):
        self.ensure_tutorial_done()
        self.load("?lang=ja")
        title = find_class(self.wait_for_class("TitleScene"), "TitleScene")
        self.assertIsNotNone(find(title, lambda n: n.get("frame") == "title_title_jp.png"))
        self.screenshot("title-ja.png")
        scene = self.tap_until(lambda d: find_button(d, "title_btn_play_jp.png"), "HelpLayer")
        self.assertIsNotNone(find(scene, lambda n: n.get("frame") == "main_taptostart_jp.png"))
        time.sleep(1.5)
        self.screenshot("card-ja.png")


    def test_7_the_mouse_and_the_finger_keys_play_too(self):
        self.ensure_tutorial_done()
        self.load()
        self.wait_for_class("TitleScene")
        self.tap_until(lambda d: find_button(d, "title_btn_play_en.png"), "HelpLayer", press=self.click)

        # Space is the finger: a press starts the run, a held key makes the head climb.
        def space(_):
            self.key("keyDown")
            self.key("keyUp")
        self.tap_until(width_height_middle, None, gone=lambda d: find_class(d, "HelpLayer") is None, press=space)
        self.key("keyDown")
        try:
            lowest = self.head_y()
            climbed = False
            deadline = time.time() + 5
            while not climbed and time.time() < deadline:
                y = self.head_y()
                lowest = min(lowest, y)
                climbed = y > lowest + 5
            self.assertTrue(climbed, "a held Space makes the head climb")
        finally:
            self.key("keyUp")


    def test_8_the_sound_switch_holds_and_sharing_copies_the_page_address(self):
        self.ensure_tutorial_done()
        self.load()
        self.wait_for_class("TitleScene")

        def sound_switch(scene):
            return find(scene, lambda n: n.get("class") == "MenuItemToggle")

        self.assertIsNotNone(sound_switch(self.dump()))
        self.tap_until(sound_switch, None, gone=lambda d: self.record("Sound") == "false")
        self.load()
        self.wait_for_class("TitleScene")
        self.assertEqual(self.record("Sound"), "false", "the switch is still off after a reload")

        # Back on, so the page is as the player left it; then share.
        self.tap_until(sound_switch, None, gone=lambda d: self.record("Sound") == "true")
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        share = find_button(self.dump(), "title_icon_twitter.png")
        self.assertIsNotNone(share)
        self.tap(centre(share))
        copied = self.wait_for("the shared address on the clipboard", lambda: self.driver.execute_async_script(
            "var done = arguments[0]; navigator.clipboard.readText().then(done, function () { done(''); });"))
        self.assertEqual(copied, self.url)


class NoWebGL(unittest.TestCase):
    def test_a_browser_without_webgl_is_told_so(self):
        profile = tempfile.mkdtemp(prefix="quillora-chromium-")
        options = chromium_options(profile)
        options.add_argument("--disable-webgl")
        options.add_argument("--disable-3d-apis")
        handler = functools.partial(QuietHandler, directory=SITE)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        try:
            driver.get("http://127.0.0.1:%d/" % server.server_address[1])
            message = driver.execute_script("var m = document.getElementById('message');"
                                            " return m.style.display === 'block' ? m.textContent : ''")
            self.assertIn("WebGL", message)
            self.assertFalse(driver.execute_script("return !!document.querySelector('script[src=\"quillora.js\"]')"),
                             "the game is not even downloaded")
        finally:
            driver.quit()
            server.shutdown()
            shutil.rmtree(profile, ignore_errors=True)


def main():
    global SITE, SHOTS
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--shots", help="keep the screenshots in this folder")
    args, rest = parser.parse_known_args()
    SITE = os.path.abspath(args.site)
    SHOTS = args.shots
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
