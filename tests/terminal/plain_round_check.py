#!/usr/bin/env python3
"""A whole round of the flows told in plain mode, in a pty as terminal_check.py's runs are: one
line for each of the 17 stretches as it starts, in order, each its caption, in English and, under
a Ukrainian locale, in Ukrainian. A round takes 35 seconds whatever the options: the two
languages run side by side, and this stands apart from terminal_check.py so that ctest runs it
beside the rest.

usage: plain_round_check.py NPP_MNEMO KEY_ECHO RUN_DIR"""
import sys
import unittest

import terminal_check as tc

ROUND_PATIENCE = 150.0  # seconds: a round of 35, under load


class PlainRound(unittest.TestCase):
    def test_every_stretch_told_in_its_order_in_each_language(self):
        runs = {language: tc.Terminal(["--quick"], env=dict(locale, TERM="dumb"), answer=None)
                for language, locale in tc.LOCALES.items()}
        try:
            for t in runs.values():
                t.told = lambda t=t: t.written.replace(b"\r\n", b"\n").decode()
                t.until_written(lambda w, t=t: tc.plain_lines(tc.TITLE)[-1] in t.told(),
                                "the title page")
                t.type(b"x")
                t.until_written(lambda w, t=t: "Вибрано: 1" in t.told(), "the menu")
                t.type(b"\r")
            for language, t in runs.items():
                with self.subTest(language):
                    captions = [c[0 if language == "en" else 1] for c in tc.CAPTIONS]
                    self.assertEqual(len(captions), 17)
                    t.until_written(lambda w, t=t: captions[-1] in t.told(),
                                    "the round's last stretch", ROUND_PATIENCE)
                    lines = t.told().split("\n")
                    at = lines.index(tc.PLAIN_DIAGRAM)
                    self.assertEqual(lines[at + 1:at + 18], captions)
                    t.type(b"x")  # the pass cut short (--quick): the menu; then its end
                    t.type(b"\x1b")
                    self.assertEqual(t.ended(), 0)
                    self.assertNotIn(b"\x1b", t.written)
        finally:
            for t in runs.values():
                t.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
