// The served chart as a browser sees it, at 1e7 candles in an 800x500 page: from an input the
// page sends to its frame drawn in the page (median and 95th percentile), frames a second
// while dragging, bytes a frame; for PNG and JPEG frames. Also the share of the pane a
// change covers (the bounding box of changed pixels): what a delta frame could save.
import { launchBrowser, startChart, until } from "./chart_page.mjs";

const candles = Number(process.env.KESTREL_BENCH_CANDLES || 10_000_000);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const stats = (page) => page.evaluate(() => ({ ...window.kestrel, latencies: [...window.kestrel.latencies] }));
const pixels = (page) => page.evaluate(() => {
  const c = document.getElementById("chart");
  return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
});
// The share of the canvas inside the bounding box of the pixels that differ.
function changedShare(a, b, width, height) {
  let left = width, right = -1, top = height, bottom = -1;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = (y * width + x) * 4;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    }
  }
  return right < 0 ? 0 : ((right - left + 1) * (bottom - top + 1)) / (width * height);
}

const rows = [];
for (const encoding of ["png", "jpeg"]) {
  const chart = await startChart(candles, encoding);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 500 });
    await page.goto(chart.url);
    await until(page, "window.kestrel.frames > 0 && window.kestrel.width === 800", 60000);
    await sleep(1000);

    // Crosshair moves, one at a time: each answered before the next.
    await page.mouse.move(200, 200);
    await sleep(300);
    const before = (await stats(page)).latencies.length;
    for (let i = 0; i < 40; i += 1) {
      await page.mouse.move(200 + (i % 20) * 20, 150 + (i % 7) * 20);
      await sleep(120);
    }
    const moved = (await stats(page)).latencies.slice(before);
    const a = await pixels(page);
    await page.mouse.move(420, 260);
    await sleep(300);
    const crosshairShare = changedShare(a, await pixels(page), 800, 500);

    // A drag of 2 s, a move every 16 ms.
    await page.mouse.move(200, 250);
    await page.mouse.down();
    await sleep(100);
    const start = await stats(page);
    const t0 = Date.now();
    let x = 200;
    while (Date.now() - t0 < 2000) {
      x = x >= 600 ? 200 : x + 4;
      await page.mouse.move(x, 250);
      await sleep(16);
    }
    const end = await stats(page);
    const seconds = (Date.now() - t0) / 1000;
    const d = await pixels(page);
    await page.mouse.move(x + 8, 250);
    await sleep(200);
    const dragShare = changedShare(d, await pixels(page), 800, 500);
    await page.mouse.up();
    const dragLatencies = end.latencies.slice(start.latencies.length);
    const frames = end.frames - start.frames;
    rows.push({
      encoding,
      moveMedian: quantile(moved, 0.5), moveP95: quantile(moved, 0.95),
      dragMedian: quantile(dragLatencies, 0.5), dragP95: quantile(dragLatencies, 0.95),
      fps: frames / seconds, bytesPerFrame: (end.bytes - start.bytes) / Math.max(1, frames),
      crosshairShare, dragShare,
    });
  } finally {
    await browser.close();
    await chart.quit();
  }
}

const f = (v, digits = 1) => (v === undefined ? "-" : v.toFixed(digits));
console.log(`Served page, ${candles.toExponential(0)} candles, 800x500, Chromium headless on this machine`);
console.log("encoding  input->frame ms (crosshair) median/p95  (drag) median/p95  drag fps  KB/frame  changed box: crosshair/drag");
for (const r of rows) {
  console.log(`${r.encoding.padEnd(9)} ${f(r.moveMedian).padStart(20)} / ${f(r.moveP95).padEnd(14)} ${f(r.dragMedian).padStart(8)} / ${f(r.dragP95).padEnd(8)} ${f(r.fps).padStart(7)} ${f(r.bytesPerFrame / 1024).padStart(9)}   ${(100 * r.crosshairShare).toFixed(0)} % / ${(100 * r.dragShare).toFixed(0)} %`);
}
