// Renders the frames of a Flash movie with Ruffle inside headless Chromium and writes them to
// standard output, one after the other, as raw pictures of width x height x 4 bytes (R, G, B,
// A, rows from the top). Nothing but the frames goes to standard output; errors go to standard
// error as one line "render-swf: ..." and the exit code is not 0.
//
//   node render-swf.mjs --chromium <program> --movie <file.swf> --width <px> --height <px>
//                       --rate <frames per second> --frames <count> --profile <empty folder>
//                       [--load-ms <ms>]
//
// Chromium keeps its profile in the folder given, which the caller removes afterwards. The
// helper ends (and ends Chromium) when its standard input reaches its end, so it never outlives
// its caller.
//
// The size, the frame rate and the frame count come from the caller (which reads the movie's
// header). Chromium is driven through its DevTools protocol over a pipe
// (--remote-debugging-pipe: commands on its fd 3, answers on its fd 4, each message ending with
// a NUL byte). It runs in this process's process group, so that the caller ends both by ending
// the group. No network is used: every request of the page is answered from Ruffle's files
// beside this script and from the movie file, any other request is refused.
//
// Frame n is the movie as it stands n frames in: once the movie is loaded the page's clock
// stands still and moves on by one frame duration for each frame (see pageClock), so the
// pictures do not depend on the machine's speed. (DevTools' virtual time does not hold Ruffle:
// in Chromium's headless mode its animation frames follow the real clock.)
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, "node_modules", "@ruffle-rs", "ruffle");
const origin = "http://movie.glowcast.invalid";

function fail(message) {
  process.stderr.write(`render-swf: ${message}\n`);
  cleanUp();
  process.exit(1);
}

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) fail(`bad argument ${argv[i]}`);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  const num = (k, lo, hi, dflt) => {
    const v = out[k] === undefined ? dflt : Number(out[k]);
    if (!Number.isFinite(v) || v < lo || v > hi) fail(`--${k} must lie in ${lo}..${hi}`);
    return v;
  };
  if (!out.chromium || !out.movie || !out.profile) fail("--chromium, --movie and --profile are needed");
  return {
    chromium: out.chromium,
    movie: out.movie,
    profile: out.profile,
    width: Math.round(num("width", 1, 8192)),
    height: Math.round(num("height", 1, 8192)),
    rate: num("rate", 0.01, 1000),
    frames: Math.round(num("frames", 1, 65535)),
    loadMs: num("load-ms", 100, 600000, 20000),
  };
}

const opts = parseArgs(process.argv.slice(2));

let browser = null;
function cleanUp() {
  if (browser && browser.exitCode === null) {
    try {
      browser.kill("SIGKILL");
    } catch {}
  }
}
process.on("SIGTERM", () => {
  cleanUp();
  process.exit(1);
});
process.stdin.on("end", () => {
  cleanUp();
  process.exit(1);
});
process.stdin.on("error", () => {});
process.stdin.resume();

let movieBytes;
try {
  movieBytes = readFileSync(opts.movie);
} catch (e) {
  fail(`cannot read the movie: ${e.message}`);
}

// ---- the browser and the protocol ----

const chromiumArgs = [
  "--headless=new",
  "--remote-debugging-pipe",
  `--user-data-dir=${opts.profile}`,
  "--no-first-run",
  "--no-default-browser-check",
  "--disable-gpu",
  "--disable-extensions",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-features=Translate,MediaRouter,OptimizationHints",
  "--mute-audio",
  "--hide-scrollbars",
  "--force-device-scale-factor=1",
  `--window-size=${opts.width},${opts.height}`,
  "about:blank",
];
// Chromium refuses its sandbox to root.
if (typeof process.getuid === "function" && process.getuid() === 0) chromiumArgs.unshift("--no-sandbox");

