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
SCORE_TAG = 8
GOAL_TAG = 7
HELP_TAG = 9
ENDING_TAG = 15
REVIVE_TAG = 16
DISK_TAG = 3  # the revive layer's disk
# Each stage's layer and the picture of its obstacles (stage 4's road is the way, not an obstacle: the
# head must stay over it).
STAGES = {
    1: ("Stage1Layer", "main_enemy_stage_1.png"),
    2: ("Stage10Layer", "main_enemy_stage_2.png"),
    3: ("Stage8Layer", "main_enemy_stage_3.png"),
    4: ("Stage4Layer", "main_enemy_stage_4.png"),
    5: ("Stage9Layer", "main_enemy_stage_5_"),
    6: ("Stage7Layer", "main_enemy_stage_7.png"),
    7: ("Stage5Layer", "main_enemy_stage_2.png"),
    8: ("Stage6Layer", "main_enemy_stage_6.png"),
    9: ("Stage2Layer", "main_enemy_stage_4.png"),
    10: ("Stage3Layer", "main_enemy_stage_2.png"),
}
# The autopilot's runs are the same in every load with this seed: the desktop program flies them alike
# (quillora --headless --autopilot --stage N --seed 5 --window 720x1480).
SEED = 5
CLEARED_STAGE = 2  # flown to its clear
REVIVED_STAGE = 3  # flown past its first world, then dropped and revived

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
        cls.seen, cls.seen_from = [], 0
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
        """What the page has written to its console since the last look (the log is read once)."""
        lines = [e["message"] for e in self.driver.get_log("browser")]
        self.seen.extend(lines)
        return "\n".join(lines)

    def console_seen(self):
        """Everything the page has written to its console since this test's page was loaded."""
        self.console()
        return "\n".join(self.seen[self.seen_from:])

    def load(self, query=""):
        self.console()
        self.__class__.seen_from = len(self.seen)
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
        # Every file the page asks for is there, its icon included.
        self.assertNotIn("Failed to load resource", self.console_seen())
        self.assertEqual(self.record("LaunchCount"), "1")
        self.assertEqual(self.js("return Module.quilloraStorage.failed"), None)

    def test_1b_the_first_start_runs_the_tutorial_through_to_the_run(self):
        """The first press of the play button opens the tutorial: its card, the practice flight with its
        hints, the crash at the first pair of bars a finger that never touches flies into, the closing card,
        and from there the run of stage 1."""
        if not find_class(self.dump(), "TitleScene") or self.record("IsTutorialDone") == "true":
            self.skipTest("only on the first start of a fresh browser profile (after the title test)")
        scene = self.tap_until(lambda d: find_button(d, "title_btn_play_en.png"), "TutorialHelpLayer")
        self.assertIsNotNone(find(scene, lambda n: n.get("frame") == "tutorial_help_en.png"))
        self.wait_for("the tutorial stored as entered", lambda: self.record("IsTutorialDone") == "true")
        time.sleep(0.5)
        self.screenshot("tutorial-card.png")

        def head():
            # The course's first child is the head, at its place on the course (the camera moves the layer).
            return tuple(find_class(self.dump(), "TutorialLayer")["children"][0]["position"])

        self.tap_until(width_height_middle, None, gone=lambda d: find_class(d, "TutorialHelpLayer") is None)
        # Held, the finger takes the head up to the top bumper, which shows its hint once.
        self.touch("touchStart", [width_height_middle(self.dump())])
        try:
            start = head()
            self.wait_for("the top hint", lambda: find(
                find_class(self.dump(), "TutorialScene"), lambda n: n.get("frame") == "tutorial_text_top_en.png"), 8)
            self.assertGreater(head()[1], start[1], "the held finger took the head up")
            self.screenshot("tutorial-flight.png")
        finally:
            self.touch("touchEnd", [])
        # Let go, the head falls onto the bottom bumper and rides it into the first pair's lower bar.
        scene = self.wait_for("the tutorial's closing card", lambda: (lambda d: d if find_class(
            d, "TutorialEndingLayer") else None)(self.dump()), 25)
        ending = find_class(scene, "TutorialEndingLayer")
        self.assertIsNotNone(find(ending, lambda n: n.get("frame") == "tutorial_text_success_en.png"))
        self.assertGreater(head()[0], start[0] + 300, "the head flew the course")
        time.sleep(0.5)
        self.screenshot("tutorial-ending.png")
        # Its button leads on to where the play button was heading: the run of stage 1, with its card.
        scene = self.tap_until(lambda d: find(find_class(d, "TutorialEndingLayer"),
                                              lambda n: n.get("class", "").startswith("MenuItem")), "HelpLayer")
        self.assertIsNone(find_class(scene, "TutorialScene"))
        self.assertEqual(child_by_tag(find_class(scene, "GameScene"), GAME_TAG)["class"], "Stage1Layer")

    def test_2_records_written_in_one_load_are_there_after_a_reload(self):
        self.assertEqual(self.record("LaunchCount"), "1")
        # The tutorial of the first start stored itself as done; run on its own, this test stores it.
        if self.record("IsTutorialDone") != "true":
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

    def store_records(self, entries):
        """Records as the game stores them ({name: (type, value)}), written into the stored folder the way
        the game's own flushes are: an entry already there takes the new value."""
        self.js("""
            var entries = arguments[0];
            Module.testSynced = null;
            var text = FS.readFile('/data/UserDefault.xml', {encoding: 'utf8'});
            Object.keys(entries).forEach(function (name) {
                var key = 'Quillora_' + name, type = entries[name][0], value = entries[name][1];
                var entry = '<entry key="' + key + '" type="' + type + '">' + value + '</entry>';
                var old = new RegExp('<entry key="' + key + '" type="[a-z]+">[^<]*</entry>');
                text = old.test(text) ? text.replace(old, entry)
                                      : text.replace('</userDefault>', '    ' + entry + '\\n</userDefault>');
            });
            FS.writeFile('/data/UserDefault.xml', text);
            FS.syncfs(false, function (err) { Module.testSynced = err ? String(err) : 'ok'; });
        """, {name: list(entry) for name, entry in entries.items()})
        self.wait_for("the edited records stored", lambda: self.js("return Module.testSynced"))
        self.assertEqual(self.js("return Module.testSynced"), "ok")

    def mark_tutorial_done(self):
        """The player has done the tutorial."""
        self.store_records({"IsTutorialDone": ("bool", "true")})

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

    # --- the stages, flown by the autopilot (?stage=N&autopilot=1) ---------------------------------------------

    def game(self, scene=None):
        return find_class(scene or self.dump(), "GameScene")

    def score(self, scene=None):
        label = child_by_tag(self.game(scene), SCORE_TAG)
        return int(label["text"]) if label else -1

    def run_over(self, scene):
        game = self.game(scene)
        return game is None or child_by_tag(game, ENDING_TAG) or child_by_tag(game, REVIVE_TAG)

    def stage_view(self, scene, stage):
        """How far the head has flown (its x in the stage layer, which the camera moves), its box and the
        obstacles' boxes on the screen."""
        layer_class, obstacle = STAGES[stage]
        layer = child_by_tag(self.game(scene), GAME_TAG)
        self.assertEqual(layer["class"], layer_class)
        head = child_by_tag(layer, HEAD_TAG)
        obstacles = [c["box"] for c in layer["children"] if (c.get("frame") or "").startswith(obstacle)]
        return head["position"][0], head["box"], obstacles

    def fly_stage(self, stage, query=""):
        """Starts stage N with the autopilot and follows it until the head has flown past one of the stage's
        obstacles, alive, with more of them ahead."""
        self.load("?stage=%d&autopilot=1&seed=%d%s" % (stage, SEED, query))
        self.wait_for("the run of stage %d" % stage, lambda: self.game())
        # The autopilot taps the card away, as a player does.
        self.wait_for("the card tapped away", lambda: child_by_tag(self.game(), HELP_TAG) is None, 10)
        start, _, _ = self.stage_view(self.dump(), stage)
        deadline = time.time() + 20
        while True:
            scene = self.dump()
            self.assertFalse(self.run_over(scene), "stage %d: the run ended\n%s" % (stage, self.console()))
            flown, head, obstacles = self.stage_view(scene, stage)
            passed = [b for b in obstacles if b[0] + b[2] < head[0]]
            ahead = [b for b in obstacles if b[0] > head[0] + head[2]]
            if passed and ahead:
                break
            self.assertLess(time.time(), deadline, "stage %d: the head passed no obstacle (%d shown)" % (
                stage, len(obstacles)))
            time.sleep(0.1)
        self.assertGreater(flown, start + 100, "the head flew on")
        return scene

    def test_9a_the_autopilot_flies_every_stage_through_its_obstacles(self):
        # The cleared and the revived stage are flown the same way, and further, below.
        for stage in sorted(set(STAGES) - {CLEARED_STAGE, REVIVED_STAGE}):
            with self.subTest(stage=stage):
                self.fly_stage(stage)
                if stage in (1, 4, 5, 6, 8):
                    self.screenshot("stage%d.png" % stage)

    def test_9b_a_stage_flown_to_its_clear(self):
        self.fly_stage(CLEARED_STAGE)
        cleared = self.record("ClearCount_%d" % CLEARED_STAGE)
        # 30 points at 60 frames a second take about a minute; a busy machine may draw fewer frames.
        scene = self.wait_for("the end of the run", lambda: (
            lambda d: d if self.run_over(d) else None)(self.dump()), 240)
        ending = child_by_tag(self.game(scene), ENDING_TAG)
        self.assertIsNotNone(ending, "the run ended on the ending layer, not a revive\n" + self.console())
        self.assertIsNotNone(find(ending, lambda n: n.get("frame") == "main_clear_en.png"), "the clear picture")
        self.assertEqual(self.score(scene), 30)
        self.assertIn("autopilot: stage %d cleared at 30 of 30" % CLEARED_STAGE, self.console_seen())
        self.wait_for("the clear stored", lambda: self.record("ClearCount_%d" % CLEARED_STAGE) == str(
            int(cleared or 0) + 1))
        time.sleep(1.0)
        self.screenshot("clear.png")

    def test_9c_a_death_is_revived_by_watching_the_video_and_the_run_goes_on(self):
        # One clear behind: a goal of 60, so the world changes at 30 and puts a revive in stock.
        self.load()
        self.store_records({"ClearCount_%d" % REVIVED_STAGE: ("int", "1")})
        self.fly_stage(REVIVED_STAGE)
        self.assertEqual(child_by_tag(self.game(), GOAL_TAG)["text"], "/60")
        self.wait_for("the second world", lambda: self.score() > 30, 240)
        # The autopilot lets go: the head falls out of the screen.
        self.js("Module.setAutopilot(false)")
        scene = self.wait_for("the revive layer", lambda: (
            lambda d: d if self.run_over(d) else None)(self.dump()), 10)
        died_at = self.score(scene)
        revive = child_by_tag(self.game(scene), REVIVE_TAG)
        self.assertIsNotNone(revive, "a revive is offered, not the ending\n" + self.console())
        self.screenshot("revive.png")
        # The countdown runs for two seconds: the disk is touched at once.
        self.tap(centre(child_by_tag(revive, DISK_TAG)))
        self.wait_for("the video card", lambda: self.js(
            "return getComputedStyle(document.getElementById('video')).display") == "block", 3)
        time.sleep(1.0)
        self.screenshot("video-card.png")
        # Watched to the end (three seconds), the card goes and the run's second card comes.
        self.wait_for("the video watched", lambda: self.js(
            "return getComputedStyle(document.getElementById('video')).display") == "none", 8)
        scene = self.wait_for("the revive card", lambda: (
            lambda g: g if g and child_by_tag(g, HELP_TAG) else None)(self.game()), 5)
        self.assertIsNone(child_by_tag(scene, REVIVE_TAG))
        self.assertIsNone(child_by_tag(scene, ENDING_TAG))
        log = self.console_seen()
        self.assertIn("showAdVideo()", log)
        self.assertIn("didVideoAdShowFinish(true)", log)

        # The player taps it away, and hands the run back to the autopilot.
        self.tap_until(width_height_middle, None, gone=lambda d: child_by_tag(self.game(d), HELP_TAG) is None)
        self.js("Module.setAutopilot(true)")
        start, _, _ = self.stage_view(self.dump(), REVIVED_STAGE)
        deadline = time.time() + 4
        while time.time() < deadline:
            scene = self.dump()
            self.assertFalse(self.run_over(scene), "the revived run ended\n" + self.console())
            time.sleep(0.2)
        flown, _, _ = self.stage_view(scene, REVIVED_STAGE)
        self.assertGreater(flown, start + 200, "the revived run flies on")
        self.assertGreaterEqual(self.score(scene), died_at, "with the score it had")
        self.screenshot("revived.png")

    def test_9d_the_address_asks_only_for_a_run_and_bad_values_are_left_out(self):
        # Each refused value is logged and the page starts as if it were not there: on the title.
        self.load("?stage=11&autopilot=maybe&seed=-3")
        self.assertIsNotNone(self.wait_for_class("TitleScene"))
        log = self.console_seen()
        self.assertIn("page: ?stage=11: --stage needs a stage from 1 to 10 or challenge; left out", log)
        self.assertIn("page: ?autopilot=maybe: the autopilot is 1 (on) or 0 (off); left out", log)
        self.assertIn("page: ?seed=-3: --seed needs a number from 0 to 4294967295; left out", log)

        # The challenge run, with the autopilot off: its card waits for the player.
        self.load("?stage=challenge&autopilot=0")
        scene = self.wait_for("the challenge run", lambda: self.game())
        self.assertEqual(child_by_tag(self.game(scene), GAME_TAG)["class"], "Stage1Layer")
        self.wait_for("the challenge flag stored", lambda: self.record("IsChallengeMode") == "true")
        time.sleep(1.0)
        self.assertIsNotNone(child_by_tag(self.game(), HELP_TAG), "no autopilot tapped the card")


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
