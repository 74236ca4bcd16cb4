// Shared by the browser test and benchmark: a served chart (serve_fixture.py) and Debian's
// Chromium driven headless by puppeteer-core.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import path from "node:path";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));

// The fixture process, answering one JSON line per command.
export async function startChart(candles, encoding = "png") {
  const python = process.env.KESTREL_PYTHON || "/usr/bin/python3";
  const child = spawn(python, [path.join(here, "serve_fixture.py"), String(candles), encoding], {
    stdio: ["pipe", "pipe", "inherit"],
    env: { ...process.env, DISPLAY: "" },
  });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on("line", (line) => waiting.shift()?.(JSON.parse(line)));
  const next = () => new Promise((resolve) => waiting.push(resolve));
  const { url } = await next();
  return {
    url,
    ask: (command) => {
      const answer = next();
      child.stdin.write(command + "\n");
      return answer;
    },
    async quit() {
      const answer = next();
      child.stdin.write("quit\n");
      await answer;
    },
  };
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.KESTREL_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// Resolves once `predicate(window.kestrel)` holds in the page (within `ms`).
export async function until(page, predicate, ms = 15000) {
  await page.waitForFunction(predicate, { timeout: ms, polling: 20 });
}
