#!/usr/bin/env python3
"""Recordings with --captions, read back by decoders that no one here wrote: Pillow for the GIF,
ffprobe and ffmpeg for the MP4, and Tesseract for the band's words, as a person reads them. The
picture above the band is the recording without captions, frame for frame and time for time;
the band reads the caption of each stretch of the flows at its moment (web/english.html's words),
and is empty on the other screens. Without Tesseract and its English and Ukrainian data the
test is skipped (status 77).
  captions_check.py BINARY RUN_DIR ENGLISH_HTML"""
import difflib
import html.parser
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gif_frames  # noqa: E402
import mp4_check  # noqa: E402
import recording_check as rc  # noqa: E402
from PIL import Image, ImageOps  # noqa: E402

check = rc.check
BAND_ROWS = 48  # at scale 1
# When each of the 17 stretches of a pass begins, in ms: a run of steps of RUNS each.
STRETCH_STARTS = [sum(d * n for d, n in rc.RUNS[:k]) for k in range(len(rc.RUNS))]
LANGUAGES = {"en": "eng", "uk": "ukr"}


class FlowCaptions(html.parser.HTMLParser):
    """The captions of the flows' template, in order: each item's English and Ukrainian."""

    def __init__(self):
        super().__init__()
        self.in_flows, self.lang, self.items = False, None, []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "template":
            self.in_flows = a.get("id") == "english-flows"
        elif self.in_flows and tag == "li":
            self.items.append({"en": "", "uk": ""})
        elif self.in_flows and tag == "span":
            self.lang = a.get("lang")

    def handle_endtag(self, tag):
        if tag == "template":
            self.in_flows = False
        elif tag == "span":
            self.lang = None

    def handle_data(self, data):
        if self.in_flows and self.lang in ("en", "uk"):
            self.items[-1][self.lang] += data


def captions_of(html_path):
    p = FlowCaptions()
    with open(html_path, encoding="utf-8") as f:
        p.feed(f.read())
    return [{k: " ".join(v.split()) for k, v in item.items()} for item in p.items]


def words(text):
    return " ".join("".join(c if c.isalnum() else " " for c in text.lower()).split())


def band_of(image, scale):
    """The band below the picture of an RGB frame."""
    return image.crop((0, 480 * scale, 640 * scale, (480 + BAND_ROWS) * scale))