browser = spawn(opts.chromium, chromiumArgs, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
browser.on("error", (e) => fail(`cannot start Chromium (${opts.chromium}): ${e.message}`));
let browserLog = "";
browser.stderr.on("data", (d) => {
  browserLog = (browserLog + d.toString()).slice(-4000);
});
browser.on("exit", (code, signal) => {
  if (!finished) fail(`Chromium ended early (${signal || code})`);
});

const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];
let nextId = 1;
const pending = new Map();
const listeners = [];
let inbox = Buffer.alloc(0);
fromBrowser.on("data", (chunk) => {
  inbox = Buffer.concat([inbox, chunk]);
  for (let end = inbox.indexOf(0); end >= 0; end = inbox.indexOf(0)) {
    const text = inbox.subarray(0, end).toString("utf8");
    inbox = inbox.subarray(end + 1);
    let msg;
    try {
      msg = JSON.parse(text);
    } catch {
      continue;
    }
    if (msg.id !== undefined && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(msg.error.message));
      else resolve(msg.result);
    } else if (msg.method) {
      for (const l of [...listeners]) l(msg);
    }
  }
});

function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const msg = { id, method, params };
  if (sessionId) msg.sessionId = sessionId;
  toBrowser.write(JSON.stringify(msg) + "\0");
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

function on(method, sessionId, fn) {
  const l = (msg) => {
    if (msg.method === method && (!sessionId || msg.sessionId === sessionId)) fn(msg.params);
  };
  listeners.push(l);
  return () => listeners.splice(listeners.indexOf(l), 1);
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

// ---- what the page is given ----

const page = `<!doctype html>
<html><head><meta charset="utf-8"><style>
html, body { margin: 0; padding: 0; overflow: hidden; background: #000; }
#player { display: block; width: ${opts.width}px; height: ${opts.height}px; }
</style></head><body>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "${origin}/ruffle/",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  contextMenu: "off",
  letterbox: "off",
  preferredRenderer: "canvas",
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  allowScriptAccess: false,
  allowNetworking: "none",
  openUrlMode: "deny",
  logLevel: "error",
};
window.movieState = { loaded: false, error: null };
</script>
<script src="${origin}/ruffle/ruffle.js"></script>
<script>
const player = window.RufflePlayer.newest().createPlayer();
player.id = "player";
document.body.appendChild(player);
player.addEventListener("loadedmetadata", () => { window.movieState.loaded = true; });
player.addEventListener("error", () => { window.movieState.error = "the movie could not be loaded"; });
player.ruffle().load({ url: "${origin}/movie.swf" }).catch((e) => { window.movieState.error = String(e); });
</script>
</body></html>`;

const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };

