"""Threads, processes and signals: several Plotters at once, closed early, made in worker
threads and forked or spawned children; a main-thread Plotter refuses other threads; other
Python threads run while start() shows the window, Ctrl-C (or a timer callback's KeyboardInterrupt or sys.exit)
leaves start() with that exception, and start() inside a callback is refused."""
import gc
import os
import shutil
import signal
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import harrier


def on_another_thread(call):
    """What `call()` raised on a thread of its own (None when it returned)."""
    raised = []

    def run():
        try:
            call()
        except BaseException as error:  # noqa: B902 - the test inspects whatever it was
            raised.append(error)
        else:
            raised.append(None)

    thread = threading.Thread(target=run)
    thread.start()
    thread.join(timeout=60)
    return raised[0]


# Where a display could show windows, a chart made on the main thread lives there and other
# threads are refused; with none, charts of the main thread and of a pool's draw side by side.
THREADS_BESIDE_SCRIPT = """
import concurrent.futures
import numpy as np
import harrier
y = np.arange(20, dtype=np.float32)
plotter = harrier.Plotter(width=300, height=200)
plotter.line(y)
def elsewhere():
    try:
        other = harrier.Plotter(width=300, height=200)
        other.line(y, color="red")
        plotter.line(y)
        return "made %d" % (other._grab_frame_buffer(0, 0)[0].size > 0)
    except RuntimeError as error:
        return "refused: " + str(error)
with concurrent.futures.ThreadPoolExecutor(2) as pool:
    print(*sorted(set(pool.map(lambda _: elsewhere(), range(4)))), sep="\\n")
print("main", plotter._grab_frame_buffer(0, 0)[0].size > 0, len(plotter.plots()))
"""


