// The playground measured in chromium (see bench/playground.sh, which sets
// it up): the WebAssembly step loop against the native one on the
// yardstick's programs, the page's load time on loopback, the diagnostics'
// latency on a 1000-line source, and what a fresh module instance costs
// beside a call on one instance.
//
//   node bench.js PAGE_DIR NATIVE_SCORER PROGRAMS_DIR PROGRAM...
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve, launch, openPlayground } = require('../../tests/playground/browser.js');

const [pageDir, nativeScorer, programsDir, ...programs] = process.argv.slice(2).map((a, i) => (i < 3 ? path.resolve(a) : a));
const runs = Number(process.env.RUNS || 9);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'playground-bench-'));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function nativeMs(program, output) {
  const started = process.hrtime.bigint();
  childProcess.spawnSync(nativeScorer, [program, output, output], {
    env: { ...process.env, EVAL_RECORD: path.join(scratch, 'record') },
  });
  return Number(process.hrtime.bigint() - started) / 1e6;
}

// One kit.score in the page, timed there: the worker's call and its answer.
function pageMs(page, program, output) {
  return page.evaluate(async ([program, output]) => {
    const started = performance.now();
    const end = await window.kit.score(new Uint8Array(program), new Uint8Array(output));
    return { ms: performance.now() - started, record: new TextDecoder().decode(end.record) };
  }, [Array.from(program), Array.from(output)]);
}

async function stepLoop(page) {
  console.log('step loop: scorer NAME.prog NAME.out, native portable loop against kit.score in the page');
  console.log(`${'program'.padEnd(9)} ${'steps'.padStart(9)} ${'native ns/step'.padStart(15)} ${'wasm ns/step'.padStart(13)} ${'ratio'.padStart(6)}`);
  for (const name of programs) {
    const programFile = path.join(programsDir, `${name}.prog`);
    const outputFile = path.join(programsDir, `${name}.out`);
    const steps = Number(fs.readFileSync(path.join(programsDir, `${name}.steps`), 'utf8'));
    const program = fs.readFileSync(programFile);
    const output = fs.readFileSync(outputFile);
    const native = [], wasm = [], ratios = [];
    for (let i = 0; i < runs; i++) {
      const n = nativeMs(programFile, outputFile);
      const w = (await pageMs(page, program, output)).ms;
      native.push(n);
      wasm.push(w);
      ratios.push(w / n);
    }
    const ns = (ms) => ((ms * 1e6) / steps).toFixed(2);
    console.log(`${name.padEnd(9)} ${String(steps).padStart(9)} ${ns(median(native)).padStart(15)} ${ns(median(wasm)).padStart(13)} ${median(ratios).toFixed(2).padStart(6)}`);
  }
  console.log(`median of ${runs} runs each, alternately; ratio: median of the run-by-run wasm/native ratios`);
}

async function loadTime(origin) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const context = await launch(path.join(scratch, `load-${i}`));
    const page = await openPlayground(context, origin + '/');
    times.push(Number(await page.evaluate(() => document.body.dataset.readyMs)));
    await context.close();
  }
  console.log(`load: interactive (module loaded, first diagnostics shown) ${median(times).toFixed(0)} ms after navigation, median of ${runs} cold starts`);
}

// A 1000-line source of the kind a setter writes: cells, labels, loops.
function thousandLines(withError) {
  const lines = ['.cell i', '.cell t', '.array buf 64'];
  for (let k = 0; lines.length < 996; k++)
    lines.push(`loop${k}:`, `    + $ i @ 1 $ i`, `    < $ i @ ${k + 10} $ t`, `    if $ t @ loop${k}`, `    = $ buf+${k % 64} $ i ; keep it`);
  lines.push(withError ? '    foo $ i' : '    puti $ i', '    halt');
  while (lines.length < 1000) lines.push('; end');
  return lines.join('\n') + '\n';
}

async function diagnostics(page) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const source = thousandLines(i % 2 === 0);
    times.push(await page.evaluate((source) => new Promise((resolve) => {
      const before = Number(document.body.dataset.lints);
      const textarea = document.getElementById('source');
      const started = performance.now();
      textarea.value = source;
      textarea.dispatchEvent(new Event('input'));
      const poll = () => (Number(document.body.dataset.lints) > before ? resolve(performance.now() - started) : setTimeout(poll, 0));
      poll();
    }), source));
  }
  console.log(`diagnostics: a 1000-line source typed to its marks shown ${median(times).toFixed(1)} ms, median of ${runs} (half with an error)`);
}

// A fresh instance of the compiled module against a check on one instance
// that ends through the verdict handler. Each instance is made in a worker
// of its own, ended afterwards: an instance reserves address space for its
// memory, and a few left to the collector exhaust the page's. The workers
// are started from a document of the page's origin without the page's
// content policy, which admits no worker made from a blob.
async function instanceCost(context, origin) {
  const page = await context.newPage();
  await page.goto(origin + '/kit.js');
  const program = fs.readFileSync(path.join(__dirname, '../../examples/primes/program.txt'));
  const output = fs.readFileSync(path.join(__dirname, '../../examples/primes/right.out'));
  const result = await page.evaluate(async ([origin, program, output, runs]) => {
    const code = `importScripts('${origin}/kit-module.js');
      onmessage = async ({ data: [compiled, program, output, runs] }) => {
        const started = performance.now();
        const module = await createKitModule({
          instantiateWasm(imports, receive) { WebAssembly.instantiate(compiled, imports).then((i) => receive(i)); return {}; },
        });
        const fresh = performance.now() - started;
        const calls = [];
        for (let i = 0; i < runs; i++) {
          const started = performance.now();
          module.scoreOutput(program, output, false);
          calls.push(performance.now() - started);
        }
        postMessage({ fresh, calls });
      };`;
    const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    const compiled = await WebAssembly.compileStreaming(fetch(`${origin}/kit-module.wasm`));
    const fresh = [];
    let calls = [];
    for (let i = 0; i < runs; i++) {
      const worker = new Worker(url);
      const answer = new Promise((resolve) => (worker.onmessage = (e) => resolve(e.data)));
      worker.postMessage([compiled, new Uint8Array(program), new Uint8Array(output), i + 1 < runs ? 0 : runs]);
      const timed = await answer;
      worker.terminate();
      fresh.push(timed.fresh);
      calls = timed.calls;
    }
    return { fresh, calls };
  }, [origin, Array.from(program), Array.from(output), runs]);
  await page.close();
  console.log(`a fresh module instance (compiled module at hand): ${median(result.fresh).toFixed(2)} ms; ` +
    `a check of primes/right.out on one instance, ended by the verdict handler's exception: ${median(result.calls).toFixed(3)} ms (medians of ${runs})`);
}

async function main() {
  const { server, origin } = await serve(pageDir);
  const context = await launch(path.join(scratch, 'profile'));
  const page = await openPlayground(context, origin + '/');
  await stepLoop(page);
  await diagnostics(page);
  await instanceCost(context, origin);
  await context.close();
  await loadTime(origin);
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

main().catch((error) => {
  console.log(error.stack || error);
  process.exit(1);
});
