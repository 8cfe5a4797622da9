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

export class Editor {
  constructor({ textarea, highlight, gutter, onChange }) {
    this.textarea = textarea;
    this.highlight = highlight;
    this.gutter = gutter;
    this.breakpoints = new Set();
    this.marks = new Map(); // line -> {severity, column, message}
    this.currentLine = 0;
    this.profile = null; // line -> steps
    textarea.addEventListener('input', () => {
      this.render();
      onChange();
    });
    textarea.addEventListener('scroll', () => this.syncScroll());
    gutter.addEventListener('click', (event) => {
      const row = event.target.closest('[data-line]');
      if (!row) return;
      const line = Number(row.dataset.line);
      if (this.breakpoints.has(line)) this.breakpoints.delete(line);
      else this.breakpoints.add(line);
      this.renderGutter();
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
    this.render();
  }

  setCurrentLine(line) {
    this.currentLine = line;
    this.render();
  }

  setProfile(profile) {
    this.profile = profile;
    this.renderGutter();
  }

  goToLine(line) {
    const lines = this.text.split('\n');
    let offset = 0;
    for (let i = 0; i < line - 1 && i < lines.length; i++) offset += lines[i].length + 1;
    this.textarea.focus();
    this.textarea.setSelectionRange(offset, offset);
  }

  render() {
    const lines = this.text.split('\n');
    this.highlight.innerHTML = lines
      .map((line, i) => {
        const mark = this.marks.get(i + 1);
        let cls = 'l';
        if (i + 1 === this.currentLine) cls += ' current';
        else if (mark) cls += ' ' + mark.severity;
        return `<span class="${cls}">${highlightLine(line, mark && mark.column)}</span>`;
      })
      .join('');
    this.renderGutter(lines.length);
    this.syncScroll();
  }

  renderGutter(count = this.text.split('\n').length) {
    const most = this.profile ? Math.max(1, ...Object.values(this.profile)) : 1;
    let html = '';
    for (let line = 1; line <= count; line++) {
      const mark = this.marks.get(line);
      const classes = [];
      if (this.breakpoints.has(line)) classes.push('breakpoint');
      if (line === this.currentLine) classes.push('current');
      else if (mark) classes.push(mark.severity);
      const steps = this.profile && this.profile[line];
      const bar = steps ? `<span class="bar" style="width:${Math.max(1, Math.round((steps / most) * 40))}px"></span>` : '';
      const title = mark ? escapeHtml(mark.message) : steps ? `${steps} steps` : '';
      html += `<div data-line="${line}" class="${classes.join(' ')}" title="${title}"${steps ? ` data-steps="${steps}"` : ''}>${line}${bar}</div>`;
    }
    this.gutter.innerHTML = html;
    this.syncScroll();
  }

  syncScroll() {
    this.highlight.scrollTop = this.textarea.scrollTop;
    this.highlight.scrollLeft = this.textarea.scrollLeft;
    this.gutter.scrollTop = this.textarea.scrollTop;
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
