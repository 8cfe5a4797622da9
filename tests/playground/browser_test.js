// The playground in a real browser: Debian's chromium, headless, driven by
// playwright-core. window.kit is compared byte for byte with the native
// programs on every bundled example and on generated programs, and the page
// is used as a setter uses it. Leaves a screenshot of the page.
//
//   node browser_test.js PAGE_DIR NATIVE_BUILD_DIR SOURCE_DIR SCREENSHOT
//
// The browser is the chromium found on PATH (or $CHROMIUM); the page is served
// on loopback by this script, and every request must stay on that origin.
'use strict';
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve, launch, openPlayground } = require('./browser.js');

const [pageDir, buildDir, sourceDir, screenshot] = process.argv.slice(2).map((p) => path.resolve(p));
const native = {
  scorer: path.join(buildDir, 'scorer/scorer'),
  run: path.join(buildDir, 'run/run'),
  assemble: path.join(buildDir, 'assembler/assemble'),
};
const examplesDir = path.join(sourceDir, 'examples');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'playground-test-'));

let failures = 0;
let passes = 0;
// TEST_FILTER, when set, runs only the tests whose names hold it.
async function test(name, body) {
  if (process.env.TEST_FILTER && !name.includes(process.env.TEST_FILTER)) return;
  try {
    await body();
    passes++;
    console.log(`ok   ${name}`);
  } catch (error) {
    failures++;
    console.log(`FAIL ${name}\n${String(error.stack || error).replace(/^/gm, '     ')}`);
  }
}

// ---- the native programs, each in a folder of its own with fixed file names

let nativeRuns = 0;
function nativeFolder(files) {
  const dir = path.join(scratch, `native-${nativeRuns++}`);
  fs.mkdirSync(dir);
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  return dir;
}

function spawn(program, args, dir, input = Buffer.alloc(0)) {
  const record = path.join(dir, 'record');
  const end = childProcess.spawnSync(program, args, {
    cwd: dir, input, env: { ...process.env, EVAL_RECORD: record }, maxBuffer: 1 << 30,
  });
  const recorded = fs.existsSync(record) ? fs.readFileSync(record) : Buffer.alloc(0);
  return { exit: end.status, stdout: end.stdout, stderr: end.stderr, record: recorded };
}

function nativeAssemble(source) {
  const end = spawn(native.assemble, ['source.asm'], nativeFolder({ 'source.asm': source }));
  return { exit: end.exit, text: end.stdout.toString('latin1'), diagnostics: end.stderr };
}

// As the playground takes an assembly program: assembled to program.txt first.
function machineText(dir, program, asm) {
  if (!asm) return null;
  fs.writeFileSync(path.join(dir, 'program.asm'), program);
  const end = spawn(native.assemble, ['-o', 'program.txt', 'program.asm'], dir);
  return end.exit === 0 ? null : end.exit;
}

function nativeScore(program, output, asm) {
  const dir = nativeFolder({ 'program.txt': asm ? '' : program, 'output.txt': output, 'answer.txt': '' });
  const failed = machineText(dir, program, asm);
  if (failed !== null) return { exit: failed, record: Buffer.alloc(0) };
  const end = spawn(native.scorer, ['program.txt', 'output.txt', 'answer.txt'], dir);
  assert.equal(end.stdout.length, 0, 'scorer wrote to standard output');
  return { exit: end.exit, record: end.record };
}

function nativeRun(program, input, asm) {
  const dir = nativeFolder({ 'program.txt': asm ? '' : program });
  const failed = machineText(dir, program, asm);
  if (failed !== null) return { exit: failed, stdout: Buffer.alloc(0), stderr: Buffer.alloc(0) };
  const end = spawn(native.run, ['program.txt'], dir, input);
  return { exit: end.exit, stdout: end.stdout, stderr: end.stderr };
}

// ---- comparisons

const asBuffer = (bytes) => Buffer.from(bytes);
function sameEnd(kitEnd, nativeEnd, what) {
  for (const key of Object.keys(nativeEnd)) {
    const seen = kitEnd[key];
    const wanted = nativeEnd[key];
    if (!Buffer.isBuffer(wanted)) assert.equal(seen, wanted, `${what}: ${key}`);
    else assert.ok(asBuffer(seen).equals(wanted), `${what}: ${key} differs\n  page:   ${JSON.stringify(asBuffer(seen).toString('latin1'))}\n  native: ${JSON.stringify(wanted.toString('latin1'))}`);
  }
}

