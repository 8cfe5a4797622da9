// The debugger's moves and what it shows: the current line, the named cells
// with the ones the last step wrote marked, the output so far and the budget.
import { escapeHtml } from './editor.js';

const decoder = new TextDecoder();
const kBudget = 10000000;
const kMemoryCells = 8388608;

// Cell values as text where every one is a byte: a byte array read as a string.
function asText(values) {
  if (!values.every((v) => v >= 0 && v <= 255)) return '';
  return values.map((v) => (v >= 32 && v < 127 ? String.fromCharCode(v) : '.')).join('');
}

export class DebuggerView {
  constructor({ editor, cells, output, budget, status }) {
    this.editor = editor;
    this.cells = cells;
    this.output = output;
    this.budget = budget;
    this.status = status;
    this.state = null;
  }

  get active() {
    return this.state !== null;
  }

  // The address a condition's cell names: "total", "buf+3" or a number;
  // null for none in the machine's memory.
  resolveCell(name) {
    const match = /^\s*(?:([A-Za-z_]\w*)(?:\+(\d+))?|(\d+))\s*$/.exec(name);
    if (!match) return null;
    const named = match[1] !== undefined && this.state && this.state.cells.find((c) => c.name === match[1]);
    const address = match[3] !== undefined ? Number(match[3]) : named ? named.address + Number(match[2] || 0) : -1;
    return address >= 0 && address < kMemoryCells ? address : null;
  }

  show(state) {
    this.state = state;
    this.editor.setCurrentLine(state.ended ? 0 : state.line);
    const written = new Set(state.written);
    this.cells.innerHTML = state.cells
      .map((cell) => {
        const addresses = cell.values.map((_, i) => cell.address + i);
        const changed = addresses.some((a) => written.has(a));
        const values = cell.values
          .map((v, i) => (written.has(cell.address + i) ? `<span class="changed-value">${v}</span>` : String(v)))
          .join(' ');
        const more = cell.length > cell.values.length ? ` … (${cell.length} cells)` : '';
        const text = cell.length > 1 ? asText(cell.values) : '';
        return `<tr class="${changed ? 'changed' : ''}" data-cell="${escapeHtml(cell.name)}"><td>${escapeHtml(cell.name)}</td>` +
          `<td>${cell.address}</td><td>${values}${more}${text ? `<div class="text">"${escapeHtml(text)}"</div>` : ''}</td></tr>`;
      })
      .join('');
    this.output.textContent = decoder.decode(state.output);
    this.budget.textContent = `steps used: ${state.steps.toLocaleString('en')} of ${kBudget.toLocaleString('en')}` +
      (state.ended ? ' (the run has ended)' : ` · next: line ${state.line}`);
  }

  clear() {
    this.state = null;
    this.editor.setCurrentLine(0);
    this.cells.innerHTML = '';
    this.output.textContent = '';
    this.budget.textContent = '';
  }
}
