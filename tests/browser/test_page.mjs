// The served page in a real browser: it shows the chart pixel for pixel, a drag pans, the
// wheel zooms, keys act, the crosshair follows, a resize redraws at the new size, a live
// update appears, a closed tab frees its connection, and a wrong token is refused.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launchBrowser, startChart, until } from "./chart_page.mjs";

const chart = await startChart(2000);
const browser = await launchBrowser();
const folder = mkdtempSync(path.join(tmpdir(), "kestrel-page-"));
let failed = false;

async function check(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failed = true;
    console.log(`FAILED: ${name}\n${error.stack || error}`);
  }
}

// The canvas now, and a count of the pixels that differ from `before` (in column `x` only, if given).
const pixels = (page) => page.evaluate(() => {
  const c = document.getElementById("chart");
  return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
});
const framesNow = (page) => page.evaluate(() => window.kestrel.frames);
async function nextFrames(page, count = 1) {
  const frames = await framesNow(page);
  await until(page, `window.kestrel.frames >= ${frames + count}`);
}
// Waits for the frames an input sets off to settle.
async function settle(page) {
  let frames = -1;
  for (let now = await framesNow(page); now !== frames; now = await framesNow(page)) {
    frames = now;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
}
const widthOf = (view) => view.to - view.from;

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 500 });

  await check("a wrong or missing token gets 403 and nothing else", async () => {
    for (const bad of [chart.url.replace(/token=.*/, "token=0000"), chart.url.replace(/\?token=.*/, "")]) {
      const response = await fetch(bad);
      assert.equal(response.status, 403);
      assert.equal(await response.text(), "");
    }
    const ws = await page.evaluate((url) => new Promise((resolve) => {
      const socket = new WebSocket(url.replace("http:", "ws:").replace("/?", "/ws?") + "x");
      socket.onopen = () => resolve("open");
      socket.onerror = () => resolve("refused");
    }), chart.url);
    assert.equal(ws, "refused");
  });

  await page.goto(chart.url);
  await until(page, "window.kestrel.frames > 0 && window.kestrel.width === 800 && window.kestrel.height === 500");
  await settle(page);

  await check("the page shows the chart's pixels", async () => {
    const file = path.join(folder, "window.png");
    await chart.ask(`png ${file}`);
    const png = readFileSync(file).toString("base64");
    const differing = await page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext("2d").drawImage(bitmap, 0, 0);
      const want = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      const shown = document.getElementById("chart");
      if (shown.width !== c.width || shown.height !== c.height) return -1;
      const got = shown.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < want.length; i += 1) n += want[i] !== got[i] ? 1 : 0;
      return n;
    }, png);
    assert.equal(differing, 0);
  });

  await check("a drag pans", async () => {
    const before = await chart.ask("view");
    // Dragged right: earlier datapoints come into view (the view starts at the data's end).
    await page.mouse.move(300, 250);
    await page.mouse.down();
    await page.mouse.move(500, 250, { steps: 10 });
    await page.mouse.up();
    await settle(page);
    const after = await chart.ask("view");
    assert.ok(after.from < before.from - 10, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
    assert.ok(Math.abs(widthOf(after) - widthOf(before)) < 1e-6);
  });

  await check("the wheel zooms", async () => {
    const before = await chart.ask("view");
    await page.mouse.move(400, 250);
    await page.mouse.wheel({ deltaY: -300 });
    await settle(page);
    const after = await chart.ask("view");
    assert.ok(widthOf(after) < widthOf(before) * 0.9, `${widthOf(before)} -> ${widthOf(after)}`);
  });

  await check("keys act (R shows every datapoint)", async () => {
    await page.keyboard.press("KeyR");
    await settle(page);
    const view = await chart.ask("view");
    assert.equal(view.first, 0);
    assert.equal(view.last, 1999);
  });

  await check("the crosshair follows the pointer", async () => {
    const columnChanges = async (x) => {
      await page.mouse.move(x, 150);
      await settle(page);
      const a = await pixels(page);
      await page.mouse.move(x + 150, 150);
      await settle(page);
      const b = await pixels(page);
      let n = 0;
      for (let y = 40; y < 400; y += 1) {
        const i = (y * 800 + x) * 4;
        n += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] ? 1 : 0;
      }
      return n;
    };
    // The vertical line leaves column x when the pointer moves on.
    assert.ok((await columnChanges(250)) > 200);
  });

  await check("a resize redraws at the new size", async () => {
    await page.setViewport({ width: 640, height: 420 });
    await until(page, "window.kestrel.width === 640 && window.kestrel.height === 420");
    const size = await page.evaluate(() => [document.getElementById("chart").width, document.getElementById("chart").height]);
    assert.deepEqual(size, [640, 420]);
  });

  await check("a live update appears", async () => {
    await page.mouse.move(1, 1);
    await settle(page);
    const before = await pixels(page);
    await chart.ask("update");
    await nextFrames(page);
    await settle(page);
    const after = await pixels(page);
    let n = 0;
    for (let i = 0; i < before.length; i += 4) n += before[i] !== after[i] ? 1 : 0;
    assert.ok(n > 500, `${n} pixels changed`);
  });

  await check("several pages watch one chart and a closed tab frees its connection", async () => {
    const second = await browser.newPage();
    await second.goto(chart.url);
    await until(second, "window.kestrel.frames > 0");
    assert.equal((await chart.ask("stats")).clients, 2);
    await second.close();
    const deadline = Date.now() + 10000;
    while ((await chart.ask("stats")).clients !== 1 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal((await chart.ask("stats")).clients, 1);
  });
} finally {
  await browser.close();
  await chart.quit();
  rmSync(folder, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
