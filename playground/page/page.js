// The page: the editor with its diagnostics as the setter types, a run as run
// or as scorer, the debugger, a task folder's checks, and sharing by link.
// Every call goes to the worker through window.kit and window.playground.
import { Editor, parseDiagnostics } from './editor.js';
import { DebuggerView } from './debugger-view.js';
import { TasksView, taskFolders } from './tasks-view.js';
import { sharedHash, sharedState } from './share.js';

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();

const example = `; Prints "ok" for each 1 it reads, and halts at the first other number.
.cell n
next:
    geti $ n
    == $ n @ 1 $ n
    ifz $ n @ done
    print "ok\\n"
    jmp @ next
done:
    halt
`;

const editor = new Editor({ textarea: $('source'), highlight: $('highlight'), gutter: $('gutter'), onChange: sourceChanged });
const debuggerView = new DebuggerView({ editor, cells: $('cells').tBodies[0], output: $('debug-output'), budget: $('budget') });
const tasks = new TasksView({ container: $('tasks'), runAll: $('run-all') });
const debugButtons = ['step', 'step-over', 'continue', 'step-back', 'reset', 'run-to-condition'];

const settings = () => ({ asm: $('kind').value === 'asm', scorer: $('mode').value === 'scorer' });
function status(text) {
  $('status').textContent = text;
}

// Diagnostics as the setter types: one lint at a time, the latest text next.
let linting = false;
let lintAgain = false;
async function sourceChanged() {
  runChanged();
  if (linting) {
    lintAgain = true;
    return;
  }
  linting = true;
  do {
    lintAgain = false;
    const text = editor.text;
    const result = await window.playground.call('lintSource', text);
    const { marks, list } = parseDiagnostics(decoder.decode(result.diagnostics));
    editor.setMarks(marks);
    showDiagnostics(list);
  } while (lintAgain);
  // For scripts that wait on the diagnostics: how many times they were shown.
  document.body.dataset.lints = Number(document.body.dataset.lints || 0) + 1;
  linting = false;
}

function showDiagnostics(list) {
  $('diagnostics').innerHTML = '';
  for (const d of list) {
    const item = document.createElement('li');
    item.className = d.severity;
    item.textContent = `${d.line}:${d.column}: ${d.severity}: ${d.message}`;
    item.addEventListener('click', () => editor.goToLine(d.line));
    $('diagnostics').append(item);
  }
}

// A call that may run long: the Stop button ends it.
async function busy(what, work) {
  $('stop').disabled = false;
  status(what);
  try {
    return await work();
  } catch (error) {
    status(String(error.message || error));
    return null;
  } finally {
    $('stop').disabled = true;
  }
}

async function runProgram() {
  const { asm, scorer } = settings();
  const input = $('input').value;
  const end = await busy('running…', () =>
    scorer ? window.kit.score(editor.text, input, { asm }) : window.kit.run(editor.text, input, { asm }));
  if (!end) return;
  $('result').textContent = scorer
    ? `exit ${end.exit}\n${decoder.decode(end.record)}`
    : `exit ${end.exit}\n${decoder.decode(end.stdout)}${decoder.decode(end.stderr)}`;
  status('ready');
}

function setDebugging(on) {
  for (const id of debugButtons) $(id).disabled = !on;
}

async function move(goal, what = 'stepping…') {
  const state = await busy(what, () => window.playground.call('debugMove', { after: 0, ...goal }));
  if (!state) {
    debuggerView.clear();
    setDebugging(false);
    return null;
  }
  debuggerView.show(state);
  status(state.ended ? 'the run has ended' : 'paused');
  return state;
}

async function startDebugging() {
  const { asm, scorer } = settings();
  const loaded = await busy('loading…', () => window.playground.call('debugLoad', editor.text, $('input').value, scorer));
  if (!loaded) return false;
  if (!loaded.ok) {
    status(`the program does not assemble${asm ? '' : ' as machine text'}`);
    return false;
  }
  setDebugging(true);
  await move({ step: 1 });
  return true;
}

