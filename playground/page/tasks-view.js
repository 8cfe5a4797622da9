// A task folder opened in the page: its checks from expected.txt, read by
// taskcheck's own reader in the module, each run with one click and judged
// as taskcheck judges: the exit status and the content byte for byte.
const decoder = new TextDecoder();

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

function concat(a, b) {
  const both = new Uint8Array(a.length + b.length);
  both.set(a);
  both.set(b, a.length);
  return both;
}

// The folders among the files that hold an expected.txt, each with its
// files by their names relative to it.
export async function taskFolders(fileList) {
  const byFolder = new Map();
  for (const file of fileList) {
    const path = file.webkitRelativePath || file.name;
    const slash = path.lastIndexOf('/');
    const folder = slash < 0 ? '' : path.slice(0, slash);
    if (!byFolder.has(folder)) byFolder.set(folder, new Map());
    byFolder.get(folder).set(path.slice(slash + 1), new Uint8Array(await file.arrayBuffer()));
  }
  return [...byFolder]
    .filter(([, files]) => files.has('expected.txt'))
    .map(([folder, files]) => ({ name: folder.split('/').pop() || 'task', files }));
}

// Why the page cannot run a check, or '' when it can.
function unrunnable(words) {
  const [program, ...args] = words;
  if (program === 'trace') return 'trace is not part of the page';
  if (program !== 'scorer' && program !== 'run') return `${program} is not part of the page`;
  if (program === 'scorer' && args.length !== 3) return 'the page runs scorer with three files, no report';
  if (program === 'run' && (args.length < 1 || args.length > 2)) return 'run takes a program and an input';
  const device = args.find((a) => a.startsWith('/') && a !== '/dev/null');
  if (device) return `the page has no ${device}`;
  const folder = args.find((a) => a === '.' || a === '..' || a.endsWith('/'));
  if (folder) return `the page opens no folder (${folder}) as a file`;
  return '';
}

async function observe(folder, words) {
  const [program, ...args] = words;
  const missing = args.find((a) => !a.startsWith('/') && !folder.files.has(a));
  if (missing) return { problem: `file ${missing} does not exist` };
  const file = (name) => (name === undefined || name === '/dev/null' ? new Uint8Array() : folder.files.get(name));
  const asm = args[0].endsWith('.asm');
  if (program === 'scorer') {
    const end = await window.kit.score(file(args[0]), file(args[1]), { asm });
    return { exit: end.exit, content: end.record };
  }
  const end = await window.kit.run(file(args[0]), file(args[1]), { asm });
  return { exit: end.exit, content: concat(end.stdout, end.stderr) };
}

export class TasksView {
  constructor({ container, runAll }) {
    this.container = container;
    this.runAll = runAll;
    this.checks = [];
    runAll.addEventListener('click', () => this.runEvery());
  }

  async open(folders) {
    this.runAll.disabled = true;
    this.checks = [];
    this.container.innerHTML = '';
    for (const folder of folders) {
      const file = await window.playground.call('taskFile', folder.files.get('expected.txt'));
      const heading = document.createElement('h3');
      heading.textContent = folder.name;
      this.container.append(heading);
      if (file.error) {
        this.line('fail', `FAIL ${folder.name}: ${file.error}`);
        continue;
      }
      for (const block of file.blocks) this.addCheck(folder, block);
    }
    this.summary = document.createElement('p');
    this.summary.id = 'task-summary';
    this.container.append(this.summary);
    this.runAll.disabled = this.checks.length === 0;
  }

  line(kind, text) {
    const div = document.createElement('div');
    div.className = `task-line ${kind}`;
    div.textContent = text;
    this.container.append(div);
    return div;
  }

  addCheck(folder, block) {
    const row = document.createElement('div');
    row.className = 'task-line';
    const button = document.createElement('button');
    button.textContent = 'run';
    const verdict = document.createElement('span');
    verdict.className = 'verdict';
    const label = document.createElement('span');
    label.textContent = ` ${folder.name}: ${block.header}`;
    const detail = document.createElement('div');
    row.append(button, ' ', verdict, label, detail);
    this.container.append(row);
    const check = { folder, block, row, verdict, detail, outcome: null };
    button.addEventListener('click', () => this.runCheck(check));
    this.checks.push(check);
  }

  async runCheck(check) {
    const { block } = check;
    const skip = unrunnable(block.words);
    if (skip) return this.settle(check, 'skip', `skip | ${skip}`);
    const seen = await observe(check.folder, block.words);
    const expected = `expected exit ${block.exit}: ${decoder.decode(block.content)}`;
    if (seen.problem) return this.settle(check, 'fail', `FAIL | ${expected}\nobserved: ${seen.problem}`);
    if (seen.exit === block.exit && sameBytes(seen.content, block.content))
      return this.settle(check, 'pass', 'pass | observed the same');
    return this.settle(check, 'fail', `FAIL | ${expected}\nobserved exit ${seen.exit}: ${decoder.decode(seen.content)}`);
  }

  settle(check, kind, text) {
    check.outcome = kind;
    check.row.className = `task-line ${kind}`;
    const [first, ...rest] = text.split(' | ');
    check.verdict.textContent = first;
    check.detail.textContent = rest.join(' | ');
    this.tally();
  }

  async runEvery() {
    for (const check of this.checks) await this.runCheck(check);
  }

  tally() {
    const count = (kind) => this.checks.filter((c) => c.outcome === kind).length;
    this.summary.textContent = `passed ${count('pass')}, failed ${count('fail')}, skipped ${count('skip')}`;
  }
}
