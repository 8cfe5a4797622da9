// The editor: a textarea over a coloured copy of its text, and a gutter of
// line numbers, breakpoints, diagnostics and the steps each line cost.
const mnemonics = new Set(['=', 'getc', 'putc', 'geti', 'puti', 'if', '+', '-', '*', '/', '<', '==', 'jmp', 'halt',
  'call', 'ret', 'print', 'neg', 'abs', 'mod', 'ifz']);
const tokenPattern = /"(?:[^"\\]|\\.)*"?|'(?:[^'\\]|\\.)*'?|;.*|[^\s;"']+|\s+/g;

export function escapeHtml(text) {
  return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
}

function tokenClass(token, first) {
  if (token.startsWith(';')) return 'tk-comment';
  if (token.startsWith('"') || token.startsWith("'")) return 'tk-string';
  if (first && token.startsWith('.')) return 'tk-directive';
  if (/^[A-Za-z_]\w*:$/.test(token)) return 'tk-label';
  if (mnemonics.has(token)) return 'tk-mnemonic';
  if (token === '@' || token === '$' || token === '#') return 'tk-mode';
  if (/^-?\d+$/.test(token)) return 'tk-number';
  return '';
}

// One line as coloured HTML; `column` (1-based), when given, underlines the
// token a diagnostic points at.
function highlightLine(line, column) {
  let html = '';
  let first = true;
  for (const match of line.matchAll(tokenPattern)) {
    const token = match[0];
    if (/^\s+$/.test(token)) {
      html += token;
      continue;
    }
    let cls = tokenClass(token, first);
    first = false;
    const start = match.index + 1;
    if (column && column >= start && column < start + token.length) cls += ' tk-diag';
    html += cls ? `<span class="${cls.trim()}">${escapeHtml(token)}</span>` : escapeHtml(token);
  }
  return html;
}

// Lines drawn above and below the visible ones, so that a scroll shows drawn
// lines before the next drawing.
const kMarginLines = 30;

// Only the lines in view are drawn, the coloured text and the gutter alike:
// a long source costs a drawing of a screenful at each change.
export class Editor {
  constructor({ textarea, highlight, gutter, onChange }) {
    this.textarea = textarea;
    this.highlight = highlight;
    this.gutter = gutter;
    this.lines = [''];
    this.breakpoints = new Set();
    this.marks = new Map(); // line -> {severity, column, message}
    this.currentLine = 0;
    this.profile = null; // line -> steps
    this.highlightLines = document.createElement('div');
    this.gutterLines = document.createElement('div');
    highlight.append(this.highlightLines);
    gutter.append(this.gutterLines);
    textarea.addEventListener('input', () => {
      this.render();
      onChange();
    });
    textarea.addEventListener('scroll', () => this.draw());
    gutter.addEventListener('click', (event) => {
      const row = event.target.closest('[data-line]');
      if (!row) return;
      const line = Number(row.dataset.line);
      if (this.breakpoints.has(line)) this.breakpoints.delete(line);
      else this.breakpoints.add(line);
      this.draw();
    });
  }

  get text() {
    return this.textarea.value;
  }

  set text(value) {
    this.textarea.value = value;
    this.render();
  }

  setMarks(marks) {
    this.marks = marks;
    this.draw();
  }

  setCurrentLine(line) {
    this.currentLine = line;
    this.draw();
  }

  setProfile(profile) {
    this.profile = profile;
    this.draw();
  }

  goToLine(line) {
    let offset = 0;
    for (let i = 0; i < line - 1 && i < this.lines.length; i++) offset += this.lines[i].length + 1;
    this.textarea.focus();
    this.textarea.setSelectionRange(offset, offset);
  }

  render() {
    this.lines = this.text.split('\n');
    this.draw();
  }

  // One drawing for every change made in one go (an input, the marks and the
  // current line it clears): the drawing waits for the end of the task.
  draw() {
    if (this.drawing) return;
    this.drawing = true;
    queueMicrotask(() => {
      this.drawing = false;
      this.drawNow();
    });
  }

  drawNow() {
    this.lineHeight ||= parseFloat(getComputedStyle(this.textarea).lineHeight);
    const lineHeight = this.lineHeight;
    const top = this.textarea.scrollTop;
    const firstShown = Math.floor(top / lineHeight);
    const first = Math.max(0, firstShown - kMarginLines);
    const end = Math.min(this.lines.length, firstShown + Math.ceil(this.textarea.clientHeight / lineHeight) + kMarginLines);
    const shift = first * lineHeight - top;
    this.highlightLines.style.transform = `translate(${-this.textarea.scrollLeft}px, ${shift}px)`;
    this.gutterLines.style.transform = `translateY(${shift}px)`;
    let text = '';
    let rows = '';
    const most = this.profile ? Math.max(1, ...Object.values(this.profile)) : 1;
    for (let i = first; i < end; i++) {
      const line = i + 1;
      const mark = this.marks.get(line);
      const state = line === this.currentLine ? 'current' : mark ? mark.severity : '';
      text += `<span class="l ${state}">${highlightLine(this.lines[i], mark && mark.column)}</span>`;
      const steps = this.profile && this.profile[line];
      const bar = steps ? `<span class="bar" data-width="${Math.max(1, Math.round((steps / most) * 40))}"></span>` : '';
      const title = mark ? escapeHtml(mark.message) : steps ? `${steps} steps` : '';
      const classes = `${this.breakpoints.has(line) ? 'breakpoint ' : ''}${state}`;
      rows += `<div data-line="${line}" class="${classes}" title="${title}"${steps ? ` data-steps="${steps}"` : ''}>${line}${bar}</div>`;
    }
    this.highlightLines.innerHTML = text;
    this.gutterLines.innerHTML = rows;
    // The page's content policy admits no style attribute in markup; a
    // style set from the script is the script's.
    for (const bar of this.gutterLines.querySelectorAll('.bar')) bar.style.width = `${bar.dataset.width}px`;
  }
}

// The diagnostics of assemble and its linter, "source.asm:3:5: error: ...",
// by line: the first of each line is the one marked.
export function parseDiagnostics(text) {
  const marks = new Map();
  const list = [];
  for (const line of text.split('\n')) {
    const match = /^source\.asm:(\d+):(\d+): (error|warning): (.*)$/.exec(line);
    if (!match) continue;
    const entry = { line: Number(match[1]), column: Number(match[2]), severity: match[3], message: match[4] };
    list.push(entry);
    if (!marks.has(entry.line)) marks.set(entry.line, entry);
  }
  return { marks, list };
}