@pytest.mark.parametrize("display, heard", [
    # An unreachable display: Qt falls back to drawing off-screen, but the main thread keeps the charts.
    (":12345", ["refused: A Plotter cannot be made on this thread while Plotters live on the "
                "process' main thread", "main True 1"]),
    ("", ["made 1", "main True 5"]),
])
def test_main_thread_charts_refuse_other_threads_only_where_windows_could_be_shown(display, heard):
    environment = dict(os.environ, DISPLAY=display)
    environment.pop("WAYLAND_DISPLAY", None)
    done = subprocess.run([sys.executable, "-c", THREADS_BESIDE_SCRIPT], env=environment, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert len(lines) == len(heard) and all(line.startswith(want) for line, want in zip(lines, heard)), lines


def red_pixels(plotter):
    pixels, _, _ = plotter._grab_frame_buffer(0, 0)
    return int(((pixels[2::4] > 200) & (pixels[1::4] < 60) & (pixels[0::4] < 60)).sum())


def test_plotters_live_at_once_and_a_closed_one_is_small_and_refuses(tmp_path):
    y = np.arange(30, dtype=np.float32)
    with harrier.Plotter(width=300, height=200) as red, harrier.Plotter(width=300, height=200) as plain:
        red.line(y, color="red", width=4)
        plain.line(y, color="blue", width=4)
        red.save_png(tmp_path / "red.png")
        plain.save_png(tmp_path / "plain.png")
        assert red_pixels(red) > 100 and red_pixels(plain) == 0
        assert (tmp_path / "red.png").read_bytes() != (tmp_path / "plain.png").read_bytes()
    assert red.closed and plain.closed
    assert red._repr_png_() is None and repr(red) == "<harrier.Plotter (closed)>"
    with pytest.raises(RuntimeError, match="This Plotter is closed: make a new one."):
        red.line(y)
    red.close()  # again: nothing


# In a process of its own: the first Plotter made off the main thread decides where charts
# are drawn, and a forked child inherits the parent's live chart.
WORKERS_SCRIPT = """
import concurrent.futures, multiprocessing, os, sys
import numpy as np
import harrier

def red_pixels(p):
    pixels, _, _ = p._grab_frame_buffer(0, 0)
    return int(((pixels[2::4] > 200) & (pixels[1::4] < 60) & (pixels[0::4] < 60)).sum())

def chart(i):
    with harrier.Plotter(width=300, height=200) as p:
        p.line(np.arange(40, dtype=np.float32) * (i + 1), color=[1, 0, 0], width=4)
        path = os.path.join(sys.argv[1], f"{multiprocessing.current_process().name}-{i}.png")
        p.save_png(path)
        with open(path, "rb") as f:
            return red_pixels(p) > 100 and f.read(4)[1:] == b"PNG"

if __name__ == "__main__":
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        print("threads", all(pool.map(chart, range(8))))
    # A Plotter made in a worker answers the main thread too.
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        p = pool.submit(harrier.Plotter, width=300, height=200).result()
    p.line(np.arange(40, dtype=np.float32), color="red", width=4)
    print("from main", red_pixels(p) > 100)
    for method in ("fork", "spawn"):
        with multiprocessing.get_context(method).Pool(2) as pool:
            print(method, all(pool.map(chart, range(4))))
    print("parent still draws", red_pixels(p) > 100)
"""


def test_workers_threads_and_forked_or_spawned_children_each_save_a_chart(tmp_path):
    script = tmp_path / "workers.py"
    script.write_text(textwrap.dedent(WORKERS_SCRIPT))
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    done = subprocess.run([sys.executable, str(script), str(tmp_path)], env=environment, capture_output=True,
                          text=True, timeout=240)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["threads True", "from main True", "fork True", "spawn True",
                                        "parent still draws True"], done.stdout + done.stderr
    assert len(list(tmp_path.glob("*.png"))) == 16


# In a process of its own: charts closed, then os.fork(); the child makes its own and ends
# through a normal exit, which must not wait for what the parent's closed charts left.
FORK_AFTER_CLOSE_SCRIPT = """
import os, sys
import numpy as np
import harrier

def red(p):
    p.line(np.arange(40, dtype=np.float32), color="red", width=4)
    pixels, _, _ = p._grab_frame_buffer(0, 0)
    return int(((pixels[2::4] > 200) & (pixels[1::4] < 60) & (pixels[0::4] < 60)).sum()) > 100

with harrier.Plotter(width=300, height=200) as p:
    first = red(p)
pid = os.fork()
if pid == 0:
    with harrier.Plotter(width=300, height=200) as p:
        sys.exit(0 if red(p) else 3)
_, status = os.waitpid(pid, 0)
with harrier.Plotter(width=300, height=200) as p:
    print(first, os.waitstatus_to_exitcode(status), red(p))
"""


def test_a_child_forked_after_the_charts_closed_exits_normally():
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    done = subprocess.run([sys.executable, "-c", FORK_AFTER_CLOSE_SCRIPT], env=environment, capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["True", "0", "True"], done.stdout + done.stderr


SCRIPT = """
    import os, signal, threading, time
    import numpy as np
    import harrier

    p = harrier.Plotter(width=300, height=200)
    p.line(np.arange(10, dtype=np.float32))
    fed = 0

    def feed():
        global fed
        while True:
            fed += 1
            time.sleep(0.002)

    def ctrl_c():
        time.sleep(1.5)
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=feed, daemon=True).start()
    threading.Thread(target=ctrl_c, daemon=True).start()
    began = time.monotonic()
    try:
        p.start()
        print("start returned")
    except KeyboardInterrupt:
        print("interrupted after", round(time.monotonic() - began, 1), "s, fed", fed)

    def stop_it():
        raise KeyboardInterrupt
    p.line(np.arange(10, dtype=np.float32))
    p.add_timer(100, stop_it)
    try:
        p.start()
    except KeyboardInterrupt:
        print("the timer's KeyboardInterrupt ended start")

    # start() inside a callback is refused (the callback's timer stops); sys.exit() in a
    # callback ends start() with SystemExit.
    nested = []
    def start_again():
        try:
            p.start()
        except RuntimeError as error:
            nested.append(str(error))
            raise
    def leave():
        import sys
        sys.exit(3)
    p.line(np.arange(10, dtype=np.float32))
    p.add_timer(50, start_again)
    p.add_timer(400, leave)
    try:
        p.start()
    except SystemExit as error:
        print("SystemExit", error.code, "ended start;", "refused:", nested[0].split(":")[0], len(nested))
    print("alive")
"""


@pytest.mark.skipif(shutil.which("xvfb-run") is None, reason="start() needs a display: xvfb-run is not installed")
def test_threads_run_during_start_and_ctrl_c_raises_keyboard_interrupt():
    done = subprocess.run(["xvfb-run", "-a", sys.executable, "-c", textwrap.dedent(SCRIPT)], env=dict(os.environ),
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith("interrupted after"), done.stdout
    # The feeding thread ran about every 2 ms for the 1.5 s before Ctrl-C, not only between frames.
    assert int(lines[0].split()[-1]) > 150, done.stdout
    assert float(lines[0].split()[2]) < 5.0, done.stdout
    assert lines[1:] == ["the timer's KeyboardInterrupt ended start",
                         "SystemExit 3 ended start; refused: start() was called while the window is shown 1",
                         "alive"], done.stdout


def test_ctrl_c_ends_the_wait_for_a_csv_pipe(plotter, tmp_path):
    """A pipe whose writer never writes: Ctrl-C ends the read with KeyboardInterrupt."""
    pipe = tmp_path / "candles.fifo"
    os.mkfifo(pipe)
    writer_done = threading.Event()

    def writer():
        fd = os.open(pipe, os.O_WRONLY)  # a writer that keeps the pipe open, silent
        writer_done.wait(10)
        os.close(fd)

    threading.Thread(target=writer, daemon=True).start()
    threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
    try:
        with pytest.raises(KeyboardInterrupt):
            plotter._read_data_from_csv(pipe)
    finally:
        writer_done.set()


EVENTS_SCRIPT = """
import numpy as np
import harrier
p = harrier.Plotter(width=300, height=200)
p.line(np.arange(100, dtype=np.float32))
told = []
def on_view(event):
    told.append(event["first"])
    if len(told) == 1:
        raise ValueError("a bad callback")
p.on_view_change(on_view)
p.add_timer(50, lambda: p.set_x_view(10 + len(told), 60))
p.add_timer(600, p.stop)
p.start()
print("told once, then removed:", told)
def interrupt(event):
    raise KeyboardInterrupt
p.line(np.arange(100, dtype=np.float32))
p.on_view_change(interrupt)
p.add_timer(50, lambda: p.set_x_view(20, 60))
try:
    p.start()
except KeyboardInterrupt:
    print("the view callback's KeyboardInterrupt ended start")
"""


@pytest.mark.skipif(shutil.which("xvfb-run") is None, reason="start() needs a display: xvfb-run is not installed")
def test_event_callbacks_run_during_start_and_a_failing_one_is_removed():
    done = subprocess.run(["xvfb-run", "-a", sys.executable, "-c", textwrap.dedent(EVENTS_SCRIPT)],
                          env=dict(os.environ), capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["told once, then removed: [10]",
                                        "the view callback's KeyboardInterrupt ended start"], done.stdout
    assert "A view callback threw, and it was removed: ValueError: a bad callback" in done.stderr


def test_callbacks_hear_views_set_from_code_and_must_be_callable(plotter):
    plotter.line(np.arange(50, dtype=np.float32))
    plotter._grab_frame_buffer(0, 0)
    told = []
    plotter.on_view_change(told.append)
    plotter.set_x_view(10, 20)
    plotter._grab_frame_buffer(0, 0)
    assert [(e["first"], e["last"], e["first_time"]) for e in told] == [(10, 20, None)]
    assert plotter.x_view()["from"] == 9.5
    plotter.on_view_change(None)
    plotter.set_x_view(0, 30)
    plotter._grab_frame_buffer(0, 0)
    assert len(told) == 1
    with pytest.raises(TypeError, match="The callback must be callable or None, not a int."):
        plotter.on_click(3)


KEEP_SCRIPT = """
import os, sys, tempfile
import numpy as np
import harrier
p = harrier.Plotter(width=300, height=200)
y = np.arange(10, dtype=np.float32)
p.line(y, color=[1, 0, 0])
p.add_timer(200, p.stop)
p.start(keep=True)
pixels, width, height = p._grab_frame_buffer(0, 0)
red = ((pixels[2::4] > 200) & (pixels[1::4] < 60) & (pixels[0::4] < 60)).sum()
print("kept, red pixels:", red > 20)
folder = tempfile.mkdtemp()
p.save_png(os.path.join(folder, "kept.png"))
p.add_timer(200, p.stop)
p.start()
try:
    p.save_png(os.path.join(folder, "blank.png"))
except RuntimeError as error:
    print("refused:", str(error).split(";")[0])
print("files:", sorted(os.listdir(folder)))
"""


@pytest.mark.skipif(shutil.which("xvfb-run") is None, reason="start() needs a display: xvfb-run is not installed")
def test_start_keep_keeps_the_chart_and_a_reset_chart_is_not_saved_blank():
    done = subprocess.run(["xvfb-run", "-a", sys.executable, "-c", textwrap.dedent(KEEP_SCRIPT)],
                          env=dict(os.environ), capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        "kept, red pixels: True",
        "refused: save_png(): The cell holds no plot: start() returned and the chart was reset",
        "files: ['kept.png']"], done.stdout


VIEWS_FROM_A_TIMER_SCRIPT = """
import numpy as np, harrier
p = harrier.Plotter()
p.line(np.arange(100.0))
told = []
p.on_view_change(lambda e: told.append((e["first"], e["last"])))
steps = [0]
def tick():
    steps[0] += 1
    if steps[0] == 3:
        p.set_x_view(10, 40)
    if steps[0] == 8:
        p.set_x_view(20, 60)
    if steps[0] == 14:
        p.stop()
p.add_timer(50, tick)
p.start()
print(told)
"""


@pytest.mark.skipif(shutil.which("xvfb-run") is None, reason="start() needs a display: xvfb-run is not installed")
def test_views_a_timer_sets_while_the_window_shows_are_told():
    done = subprocess.run(["xvfb-run", "-a", sys.executable, "-c", VIEWS_FROM_A_TIMER_SCRIPT],
                          env=dict(os.environ), capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "[(10, 40), (20, 60)]"


# In a process of its own, on a display: the main thread's application is kept after its
# charts closed, and a worker's chart needs it released there first.
RELEASE_SCRIPT = """
import concurrent.futures, numpy as np, harrier
with harrier.Plotter(width=300, height=200) as p:
    p.line(np.arange(10, dtype=np.float32))
def elsewhere():
    with harrier.Plotter(width=300, height=200) as q:
        q.line(np.arange(10, dtype=np.float32))
        return q._grab_frame_buffer(0, 0)[1]
with concurrent.futures.ThreadPoolExecutor(1) as pool:
    try:
        pool.submit(elsewhere).result()
    except RuntimeError as refused:
        print("refused:", "harrier.release_application()" in str(refused))
    harrier.release_application()
    print("drawn there:", pool.submit(elsewhere).result() > 0)
"""


def test_a_worker_chart_after_the_main_threads_closed_needs_the_application_released():
    done = subprocess.run(["xvfb-run", "-a", sys.executable, "-c", RELEASE_SCRIPT], env=dict(os.environ),
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["refused: True", "drawn there: True"], done.stdout + done.stderr