// The kit's calls in the page, on bytes passed as arrays of numbers.
async function kitCall(page, name, ...args) {
  const end = await page.evaluate(
    async ([name, args]) => {
      const decoded = args.map((a) => (Array.isArray(a) ? new Uint8Array(a) : a));
      const end = await window.kit[name](...decoded);
      return Object.fromEntries(Object.entries(end).map(([k, v]) => [k, v instanceof Uint8Array ? Array.from(v) : v]));
    },
    [name, args.map((a) => (Buffer.isBuffer(a) ? Array.from(a) : a))],
  );
  return end;
}

function exampleFolders() {
  return fs.readdirSync(examplesDir).filter((n) => fs.existsSync(path.join(examplesDir, n, 'expected.txt')));
}
const read = (...parts) => fs.readFileSync(path.join(...parts));

// A random machine program of a few instructions, mostly well formed, and
// now and then a malformed token, so that every verdict path is taken.
function generatedProgram(random) {
  const pick = (n) => Math.floor(random() * n);
  const count = 1 + pick(12);
  const modes = ['@', '$', '#'];
  const arity = { '=': 2, getc: 1, putc: 1, geti: 1, puti: 1, if: 2, '+': 3, '-': 3, '*': 3, '/': 3, '<': 3, '==': 3 };
  const names = Object.keys(arity);
  let text = '';
  for (let i = 0; i < count; i++) {
    const name = names[pick(names.length)];
    text += name;
    for (let k = 0; k < arity[name]; k++) {
      const value = name === 'if' && k === 1 ? pick(count + 2) - 1 : pick(12) - 2;
      text += ` ${random() < 0.02 ? '%' : modes[pick(3)]} ${random() < 0.01 ? '9999999999' : value}`;
    }
    text += random() < 0.5 ? '\n' : ' ';
  }
  return text;
}

function generatedInput(random) {
  const pieces = ['ok\n', '12 ', '-3\n', 'x', '\xff', ' ', '\n', '2147483648 ', '0\n'];
  let text = '';
  for (let i = Math.floor(random() * 8); i > 0; i--) text += pieces[Math.floor(random() * pieces.length)];
  return Buffer.from(text, 'latin1');
}

