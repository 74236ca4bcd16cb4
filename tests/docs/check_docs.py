"""The README and docs/ as a newcomer meets them: every program they show is the file of that
name, byte for byte, and runs; their Python blocks run in order as one session each; their
links lead somewhere; the README's layout table names the folders there are.

Usage: check_docs.py REPO BUILD sessions|programs
  sessions  the markers, the Python sessions (no display needed), links and layout
  programs  the marked programs, each until it has written its picture and shows its window
"""
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import time
import zlib

MARKER = re.compile(r"<!-- program: (\S+) -->\s*\n```(\w+)\n(.*?)```", re.S)
BLOCK = re.compile(r"```(\w*)\n(.*?)```", re.S)
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def documents(repo):
    return [repo / "README.md"] + sorted((repo / "docs").glob("*.md"))


def marked_programs(repo):
    """(document, program path, language, block text) of every marked block."""
    found = []
    for doc in documents(repo):
        for match in MARKER.finditer(doc.read_text()):
            found.append((doc, match.group(1), match.group(2), match.group(3)))
    return found


def check_markers(repo, failures):
    for doc, program, _, text in marked_programs(repo):
        path = repo / program
        if not path.is_file():
            failures.append(f"{doc.name}: the program {program} is no file")
        elif path.read_text() != text:
            failures.append(f"{doc.name}: the block marked {program} is not that file as it stands")


def python_session(text):
    """The document's Python blocks that are not marked programs, in order."""
    marked = {m.group(3) for m in MARKER.finditer(text)}
    return [body for lang, body in BLOCK.findall(text) if lang == "python" and body not in marked]


def run_sessions(repo, build, failures):
    env = dict(os.environ, PYTHONPATH=str(build / "python"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    for doc in documents(repo):
        blocks = python_session(doc.read_text())
        if not blocks:
            continue
        with tempfile.TemporaryDirectory() as folder:
            script = pathlib.Path(folder) / "session.py"
            script.write_text("\n".join(blocks))
            result = subprocess.run([sys.executable, str(script)], cwd=folder, env=env,
                                    capture_output=True, text=True, timeout=600)
        if result.returncode != 0:
            failures.append(f"{doc.name}: its Python blocks do not run in order:\n{result.stderr[-3000:]}")
        else:
            print(f"{doc.name}: {len(blocks)} Python blocks ran")


def check_links(repo, failures):
    for doc in documents(repo):
        for target in LINK.findall(doc.read_text()):
            if re.match(r"[a-z]+://|#|mailto:", target):
                continue
            if not (doc.parent / target.split("#")[0]).exists():
                failures.append(f"{doc.name}: the link {target} leads nowhere")


def check_layout(repo, failures):
    readme = (repo / "README.md").read_text()
    table = readme[readme.index("## Layout"):]
    named = set(re.findall(r"^\| `([^`]+)/?`", table, re.M))
    named = {name.rstrip("/") for name in named}
    tracked = subprocess.run(["git", "ls-files"], cwd=repo, capture_output=True, text=True, check=True).stdout
    folders = {line.split("/")[0] for line in tracked.splitlines() if "/" in line and not line.startswith(".")}
    for name in sorted(named - folders):
        if not (repo / name).exists():
            failures.append(f"README layout names {name}, which is not there")
    for folder in sorted(folders - {n.split("/")[0] for n in named}):
        failures.append(f"README layout leaves out the folder {folder}/")


def png_looks_drawn(path):
    """A PNG whose pixels hold more than a few colours: a chart, not a blank or a flat fill."""
    data = path.read_bytes()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return False
    chunks, at = [], 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        if data[at + 4:at + 8] == b"IDAT":
            chunks.append(data[at + 8:at + 8 + length])
        at += 12 + length
    pixels = zlib.decompress(b"".join(chunks))
    return len(set(pixels[::7])) > 40


def run_programs(repo, build, failures):
    env = dict(os.environ, PYTHONPATH=str(build / "python"))
    for doc, program, language, _ in marked_programs(repo):
        if language == "cpp":
            command = [str(build / "examples" / ("kestrel_" + pathlib.Path(program).stem))]
        else:
            command = [sys.executable, str(repo / program)]
        with tempfile.TemporaryDirectory() as folder:
            picture = None
            process = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and process.poll() is None:
                written = list(pathlib.Path(folder).glob("*.png"))
                if written:
                    picture = written[0]
                    time.sleep(2)  # the window opens after the picture: it must stay open
                    break
                time.sleep(0.1)
            still_showing = process.poll() is None
            if still_showing:
                process.send_signal(signal.SIGINT if language == "python" else signal.SIGTERM)
            out, err = process.communicate(timeout=30)
            what = f"{doc.name}: {program}"
            if not still_showing:
                failures.append(f"{what} ended (status {process.returncode}) instead of showing its window:\n"
                                f"{err[-3000:]}")
            elif picture is None or not png_looks_drawn(picture):
                failures.append(f"{what} wrote no picture of a chart")
            else:
                print(f"{what}: wrote {picture.name}, showed its window; {out.strip()[:200]}")


def main():
    repo, build, mode = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve(), sys.argv[3]
    failures = []
    if mode == "sessions":
        check_markers(repo, failures)
        check_links(repo, failures)
        check_layout(repo, failures)
        run_sessions(repo, build, failures)
    else:
        if not marked_programs(repo):
            failures.append("no marked programs")
        run_programs(repo, build, failures)
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