const steps = () => debuggerView.state.steps;
const moves = {
  step: () => move({ step: steps() + 2 }),
  'step-over': () => {
    const line = editor.text.split('\n')[debuggerView.state.line - 1] || '';
    // A call is "= R @ n+2" and a jump: its return comes back to n + 2.
    if (/^\s*(?:[A-Za-z_]\w*:\s*)*call\b/.test(line))
      return move({ after: steps() + 1, instruction: debuggerView.state.instruction + 2 });
    return moves.step();
  },
  continue: () => move({ after: steps() + 1, lines: [...editor.breakpoints] }, 'running to a breakpoint…'),
  'step-back': () => move({ step: Math.max(1, steps()) }),
  reset: () => move({ step: 1 }),
  'run-to-condition': () => {
    const match = /^(.*?)==\s*(-?\d+)\s*$/.exec($('condition').value);
    const cell = match && debuggerView.resolveCell(match[1]);
    const value = match && Number(match[2]);
    if (cell === null || !(value >= -2147483648 && value <= 2147483647))
      return status('a condition reads "name == value", "name+3 == value" or "address == value", of a cell in memory');
    return move({ after: steps() + 1, cell, value }, 'running to the condition…');
  },
};

async function profile() {
  if (!(await startDebugging())) return;
  const state = await move({ step: 0 }, 'running to the end…');
  if (state) editor.setProfile(state.profile);
}

async function share() {
  const state = { source: editor.text, input: $('input').value, kind: $('kind').value, mode: $('mode').value };
  const { hash, error } = await sharedHash(state);
  if (error) return status(error);
  history.replaceState(null, '', hash);
  status(`the address now holds this page (${hash.length} characters)`);
}

async function openFiles(files) {
  const folders = await taskFolders(files);
  if (folders.length === 0) return status('no expected.txt among the files');
  await tasks.open(folders);
  const first = folders[0].files;
  const program = first.get('program.asm') || first.get('program.txt');
  if (program) {
    $('kind').value = first.has('program.asm') ? 'asm' : 'txt';
    $('mode').value = 'scorer';
    modeChanged();
    editor.text = decoder.decode(program);
    if (first.has('right.out')) $('input').value = decoder.decode(first.get('right.out'));
    sourceChanged();
  }
  status(`opened ${folders.map((f) => f.name).join(', ')}`);
}

// A run shown for other settings or another input is no longer this one's.
function runChanged() {
  debuggerView.clear();
  setDebugging(false);
  editor.setProfile(null);
}

function modeChanged() {
  $('input-label').textContent = settings().scorer ? "The contestant's output (output.txt)" : 'Standard input';
  runChanged();
}

window.playground.onProgress((step) => status(`running… ${step.toLocaleString('en')} steps`));
$('run').addEventListener('click', runProgram);
$('stop').addEventListener('click', () => {
  window.playground.stop();
  debuggerView.clear();
  setDebugging(false);
  status('stopped');
});
$('debug').addEventListener('click', startDebugging);
for (const [id, action] of Object.entries(moves)) $(id).addEventListener('click', action);
$('profile').addEventListener('click', profile);
$('share').addEventListener('click', share);
$('mode').addEventListener('change', modeChanged);
$('input').addEventListener('input', runChanged);
$('kind').addEventListener('change', sourceChanged);
$('folder').addEventListener('change', (e) => openFiles(e.target.files));
$('files').addEventListener('change', (e) => openFiles(e.target.files));
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  openFiles(e.dataTransfer.files);
});

async function start() {
  const shared = await sharedState(location.hash);
  editor.text = shared ? shared.source : example;
  if (shared) {
    $('input').value = shared.input;
    $('kind').value = shared.kind;
    $('mode').value = shared.mode;
  }
  modeChanged();
  await window.kit.ready;
  await sourceChanged();
  status('ready');
  document.body.dataset.readyMs = performance.now().toFixed(1);
  document.body.dataset.ready = 'yes';
}
start();
