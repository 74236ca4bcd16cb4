// A served chart answering while its host is busy: opens the page at the URL written to the
// file given, drags across the chart and counts the frames that come back, then writes "done"
// beside that file so that the host may stop. Prints "frames N" (N frames within 20 s).
// Usage: node frames_while_busy.mjs URL_FILE
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { launchBrowser, until } from "./chart_page.mjs";

const urlFile = process.argv[2];
if (!urlFile) {
  console.error("usage: node frames_while_busy.mjs URL_FILE");
  process.exit(2);
}
const done = () => writeFileSync(urlFile + ".done", "done");
try {
  for (let waited = 0; !existsSync(urlFile) && waited < 60000; waited += 100) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(readFileSync(urlFile, "utf8").trim());
    await until(page, "window.kestrel.frames > 0", 20000);
    const first = await page.evaluate(() => window.kestrel.frames);
    const box = await (await page.$("#chart")).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (let step = 1; step <= 10; ++step) {
      await page.mouse.move(box.x + box.width / 2 - 15 * step, box.y + box.height / 2);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await page.mouse.up();
    await until(page, `window.kestrel.frames >= ${first + 3}`, 20000).catch(() => {});
    console.log(`frames ${(await page.evaluate(() => window.kestrel.frames)) - first}`);
  } finally {
    await browser.close();
  }
} finally {
  done();
}