// mulberry32: a small generator of well-spread 32-bit numbers from a seed.
function seededRandom(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

async function main() {
  const { server, origin } = await serve(pageDir);
  const context = await launch(path.join(scratch, 'profile'));
  const foreign = [];
  context.on('request', (request) => {
    if (!request.url().startsWith(origin) && !request.url().startsWith('data:') && !request.url().startsWith('blob:'))
      foreign.push(request.url());
  });
  const page = await openPlayground(context, origin + '/');

  await test('assemble: every bundled source as the native assemble', async () => {
    for (const folder of fs.readdirSync(examplesDir)) {
      const dir = path.join(examplesDir, folder);
      if (!fs.statSync(dir).isDirectory()) continue;
      for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.asm'))) {
        const source = read(dir, name);
        sameEnd(await kitCall(page, 'assemble', source), nativeAssemble(source), `${folder}/${name}`);
      }
    }
    const faulty = Buffer.from('.cell x\n  = $ x @ 1\n  foo $ x\n  jmp @ nowhere\n');
    sameEnd(await kitCall(page, 'assemble', faulty), nativeAssemble(faulty), 'a source with errors');
  });

  await test('score: every output of every bundled task, machine text and assembly', async () => {
    for (const folder of exampleFolders()) {
      const dir = path.join(examplesDir, folder);
      const names = fs.readdirSync(dir);
      const outputs = names.filter((n) => n.endsWith('.out') || n.endsWith('.in'));
      for (const programName of names.filter((n) => /^(program|draft)\.(txt|asm)$/.test(n))) {
        const program = read(dir, programName);
        const asm = programName.endsWith('.asm');
        for (const out of outputs) {
          const output = read(dir, out);
          sameEnd(await kitCall(page, 'score', program, output, { asm }), nativeScore(program, output, asm), `${folder}: ${programName} on ${out}`);
        }
      }
    }
  });

  await test('run: every program of the language examples on every input', async () => {
    const dir = path.join(examplesDir, 'language');
    const names = fs.readdirSync(dir);
    const inputs = [Buffer.alloc(0), ...names.filter((n) => n.endsWith('.in')).map((n) => read(dir, n))];
    for (const programName of names.filter((n) => n.endsWith('.txt') || n.endsWith('.asm'))) {
      const program = read(dir, programName);
      const asm = programName.endsWith('.asm');
      for (const [i, input] of inputs.entries())
        sameEnd(await kitCall(page, 'run', program, input, { asm }), nativeRun(program, input, asm), `${programName} on input ${i}`);
    }
  });

  await test('run and score: 300 generated programs on generated inputs', async () => {
    const random = seededRandom(29);
    for (let i = 0; i < 300; i++) {
      const program = Buffer.from(generatedProgram(random), 'latin1');
      const input = generatedInput(random);
      const what = `program ${JSON.stringify(program.toString('latin1'))} on ${JSON.stringify(input.toString('latin1'))}`;
      sameEnd(await kitCall(page, 'run', program, input), nativeRun(program, input, false), `run: ${what}`);
      sameEnd(await kitCall(page, 'score', program, input), nativeScore(program, input, false), `score: ${what}`);
    }
  });

  await test('a source with an error is marked at its line as the setter types', async () => {
    await page.fill('#source', '.cell x\n  = $ x @ 1\n  foo $ x\n  halt\n');
    await page.waitForSelector('#gutter div[data-line="3"].error');
    const listed = await page.textContent('#diagnostics');
    assert.match(listed, /3:3: error: unknown instruction 'foo'/);
    assert.equal(await page.locator('#gutter div.error').count(), 1);
  });

  await test('three steps of the debugger change a named cell', async () => {
    await page.selectOption('#kind', 'asm');
    await page.selectOption('#mode', 'run');
    await page.fill('#source', '.cell x at 20\n.cell y at 21\n    = $ x @ 5\n    = $ y @ 7\n    + $ x $ y $ x\n    halt\n');
    await page.click('#debug');
    await page.waitForSelector('#step:not([disabled])');
    for (let i = 1; i <= 3; i++) {
      await page.click('#step');
      await page.waitForFunction((n) => document.getElementById('budget').textContent.startsWith(`steps used: ${n} `), i);
    }
    const changed = await page.locator('#cells tr.changed').allTextContents();
    assert.deepEqual(changed, ['x2012']);
    assert.equal(await page.locator('#gutter div.current').textContent(), '6');
    await page.click('#step-back');
    await page.waitForFunction(() => document.getElementById('budget').textContent.startsWith('steps used: 2 '));
    assert.deepEqual(await page.locator('#cells tr.changed').allTextContents(), ['y217']);
  });

  await test('step over a call, run to a cell condition, continue to a breakpoint', async () => {
    await page.selectOption('#kind', 'asm');
    await page.selectOption('#mode', 'run');
    await page.fill('#source', ['.cell i at 30', '.cell r at 31', '.cell t at 32', 'loop:', '    + $ i @ 1 $ i',
      '    call @ sub $ r', '    < $ i @ 5 $ t', '    if $ t @ loop', '    halt', 'sub:', '    puti $ i', '    ret $ r', ''].join('\n'));
    const paused = async (line, output) => {
      await page.waitForFunction(() => document.getElementById('status').textContent === 'paused');
      assert.equal(await page.locator('#gutter div.current').textContent(), String(line));
      assert.equal(await page.textContent('#debug-output'), output);
    };
    await page.click('#debug');
    await paused(5, '');
    await page.click('#step');
    await paused(6, '');
    await page.click('#step-over');
    await paused(7, '1');
    await page.fill('#condition', 'i == 3');
    await page.click('#run-to-condition');
    await paused(6, '12');
    assert.deepEqual(await page.locator('#cells tr.changed').allTextContents(), ['i303']);
    await page.click('#gutter div[data-line="11"]');
    await page.click('#continue');
    await paused(11, '12');
    await page.click('#continue');
    await paused(11, '123');
    await page.click('#step-back');
    await paused(6, '123');
  });

  await test('run as scorer on right.out shows the record', async () => {
    const dir = path.join(examplesDir, 'primes');
    await page.selectOption('#kind', 'asm');
    await page.selectOption('#mode', 'scorer');
    await page.fill('#source', read(dir, 'program.asm').toString());
    await page.fill('#input', read(dir, 'right.out').toString());
    await page.click('#run');
    const wanted = nativeScore(read(dir, 'program.asm'), read(dir, 'right.out'), true);
    await page.waitForFunction((text) => document.getElementById('result').textContent === text,
      `exit ${wanted.exit}\n${wanted.record.toString()}`);
  });

  await test('every bundled task folder opened in the page passes its checks', async () => {
    for (const folder of exampleFolders()) {
      const dir = path.join(examplesDir, folder);
      await page.setInputFiles('#folder', dir);
      await page.waitForFunction((name) => document.querySelector('#tasks h3')?.textContent === name, folder);
      await page.waitForSelector('#run-all:not([disabled])');
      await page.click('#run-all');
      await page.waitForFunction(() => {
        const lines = [...document.querySelectorAll('#tasks .task-line')];
        return lines.length > 0 && lines.every((l) => /pass|fail|skip/.test(l.className));
      }, null, { timeout: 60000 });
      const summary = await page.textContent('#task-summary');
      const failed = await page.locator('#tasks .task-line.fail').allTextContents();
      assert.deepEqual(failed, [], `${folder}: ${summary}\n${failed.join('\n')}`);
      const checks = (read(dir, 'expected.txt').toString().match(/^== /gm) || []).length;
      const [, passed, skipped] = /^passed (\d+), failed 0, skipped (\d+)$/.exec(summary) || [];
      assert.equal(Number(passed) + Number(skipped), checks, `${folder}: ${summary}`);
    }
    await page.screenshot({ path: screenshot, fullPage: true });
  });

  await test('a shared address reproduces the source; a too large one is refused', async () => {
    await page.selectOption('#mode', 'run');
    await page.fill('#source', '; shared\n    print "hi\\n"\n    halt\n');
    await page.fill('#input', 'the input');
    await page.click('#share');
    await page.waitForFunction(() => location.hash.startsWith('#share='));
    const address = page.url();
    const other = await openPlayground(context, address);
    assert.equal(await other.inputValue('#source'), '; shared\n    print "hi\\n"\n    halt\n');
    assert.equal(await other.inputValue('#input'), 'the input');
    await other.close();
    const random = seededRandom(7);
    const noise = Array.from({ length: 120000 }, () => String.fromCharCode(33 + Math.floor(random() * 90))).join('');
    await page.fill('#source', noise);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('too large to share'))
      .catch(async (error) => assert.fail(`${error}: the status reads ${await page.textContent('#status')}`));
  });

  await test('the profile draws the steps of each line beside it', async () => {
    await page.selectOption('#kind', 'asm');
    await page.selectOption('#mode', 'run');
    await page.fill('#source', '.cell i\n    = $ i @ 50\nloop:\n    - $ i @ 1 $ i\n    if $ i @ loop\n    halt\n');
    await page.click('#profile');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'the run has ended');
    const bars = await page.$$eval('#gutter div[data-steps]', (rows) =>
      rows.map((row) => [Number(row.dataset.line), Number(row.dataset.steps), row.querySelector('.bar').offsetWidth]));
    // The halt is a jump to -1: line 6 ran once, as line 2 did.
    assert.deepEqual(bars.map(([line, steps]) => [line, steps]), [[2, 1], [4, 50], [5, 50], [6, 1]]);
    const widths = Object.fromEntries(bars.map(([line, , width]) => [line, width]));
    assert.ok(widths[4] > widths[2] && widths[2] > 0, JSON.stringify(widths));
  });

  await test('a long run shows its progress and stops at once', async () => {
    await page.selectOption('#mode', 'run');
    await page.fill('#source', 'loop:\n    jmp @ loop\n');
    await page.click('#profile');
    await page.waitForFunction(() => /running… [\d,]+ steps/.test(document.getElementById('status').textContent));
    await page.click('#stop');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'stopped');
    const end = await kitCall(page, 'run', Buffer.from('puti @ 7 if @ 1 @ -1'), Buffer.alloc(0));
    assert.equal(Buffer.from(end.stdout).toString(), '7');
  });

  await test('the page loaded nothing from another origin', async () => {
    assert.deepEqual(foreign, []);
  });

  await context.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.log(error.stack || error);
  process.exit(1);
});