function answer(url) {
  if (url === `${origin}/` || url === `${origin}/index.html`)
    return { type: "text/html", body: Buffer.from(page, "utf8") };
  if (url === `${origin}/movie.swf`) return { type: "application/x-shockwave-flash", body: movieBytes };
  const prefix = `${origin}/ruffle/`;
  if (url.startsWith(prefix)) {
    const name = url.slice(prefix.length).split(/[?#]/)[0];
    if (!/^[A-Za-z0-9._-]+$/.test(name)) return null;
    try {
      return { type: types[path.extname(name)] || "application/octet-stream", body: readFileSync(path.join(ruffleDir, name)) };
    } catch {
      return null;
    }
  }
  return null;
}

// ---- the page's clock ----

// Ruffle plays from animation frames and the page's clock. Both are taken over before any script
// of the page runs: until hold() the animation frames come every 16 ms of real time at a clock
// standing still (the movie loads but does not play on); after it, only step(ms) moves the clock
// and runs the animation frames asked for.
const pageClock = `(() => {
  let now = 0, held = false, nextId = 1, queue = new Map();
  const run = () => {
    const due = queue;
    queue = new Map();
    for (const cb of due.values()) {
      try { cb(now); } catch (e) { setTimeout(() => { throw e; }); }
    }
  };
  performance.now = () => now;
  window.requestAnimationFrame = (cb) => { const id = nextId++; queue.set(id, cb); return id; };
  window.cancelAnimationFrame = (id) => { queue.delete(id); };
  const pump = setInterval(() => { if (!held) run(); }, 16);
  window.__gcClock = {
    hold() { held = true; clearInterval(pump); },
    step(ms) { now += ms; run(); },
  };
})();`;

// ---- the frames ----

// The player's picture read back from Ruffle's canvas, as base64 of RGBA bytes.
const readPicture = `(() => {
  const p = document.getElementById("player");
  const canvas = p && p.shadowRoot && p.shadowRoot.querySelector("canvas");
  if (!canvas || !canvas.width || !canvas.height) return null;
  const out = document.createElement("canvas");
  out.width = ${opts.width};
  out.height = ${opts.height};
  const g = out.getContext("2d");
  g.fillStyle = "#000";
  g.fillRect(0, 0, out.width, out.height);
  g.drawImage(canvas, 0, 0, out.width, out.height);
  const data = g.getImageData(0, 0, out.width, out.height).data;
  let s = "";
  for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return btoa(s);
})()`;

let finished = false;

async function run() {
  await withTimeout(send("Target.setDiscoverTargets", { discover: true }), 10000, "starting Chromium");
  const { targetInfos } = await send("Target.getTargets");
  let target = targetInfos.find((t) => t.type === "page");
  if (!target) target = { targetId: (await send("Target.createTarget", { url: "about:blank" })).targetId };
  const { sessionId } = await send("Target.attachToTarget", { targetId: target.targetId, flatten: true });
  const s = (m, p) => send(m, p, sessionId);

  on("Fetch.requestPaused", sessionId, (ev) => {
    const a = answer(ev.request.url);
    if (!a) {
      s("Fetch.failRequest", { requestId: ev.requestId, errorReason: "BlockedByClient" }).catch(() => {});
      return;
    }
    s("Fetch.fulfillRequest", {
      requestId: ev.requestId,
      responseCode: 200,
      responseHeaders: [
        { name: "Content-Type", value: a.type },
        { name: "Cache-Control", value: "no-store" },
      ],
      body: a.body.toString("base64"),
    }).catch(() => {});
  });
  await s("Fetch.enable", { patterns: [{ urlPattern: "*" }] });
  await s("Runtime.enable");
  await s("Page.enable");
  await s("Emulation.setDeviceMetricsOverride", { width: opts.width, height: opts.height, deviceScaleFactor: 1, mobile: false });
  await s("Emulation.setFocusEmulationEnabled", { enabled: true });

  await s("Page.addScriptToEvaluateOnNewDocument", { source: pageClock });
  await s("Page.navigate", { url: `${origin}/index.html` });

  // Loaded: Ruffle has the movie's header and is playing it.
  const deadline = Date.now() + opts.loadMs;
  for (;;) {
    const { result } = await s("Runtime.evaluate", { expression: "JSON.stringify(window.movieState || null)", returnByValue: true });
    const state = result && result.value ? JSON.parse(result.value) : null;
    if (state && state.error) fail(state.error);
    if (state && state.loaded) break;
    if (Date.now() > deadline) fail(`the movie did not finish loading within ${opts.loadMs} ms`);
    await new Promise((r) => setTimeout(r, 20));
  }

  // From here on the page's time moves only as the frames are asked for.
  await s("Runtime.evaluate", { expression: "window.__gcClock.hold()" });
  const frameMs = 1000 / opts.rate;
  const bytes = opts.width * opts.height * 4;
  for (let i = 0; i < opts.frames; ++i) {
    // The first step, of one and a half frame durations, shows the movie's first frame; each
    // further one, of one frame duration, the next frame. The half frame keeps the player's
    // count of time half way between two frames, where rounding cannot make it run a frame
    // early or late.
    const played = await withTimeout(
      s("Runtime.evaluate", { expression: `window.__gcClock.step(${i === 0 ? 1.5 * frameMs : frameMs})` }),
      10000,
      `playing frame ${i}`,
    );
    if (played.exceptionDetails) fail(`frame ${i} could not be played`);
    const { result, exceptionDetails } = await withTimeout(
      s("Runtime.evaluate", { expression: readPicture, returnByValue: true }),
      10000,
      `reading frame ${i}`,
    );
    if (exceptionDetails || !result || typeof result.value !== "string") fail(`frame ${i} could not be read`);
    const picture = Buffer.from(result.value, "base64");
    if (picture.length !== bytes) fail(`frame ${i} has ${picture.length} bytes, not ${bytes}`);
    process.stdout.write(picture);
  }
  finished = true;
}

run()
  .then(() => {
    cleanUp();
    process.exit(0);
  })
  .catch((e) => fail(e.message + (browserLog ? ` (Chromium: ${browserLog.trim().split("\n").pop()})` : "")));
