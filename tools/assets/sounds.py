"""The three sound effects, synthesised with sox and encoded with lame, at matched loudness.

sox runs with -R (its fixed random seed) so noise is the same on every run; lame writes no ID3 tag, no
replay-gain analysis and no LAME info frame, so the MP3 bytes depend only on the samples.
"""

import os
import re
import subprocess
import tempfile

RATE = "44100"
TARGET_RMS_DB = -17.0
PEAK_LIMIT_DB = -1.0


def _sox(*args):
    subprocess.run(["sox", "-R", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _synth(path, length, *effects):
    _sox("-n", "-r", RATE, "-c", "1", "-b", "16", path, "synth", str(length), *effects)


def _stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+)", out).group(1))
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.]+)", out).group(1))
    return rms, peak


def _tap(tmp):
    """A short soft tap: a quickly damped wooden tone over a tiny click."""
    tone = os.path.join(tmp, "tap_tone.wav")
    click = os.path.join(tmp, "tap_click.wav")
    _synth(tone, 0.09, "sine", "760-520", "fade", "p", "0.002", "0.09", "0.08")
    _synth(click, 0.09, "pinknoise", "fade", "h", "0", "0.09", "0.085", "lowpass", "2500", "vol", "0.35")
    out = os.path.join(tmp, "btn_tap.wav")
    _sox("-m", tone, click, out, "fade", "h", "0", "0.09", "0.05", "pad", "0", "0.02")
    return out


def _chime(tmp):
    """A bright two-note chime: a short fifth below, then the ringing upper note."""
    notes = []
    for i, (freq, length) in enumerate(((1318.5, 0.08), (1975.5, 0.42))):
        note = os.path.join(tmp, f"chime_{i}.wav")
        _synth(note, length, "sine", str(freq), "synth", str(length), "sine", "mix", str(freq * 2),
               "fade", "h", "0.006", str(length), str(length * 0.9))
        notes.append(note)
    out = os.path.join(tmp, "coin03.wav")
    _sox(*notes, out, "vol", "0.9")
    return out


def _crash(tmp):
    """A short falling crash: a noise burst darkening as it fades, over a tone sliding down."""
    noise = os.path.join(tmp, "crash_noise.wav")
    fall = os.path.join(tmp, "crash_fall.wav")
    _synth(noise, 0.75, "brownnoise", "fade", "l", "0.004", "0.75", "0.7", "lowpass", "1800")
    _synth(fall, 0.75, "square", "420-55", "fade", "t", "0.01", "0.75", "0.6", "lowpass", "900", "vol", "0.5")
    out = os.path.join(tmp, "SE_gameover.wav")
    _sox("-m", noise, fall, out)
    return out


def write_sounds(out_dir):
    with tempfile.TemporaryDirectory() as tmp:
        for make in (_tap, _chime, _crash):
            wav = make(tmp)
            rms, peak = _stats(wav)
            gain = min(TARGET_RMS_DB - rms, PEAK_LIMIT_DB - peak)
            level = wav[:-4] + "_level.wav"
            _sox(wav, level, "gain", f"{gain:.2f}")
            name = os.path.basename(wav)[:-4] + ".mp3"
            subprocess.run(
                ["lame", "--quiet", "--noreplaygain", "-t", "-m", "m", "-b", "96", level, os.path.join(out_dir, name)],
                check=True,
            )