def read_band(band, language, work):
    """The band's words as Tesseract reads them: dark on light, its letters 48 rows or so."""
    grey = ImageOps.invert(band.convert("L"))
    k = max(1, 3 // (band.height // BAND_ROWS))
    grey.resize((grey.width * k, grey.height * k), Image.NEAREST).save(os.path.join(work, "band.png"))
    out = subprocess.run(["tesseract", "band.png", "stdout", "--psm", "6", "-l", LANGUAGES[language]],
                         cwd=work, capture_output=True, text=True)
    return " ".join(out.stdout.split())


def closest(text, captions, language):
    """The caption most like the words read, and how much alike they are (0 to 1)."""
    ratios = [difflib.SequenceMatcher(None, words(text), words(c[language])).ratio() for c in captions]
    best = max(range(len(ratios)), key=ratios.__getitem__)
    return best, ratios[best]


def check_reads(band, stretch, captions, language, work, what):
    """The band reads the stretch's caption, and no other's."""
    text = read_band(band, language, work)
    best, ratio = closest(text, captions, language)
    check(best == stretch and ratio >= 0.85,
          f"{what}: read {text!r}: stretch {best + 1}'s ({ratio:.2f}), not {stretch + 1}'s")


def check_blank(band, what):
    check(band.getcolors() == [(band.width * band.height, (0, 0, 0))], f"{what}: the band is not empty")


def record_pass(binary, work, name, *extra):
    r = subprocess.run([binary, "--record-pass", name, *extra], cwd=work, capture_output=True, text=True)
    check(r.returncode == 0 and r.stdout == "" and r.stderr == "",
          f"{name}: status {r.returncode}, {r.stdout!r}, {r.stderr!r}")
    return os.path.join(work, name)


def check_same_above(plain, captioned, scale, frames, what):
    """The frames' count and times are the plain recording's, and each frame's picture above
    the band is the plain frame's."""
    w, h = 640 * scale, 480 * scale
    check(captioned.size == (w, h + BAND_ROWS * scale), f"{what}: size {captioned.size}")
    check(captioned.global_colours() == rc.VGA, f"{what}: the global colour table")
    check(captioned.loop == plain.loop, f"{what}: loops {captioned.loop}, not {plain.loop}")
    check(captioned.durations == plain.durations,
          f"{what}: {len(captioned.durations)} frames, not {len(plain.durations)}, or other times")
    differ = [n for n in frames if n < len(captioned.durations) and
              Image.frombytes("RGB", captioned.size, captioned.picture(n)).crop((0, 0, w, h)).tobytes()
              != plain.picture(n)]
    check(not differ, f"{what}: the picture above the band differs in frames {differ[:10]}")


def check_pass(binary, work, captions, language, scale):
    """A pass with captions against the plain pass: every frame the same above the band, and
    the band reading each stretch's caption from its first moment to its last."""
    what = f"--record-pass --captions {language} --record-scale {scale}"
    extra = ["--record-scale", str(scale)]
    plain = gif_frames.Recording(record_pass(binary, work, f"plain-{scale}.gif", *extra))
    gif = gif_frames.Recording(record_pass(binary, work, f"{language}-{scale}.gif",
                                           "--captions", language, *extra))
    check_same_above(plain, gif, scale, range(len(plain.durations)), what)

    def band_at(ms):
        return band_of(Image.frombytes("RGB", gif.size, gif.picture(gif.frame_at(ms))), scale)

    ends = STRETCH_STARTS[1:] + [rc.PASS_MS]
    for k, (start, end) in enumerate(zip(STRETCH_STARTS, ends)):
        first = band_at(start + 10)
        colours = {c for _, c in first.getcolors()}
        check(colours == {(0, 0, 0), (255, 255, 255)}, f"{what}: stretch {k + 1}'s colours {colours}")
        check(band_at(end - 10).tobytes() == first.tobytes(),
              f"{what}: the band changes within stretch {k + 1}")
        check_reads(first, k, captions, language, work, f"{what} at {start + 10} ms")


def check_scaled_band(binary, work, captions):
    """At scale 3, a face of its own (Terminus 24 doubled), read as clearly, the picture the same."""
    plain = gif_frames.Recording(record_pass(binary, work, "plain-3.gif", "--record-scale", "3"))
    gif = gif_frames.Recording(record_pass(binary, work, "en-3.gif", "--captions", "en",
                                           "--record-scale", "3"))
    steps = [gif.frame_at(ms + 10) for ms in STRETCH_STARTS]
    check_same_above(plain, gif, 3, steps[::4], "--captions en --record-scale 3")
    for k in (3, 9, 16):
        band = band_of(Image.frombytes("RGB", gif.size, gif.picture(steps[k])), 3)
        check_reads(band, k, captions, "en", work, f"--record-scale 3, stretch {k + 1}")


def check_other_screens(binary, work, captions):
    """A run through the title page, the menu, the diagram and the menu again: the same frames
    and times as without captions, text pages included; the band empty but on the diagram."""
    keys = "wait:300 x wait:500 enter wait:2500 space wait:500 esc"
    runs = {}
    for name, extra in (("screens.gif", []), ("screens-uk.gif", ["--captions", "uk"])):
        r = rc.run(binary, work, keys, "--quick", "--record", name, *extra)
        check(r.returncode == 0 and r.stderr == "", f"{name}: status {r.returncode}, {r.stderr!r}")
        runs[name] = gif_frames.Recording(os.path.join(work, name))
    plain, gif = runs["screens.gif"], runs["screens-uk.gif"]
    check_same_above(plain, gif, 1, range(len(plain.durations)), "screens with captions")

    def band_at(ms):
        return band_of(Image.frombytes("RGB", gif.size, gif.picture(gif.frame_at(ms))), 1)

    # The diagram from 800 ms; Space ends its pass at the step under way, 2500 ms on.
    for ms, what in ((100, "the title page"), (600, "the menu"), (3500, "the menu after the pass")):
        check_blank(band_at(ms), what)
    check_reads(band_at(800 + 2000), 1, captions, "uk", work, "the diagram, 2 s into the pass")


def check_mp4(binary, work, captions):
    """An MP4 pass with captions: the taller size, each step at its moment, the picture above the
    band within the MP4's tolerance of the headless shot, the band read."""
    path = record_pass(binary, work, "pass.mp4", "--captions", "en", "--record-scale", "2")
    stream, frames, duration = mp4_check.probe(path)
    check((stream.get("codec_name"), stream.get("pix_fmt"), stream.get("width"), stream.get("height"))
          == ("h264", "yuv420p", 1280, 960 + 96), f"mp4 with captions: stream {stream}")
    check(frames == rc.step_starts(), f"mp4 with captions: {len(frames)} frames, or at other moments")
    check(duration == rc.PASS_MS, f"mp4 with captions: {duration} ms in all")
    moments = [10, rc.SWEEP_MS + 50 * 100 + 25]
    rc.run(binary, work, " ".join(rc.shot_keys(moments, "mp4") + ["esc"]))
    starts = rc.step_starts()
    for ms in moments:
        n = max(k for k, s in enumerate(starts) if s <= ms)
        got = Image.frombytes("RGB", (1280, 1056), mp4_check.decoded(path, n, (1280, 1056)))
        shot = Image.open(os.path.join(work, f"mp4-{ms}.png")).convert("RGB")
        want = shot.resize((1280, 960), Image.NEAREST).tobytes()
        db = mp4_check.psnr(got.crop((0, 0, 1280, 960)).tobytes(), want)
        check(db >= 35, f"mp4 with captions at {ms} ms: {db:.1f} dB against the shot")
        stretch = max(k for k, s in enumerate(STRETCH_STARTS) if s <= ms)
        check_reads(band_of(got, 2), stretch, captions, "en", work, f"mp4 with captions at {ms} ms")


def main():
    binary, run_dir, english = sys.argv[1], sys.argv[2], sys.argv[3]
    langs = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout.split() \
        if shutil.which("tesseract") else []
    if not {"eng", "ukr"} <= set(langs):
        print("skipped: no Tesseract with English and Ukrainian (tesseract-ocr-eng, tesseract-ocr-ukr)")
        sys.exit(77)
    captions = captions_of(english)
    check(len(captions) == len(rc.RUNS), f"{len(captions)} captions for {len(rc.RUNS)} stretches")
    with rc.work_dir(run_dir) as work:
        check_pass(binary, work, captions, "en", 1)
        check_pass(binary, work, captions, "uk", 2)
        check_scaled_band(binary, work, captions)
        check_other_screens(binary, work, captions)
        check_mp4(binary, work, captions)
    rc.report()


if __name__ == "__main__":
    main()
